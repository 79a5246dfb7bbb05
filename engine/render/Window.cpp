#include "engine/render/Window.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/platform/Gl.h"

namespace engine::render {

void Window::prepareVideo() {
    // GL through EGL on X11 as on Wayland: a missing or broken GL driver is then an error SDL
    // reports, where through GLX it is an X protocol error that ends the program on the spot.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
}

Window::Window(const WindowSettings& s) : fullscreen_(s.fullscreen) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, platform::kGlMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, platform::kGlMinor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, platform::kGlEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, s.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, s.samples);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (platform::kDevicePixels) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    // Without a display SDL falls back to drivers that show nothing; unless asked for by name,
    // that is no window for a player.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER"))
        throw std::runtime_error("no display to open the game window on (is DISPLAY or WAYLAND_DISPLAY set?); "
                                 "run with --headless");
    window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
    if (!window_)
        throw std::runtime_error(std::string("cannot open the game window (") + SDL_GetError() +
                                 "); without a display or a GL driver, run with --headless");
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::string reason = SDL_GetError();
        SDL_DestroyWindow(window_);
        throw std::runtime_error(std::string("the graphics driver gives no ") + (platform::kGlEs ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context (" + reason +
                                 "); without one, run with --headless");
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Adaptive vsync where the driver has it, plain vsync otherwise.
    if (s.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!s.vsync) SDL_GL_SetSwapInterval(0);
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void Window::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

bool Window::minimised() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

}  // namespace engine::render
