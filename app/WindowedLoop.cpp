#include "app/WindowedLoop.h"

#include <SDL.h>
#include <iostream>
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace app {
namespace {

// SDL's video, events and game controllers for the life of the loop.
struct SdlSession {
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0;
    ~SdlSession() {
        if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    }
};

bool limitReached(const engine::Engine& engine, const RunOptions& options) {
    if (options.frames && engine.time.frameCount >= *options.frames) return true;
    return options.seconds && engine.time.unscaledTime >= *options.seconds - 1e-9;
}

}  // namespace

int runWindowed(engine::Engine& engine, const RunOptions& options, const engine::render::WindowSettings& settings,
                const std::function<void()>& eachFrame) {
    SdlSession sdl;
    if (!sdl.ok) {
        std::cerr << "cannot start SDL's video: " << SDL_GetError() << " (without a display, use --headless)\n";
        return 1;
    }
    std::unique_ptr<engine::render::Window> window;
    try {
        window = std::make_unique<engine::render::Window>(settings);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    auto* render = engine.system<engine::render::RenderSystem>();
    auto* ui = engine.system<engine::ui::UiSystem>();
    auto* input = engine.system<engine::input::Input>();
    auto* audio = engine.system<engine::audio::AudioSystem>();

    auto resized = [&] {
        const int w = window->width(), h = window->height();
        if (render) render->setSurface({w, h, 0});
        if (ui) ui->setScreenSize(w, h);
    };
    resized();
    if (ui) ui->setGlAvailable(true);

    bool open = true;
    bool paused = false;
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    while (open && !engine.quitRequested() && !limitReached(engine, options)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) open = false;
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
                window->setFullscreen(!window->fullscreen());
            if (e.type == SDL_WINDOWEVENT && e.window.windowID == window->id()) {
                switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: resized(); break;
                case SDL_WINDOWEVENT_CLOSE: open = false; break;
                default: break;
                }
            }
            if (input) input->handleEvent(e);
        }
        const bool minimised = window->minimised();
        if (audio && minimised != paused) audio->setPaused(minimised);
        paused = minimised;

        const Uint64 now = SDL_GetPerformanceCounter();
        const auto dt = static_cast<float>(static_cast<double>(now - last) / ticks);
        last = now;
        if (eachFrame) eachFrame();
        engine.frame(dt);
        if (minimised) SDL_Delay(10);  // nothing to show; do not spin
        else window->swap();
    }
    if (audio && paused) audio->setPaused(false);
    // GL objects go while the window's context is still current.
    if (ui) ui->setGlAvailable(false);
    if (render) render->releaseGl();
    return 0;
}

}  // namespace app
