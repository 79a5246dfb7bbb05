#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (functions through libepoxy), resizable,
// with vsync and a fullscreen toggle.
#include <SDL.h>
#include <string>

namespace engine::render {

struct WindowSettings {
    std::string title = "Tiltline";
    int width = 1280;        // pixels, the window's first size
    int height = 720;
    bool fullscreen = false; // fullscreen on the desktop's resolution
    bool vsync = true;       // wait for the display between frames
    int samples = 0;         // multisampling, 0 (off), 2, 4 or 8
};

class Window {
public:
    // Starts SDL's video part with `subsystems` besides (SDL_INIT_EVENTS, ...), set up for the game's
    // window; false with SDL's reason in SDL_GetError() when it cannot. The GL driver starts loading
    // on a thread of its own beside it (what it prints arrives while SDL's video starts and the
    // window is made); the first Window's context lets it go.
    static bool startVideo(Uint32 subsystems);
    // Waits for the driver's early loading and lets it go: a run that ends without a window must,
    // before the program exits (the driver's exit handlers would otherwise run beside a loading
    // still under way).
    static void releaseEarlyDriver();
    // Needs SDL's video part started (startVideo()); throws std::runtime_error with SDL's reason
    // otherwise.
    explicit Window(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void swap();
    // The drawable size in pixels (the window's size: pointer positions are in the same pixels).
    int width() const;
    int height() const;
    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    bool minimised() const;
    Uint32 id() const { return SDL_GetWindowID(window_); }
    SDL_Window* sdl() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool fullscreen_ = false;
};

}  // namespace engine::render
