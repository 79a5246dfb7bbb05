/*
 * Makes a desktop OpenGL 3.3 core context current with no window or surface, and releases it on
 * destruction. The constructor opens and initialises a display, binds the OpenGL API, picks a
 * config, then creates the context and makes it current; each step relies on the one before. A
 * step that cannot be done without ends in a thrown std::runtime_error. The browser build has no
 * such context, so its constructor throws at once.
 */
#include "engine/platform/OffscreenGl.h"

#include <stdexcept>

#ifndef __EMSCRIPTEN__
#include <epoxy/egl.h>
#endif

namespace engine::platform {

#ifdef __EMSCRIPTEN__

// Empty, but it must be defined: the unique_ptr member needs a complete type where the destructor
// is compiled.
struct OffscreenGl::Egl {};

OffscreenGl::OffscreenGl() {
    throw std::runtime_error("offscreen drawing is the desktop game's: in a browser the game draws into its page only");
}

OffscreenGl::~OffscreenGl() = default;

#else

struct OffscreenGl::Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};

namespace {

EGLDisplay openDisplay() {
    // Surfaceless Mesa needs neither X nor a GPU; the default display is the fallback.
    if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY) return d;
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

OffscreenGl::OffscreenGl() : egl_(std::make_unique<Egl>()) {
    egl_->display = openDisplay();
    EGLint major = 0, minor = 0;
    if (egl_->display == EGL_NO_DISPLAY || !eglInitialize(egl_->display, &major, &minor))
        throw std::runtime_error("offscreen drawing needs EGL (Mesa's libEGL with the surfaceless platform)");
    // EGL's default API is OpenGL ES, so without this eglCreateContext would not make a desktop
    // context.
    if (!eglBindAPI(EGL_OPENGL_API)) throw std::runtime_error("EGL cannot bind the desktop OpenGL API");
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(egl_->display, configAttributes, &config, 1, &count);
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    // With no matching config the count stays 0 and the context is asked for without a config.
    egl_->context = eglCreateContext(egl_->display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                     contextAttributes);
    if (egl_->context == EGL_NO_CONTEXT || !eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl_->context)) {
        // The destructor does not run when the constructor throws, so the display is closed here.
        eglTerminate(egl_->display);
        throw std::runtime_error("EGL cannot make an OpenGL 3.3 core context without a surface");
    }
}

OffscreenGl::~OffscreenGl() {
    // A context that is still current is not destroyed until it is released, so it is unbound
    // first.
    eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(egl_->display, egl_->context);
    eglTerminate(egl_->display);
}

#endif

}  // namespace engine::platform
