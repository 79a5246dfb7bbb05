/*
 * Renders into a framebuffer made of renderbuffers and hands the picture back as bytes or a PNG.
 * The constructor creates the context before any GL call, then the target that draws land in and,
 * when multisampling, a second single-sample colour target. Reading resolves into that second
 * target first if it exists, then flips the rows; writing a PNG builds on reading.
 */
#include "engine/render/Offscreen.h"

#include <algorithm>
#include <stb_image_write.h>
#include <stdexcept>

namespace engine::render {

namespace {

// Leaves the new renderbuffer bound; a sample count of 0 takes the plain storage call.
GLuint renderbuffer(GLenum format, int samples, int w, int h) {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    glBindRenderbuffer(GL_RENDERBUFFER, id);
    if (samples > 0) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
    else glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
    return id;
}

}  // namespace

Offscreen::Offscreen(int width, int height, int samples)
    : context_(std::make_unique<platform::OffscreenGl>()), width_(width), height_(height), samples_(samples) {
    // A negative count is treated as 0, which also skips the resolve target below.
    const int clampedSamples = samples_ > 0 ? samples_ : 0;
    glGenFramebuffers(1, &drawTarget_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget_);
    colour_ = renderbuffer(GL_RGBA8, clampedSamples, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    // Depth and stencil share one packed buffer, with the same sample count as the colour buffer
    // because a complete framebuffer needs them to match.
    depth_ = renderbuffer(GL_DEPTH24_STENCIL8, clampedSamples, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the offscreen framebuffer is incomplete (try fewer samples)");
    if (clampedSamples > 0) {
        glGenFramebuffers(1, &resolveTarget_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveTarget_);
        resolveColour_ = renderbuffer(GL_RGBA8, 0, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColour_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget_);
}

// GL ignores the name 0, so the resolve names need no check when multisampling is off. The context
// is a member and outlives this body, so the deletes still reach it.
Offscreen::~Offscreen() {
    GLuint buffers[] = {colour_, depth_, resolveColour_};
    glDeleteRenderbuffers(3, buffers);
    GLuint targets[] = {drawTarget_, resolveTarget_};
    glDeleteFramebuffers(2, targets);
}

std::vector<unsigned char> Offscreen::readPixels() {
    GLuint source = drawTarget_;
    // glReadPixels cannot read a multisampled framebuffer, so the samples are first averaged into
    // the resolve target.
    if (resolveTarget_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawTarget_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveTarget_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = resolveTarget_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<unsigned char> bottomUp(row * static_cast<std::size_t>(height_));
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // Puts both the read and draw bindings back, so later drawing lands in the draw target again.
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget_);
    std::vector<unsigned char> topDown(bottomUp.size());
    // GL returns the bottom row first. With a height of 3, output row 0 comes from row 2 and row 2
    // from row 0.
    for (int y = 0; y < height_; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height_ - 1 - y)), row,
                    topDown.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    // Nothing behind the picture shows through: the file is opaque.
    for (std::size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;
    return topDown;
}

bool Offscreen::writePng(const std::string& path) {
    const std::vector<unsigned char> pixels = readPixels();
    return stbi_write_png(path.c_str(), width_, height_, 4, pixels.data(), width_ * 4) != 0;
}

}  // namespace engine::render
