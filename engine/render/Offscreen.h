#pragma once
// Drawing with no display at all (the platform's offscreen context) into a framebuffer of its
// own, for screenshots and benchmarks.
#include "engine/platform/Gl.h"
#include "engine/platform/OffscreenGl.h"
#include <memory>
#include <string>
#include <vector>

namespace engine::render {

class Offscreen {
public:
    // A current context with a `width` × `height` colour and depth target, multisampled with
    // `samples` (0 = off). Throws std::runtime_error saying what is missing.
    Offscreen(int width, int height, int samples = 4);
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    GLuint framebuffer() const { return drawTarget_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The picture as RGBA bytes, top row first.
    std::vector<unsigned char> readPixels();
    // Writes the picture as a PNG; false when the file cannot be written.
    bool writePng(const std::string& path);

private:
    std::unique_ptr<platform::OffscreenGl> context_;
    int width_, height_, samples_;
    GLuint drawTarget_ = 0, resolveTarget_ = 0;
    GLuint colour_ = 0, depth_ = 0, resolveColour_ = 0;
};

}  // namespace engine::render
