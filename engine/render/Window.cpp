#include "engine/render/Window.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "engine/platform/Gl.h"
#ifndef __EMSCRIPTEN__
#include <epoxy/egl.h>
#endif

namespace engine::render {

namespace {

#ifdef __EMSCRIPTEN__

bool softwareDriverLoaded() { return false; }

#else

// The driver loaded early: an EGL display of no window system (Mesa's surfaceless platform), made
// and started on a thread. Starting it loads and sets up the driver's libraries (for Mesa's software
// renderer, LLVM's: tens of milliseconds of loading, relocating and page faults) once for the process.
struct EarlyDriver {
    std::thread thread;
    EGLDisplay display = EGL_NO_DISPLAY;
    bool software = false;  // Mesa's software renderer
    ~EarlyDriver() {  // a run that never made its window
        if (thread.joinable()) thread.join();
    }
};

EarlyDriver& earlyDriver() {
    static EarlyDriver driver;
    return driver;
}

// The game takes no typed text, so the X input method SDL opens needs no compose table: read, the
// locale's table takes 10-20 ms of the start. A table the player names is left alone, and what the
// game starts later (a browser) sees the environment as it was. The environment is changed only
// while no other thread of the game's reads it: the driver's loading does, so the table is put off
// before its thread starts and back once it has ended.
bool composeOff = false;

void composeTableOff() {
    if (composeOff || std::getenv("XCOMPOSEFILE")) return;
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    composeOff = true;
}

void composeTableBack() {
    if (!composeOff) return;
    unsetenv("XCOMPOSEFILE");
    composeOff = false;
}

// Whether the early display started Mesa's software renderer, once its thread has ended.
bool softwareDriverLoaded() {
    EarlyDriver& early = earlyDriver();
    if (early.thread.joinable()) early.thread.join();
    return early.software;
}

// Starts loading the GL driver on a thread of its own, so that SDL's video and the window start
// beside it; the window's context then finds it loaded.
void loadDriverEarly() {
    EarlyDriver& early = earlyDriver();
    if (early.thread.joinable()) return;
    composeTableOff();
    early.thread = std::thread([&early] {
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) return;
        EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) return;
        early.display = display;
        if (!epoxy_has_egl_extension(display, "EGL_MESA_query_driver")) return;
        // Asked for by address: the loader resolves extension functions only for a current display.
        using DriverName = const char* (*)(EGLDisplay);
        const auto driverName = reinterpret_cast<DriverName>(eglGetProcAddress("eglGetDisplayDriverName"));
        const char* name = driverName ? driverName(display) : nullptr;
        early.software = name && (std::strcmp(name, "swrast") == 0 || std::strcmp(name, "kms_swrast") == 0);
    });
}

#endif

}  // namespace

void Window::releaseEarlyDriver() {
#ifndef __EMSCRIPTEN__
    EarlyDriver& early = earlyDriver();
    if (early.thread.joinable()) early.thread.join();
    if (early.display != EGL_NO_DISPLAY) eglTerminate(early.display);
    early.display = EGL_NO_DISPLAY;
    composeTableBack();
#endif
}

bool Window::startVideo(Uint32 subsystems) {
    // GL through EGL on X11 as on Wayland: a missing or broken GL driver is then an error SDL
    // reports, where through GLX it is an X protocol error that ends the program on the spot.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
#ifdef __EMSCRIPTEN__
    return SDL_InitSubSystem(SDL_INIT_VIDEO | subsystems) == 0;
#else
    // The driver's thread reads the environment: the compose table is put off before it starts, and
    // comes back once the driver is let go.
    loadDriverEarly();
    return SDL_InitSubSystem(SDL_INIT_VIDEO | subsystems) == 0;
#endif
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
    // Once Mesa's software renderer has loaded, GL through GLX after all: it hands each frame to the
    // X server in shared memory, where through EGL it writes the frame down the socket (4 ms of a
    // 1280×720 frame on two cores, a fifth of the frame rate).
    if (softwareDriverLoaded()) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
    window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
    if (!window_)
        throw std::runtime_error(std::string("cannot open the game window (") + SDL_GetError() +
                                 "); without a display or a GL driver, run with --headless");
    context_ = SDL_GL_CreateContext(window_);
    releaseEarlyDriver();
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
