#include "engine/render/Offscreen.h"

#include <algorithm>
#include <epoxy/egl.h>
#include <stb_image_write.h>
#include <stdexcept>

namespace engine::render {

struct Offscreen::Egl {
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
    : egl_(std::make_unique<Egl>()), width_(width), height_(height), samples_(samples) {
    egl_->display = openDisplay();
    EGLint major = 0, minor = 0;
    if (egl_->display == EGL_NO_DISPLAY || !eglInitialize(egl_->display, &major, &minor))
        throw std::runtime_error("offscreen drawing needs EGL (Mesa's libEGL with the surfaceless platform)");
    if (!eglBindAPI(EGL_OPENGL_API)) throw std::runtime_error("EGL cannot bind the desktop OpenGL API");
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(egl_->display, configAttributes, &config, 1, &count);
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    egl_->context = eglCreateContext(egl_->display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                     contextAttributes);
    if (egl_->context == EGL_NO_CONTEXT || !eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl_->context)) {
        eglTerminate(egl_->display);
        throw std::runtime_error("EGL cannot make an OpenGL 3.3 core context without a surface");
    }

    const int clampedSamples = samples_ > 0 ? samples_ : 0;
    glGenFramebuffers(1, &drawTarget_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget_);
    colour_ = renderbuffer(GL_RGBA8, clampedSamples, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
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

Offscreen::~Offscreen() {
    GLuint buffers[] = {colour_, depth_, resolveColour_};
    glDeleteRenderbuffers(3, buffers);
    GLuint targets[] = {drawTarget_, resolveTarget_};
    glDeleteFramebuffers(2, targets);
    eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(egl_->display, egl_->context);
    eglTerminate(egl_->display);
}

std::vector<unsigned char> Offscreen::readPixels() {
    GLuint source = drawTarget_;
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
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget_);
    std::vector<unsigned char> topDown(bottomUp.size());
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
