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
    // Settings SDL reads when its video part starts: call before SDL_InitSubSystem(SDL_INIT_VIDEO).
    static void prepareVideo();
    // Needs SDL's video part initialised (after prepareVideo()); throws std::runtime_error with
    // SDL's reason otherwise.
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
