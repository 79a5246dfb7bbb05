#pragma once
// A framebuffer of its own for the 3D scene, when it is drawn at another resolution than the
// surface's or multisampled: drawn into, then resolved and laid over the whole surface (filtered),
// under the UI. Needs a current GL context for its whole life.
#include "engine/platform/Gl.h"
#include <memory>

#include "engine/render/GlProgram.h"

namespace engine::render {

class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // Makes (or keeps) a `width` × `height` colour and depth target with `samples` (0 = off).
    void prepare(int width, int height, int samples);
    GLuint framebuffer() const { return framebuffer_; }
    // Lays the picture over the whole of `surface` (a framebuffer, 0 = the window's, multisampled
    // or not) of the size given, filtered when the sizes differ.
    void present(GLuint surface, int surfaceWidth, int surfaceHeight);

private:
    void release();

    GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;  // colour_: a texture, or a renderbuffer when multisampled
    GLuint resolveFramebuffer_ = 0, picture_ = 0;      // the texture laid over the surface
    GLuint vao_ = 0;
    std::unique_ptr<GlProgram> program_;
    int width_ = 0, height_ = 0, samples_ = -1;
};

}  // namespace engine::render
