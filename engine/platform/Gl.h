#pragma once
// OpenGL for the renderer and the UI, per platform: desktop OpenGL 3.3 core through libepoxy, or
// OpenGL ES 3.0 (WebGL 2) in the browser. Shaders are written in the subset GLSL 3.30 core and
// GLSL ES 3.00 share; kGlslHeader is the version line (and, for ES, the precisions) put in front.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::platform {

// The context the window asks for: OpenGL 3.3 core, or ES 3.0; in a browser the window also draws
// in device pixels (the page caps their ratio).
#ifdef __EMSCRIPTEN__
inline constexpr int kGlMajor = 3, kGlMinor = 0;
inline constexpr bool kGlEs = true;
inline constexpr bool kDevicePixels = true;
#else
inline constexpr int kGlMajor = 3, kGlMinor = 3;
inline constexpr bool kGlEs = false;
inline constexpr bool kDevicePixels = false;
#endif

#ifdef __EMSCRIPTEN__
inline constexpr const char* kGlslHeader =
    "#version 300 es\n"
    "precision highp float;\nprecision highp int;\n"
    "precision highp sampler2DShadow;\nprecision highp samplerCube;\n";
#else
inline constexpr const char* kGlslHeader = "#version 330 core\n";
#endif

}  // namespace engine::platform
