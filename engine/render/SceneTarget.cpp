/*
 * Keeps an offscreen colour and depth target and copies its picture onto another framebuffer. A
 * call to prepare must come first; the scene is then drawn into the framebuffer and present shows
 * it. Without multisampling the scene lands straight in the picture texture, otherwise in a
 * renderbuffer that present resolves into that texture.
 */
#include "engine/render/SceneTarget.h"

namespace engine::render {
namespace {

// Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3), so one triangle covers the screen and
// vUv runs from 0 to 1 across the visible part.
constexpr const char* kVertex = R"(
out vec2 vUv;
void main() {
    vUv = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(texture(uPicture, vUv).rgb, 1.0); }
)";

GLuint renderbuffer(GLenum format, int samples, int w, int h) {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    glBindRenderbuffer(GL_RENDERBUFFER, id);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
    return id;
}

GLuint texture(int w, int h) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

}  // namespace

SceneTarget::~SceneTarget() {
    release();
    glDeleteVertexArrays(1, &vao_);
}

void SceneTarget::release() {
    // Without multisampling colour_ holds the texture's name, which must not be deleted as a
    // renderbuffer. GL ignores the zero names below.
    if (samples_ > 0) glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteTextures(1, &picture_);
    GLuint targets[] = {framebuffer_, resolveFramebuffer_};
    glDeleteFramebuffers(2, targets);
    framebuffer_ = colour_ = depth_ = resolveFramebuffer_ = picture_ = 0;
}

void SceneTarget::prepare(int width, int height, int samples) {
    // The initial samples_ of -1 lets the first call through even with 0 samples.
    if (width == width_ && height == height_ && samples == samples_) return;
    // Must run before samples_ changes, since it tells what colour_ is.
    release();
    width_ = width;
    height_ = height;
    samples_ = samples;
    picture_ = texture(width, height);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    if (samples > 0) {
        colour_ = renderbuffer(GL_RGBA8, samples, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        glGenFramebuffers(1, &resolveFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture_, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    } else {
        colour_ = picture_;
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture_, 0);
    }
    // Depth takes the colour's sample count, or the framebuffer would be incomplete.
    depth_ = renderbuffer(GL_DEPTH24_STENCIL8, samples, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

void SceneTarget::present(GLuint surface, int surfaceWidth, int surfaceHeight) {
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
        // A multisampled source can't be scaled by a blit, so both rectangles match and the draw
        // below does the scaling.
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (!program_) {
        program_ = std::make_unique<GlProgram>("scene picture", kVertex, kFragment);
        glGenVertexArrays(1, &vao_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, surface);
    glViewport(0, 0, surfaceWidth, surfaceHeight);
    // These three states and the viewport are not restored afterwards.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    program_->use();
    glUniform1i(program_->uniform("uPicture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, picture_);
    // Holds no attributes, but a core profile won't draw without a vertex array bound.
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace engine::render
