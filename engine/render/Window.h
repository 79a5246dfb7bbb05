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
    // Starts loading the GL driver on a thread of its own, so that the rest of the start (the
    // store, SDL's video, the window) runs beside it; the window's context then finds it loaded.
    // The first Window made lets it go. Costs nothing where there is no such driver.
    static void loadDriverEarly();
    // Waits for the early loading and lets it go: the first Window's context does, and so must a
    // run that ends without one, before the program exits (the driver's exit handlers would
    // otherwise run beside a loading still under way).
    static void releaseEarlyDriver();
    // Starts SDL's video part with `subsystems` besides (SDL_INIT_EVENTS, ...), set up for the game's
    // window; false with SDL's reason in SDL_GetError() when it cannot.
    static bool startVideo(Uint32 subsystems);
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
