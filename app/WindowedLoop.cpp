#include "app/WindowedLoop.h"

#include <SDL.h>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "app/FramePacer.h"
#include "app/FrameReadout.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/platform/StderrToLog.h"
#include "engine/render/DrawSection.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace app {
namespace {

// SDL's video, events and game controllers for the life of the loop.
struct SdlSession {
    bool ok = false;
    void start() {
        engine::render::Window::prepareVideo();
        ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0;
    }
    ~SdlSession() {
        if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    }
};

// One line on the terminal for what is off and what the game does instead, when the log (which
// has it, with the details) is a file; a log on standard error has said it already.
void tellPlayer(const engine::Log& log, const std::string& what) {
    if (!log.path().empty()) std::cerr << "tiltline: " << what << " (details in " << log.path() << ")\n";
}

// The refreshes a second of the display the window is on; 0 when it does not say.
double refreshRate(SDL_Window* window) {
    SDL_DisplayMode mode;
    return SDL_GetWindowDisplayMode(window, &mode) == 0 ? mode.refresh_rate : 0;
}

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool limitReached(const engine::Engine& engine, const RunOptions& options) {
    if (options.frames && engine.time.frameCount >= *options.frames) return true;
    return options.seconds && engine.time.unscaledTime >= *options.seconds - 1e-9;
}

}  // namespace

int runWindowed(engine::Engine& engine, const RunOptions& options, const engine::render::WindowSettings& settings) {
    // The display and GL drivers print their troubles to the terminal; they go to the log instead.
    SdlSession sdl;
    std::unique_ptr<engine::render::Window> window;
    std::string failure;
    engine::stderrToLog(engine.log, "display", [&] {
        sdl.start();
        if (!sdl.ok) {
            failure = std::string("cannot start SDL's video: ") + SDL_GetError() + "; without a display, run with --headless";
            return;
        }
        try {
            window = std::make_unique<engine::render::Window>(settings);
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    if (!window) {
        engine.log.line(failure);
        tellPlayer(engine.log, failure);
        return 1;
    }
    auto* render = engine.system<engine::render::RenderSystem>();
    auto* ui = engine.system<engine::ui::UiSystem>();
    auto* input = engine.system<engine::input::Input>();
    auto* audio = engine.system<engine::audio::AudioSystem>();
    if (audio && !audio->hasDevice()) tellPlayer(engine.log, "no sound device could be opened; the game runs silent");

    auto resized = [&] {
        const int w = window->width(), h = window->height();
        if (render) render->setSurface({w, h, 0});
        if (ui) ui->setScreenSize(w, h);
    };
    resized();
    if (ui) ui->setGlAvailable(true);

    FramePacer pacer(refreshRate(window->sdl()), SDL_GL_GetSwapInterval() != 0);
    FrameReadout readout(engine, ui);
    double previousStart = 0;
    bool open = true;
    bool paused = false;
    while (open && !engine.quitRequested() && !limitReached(engine, options)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) open = false;
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
                window->setFullscreen(!window->fullscreen());
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && !e.key.repeat) readout.toggle();
            if (e.type == SDL_WINDOWEVENT && e.window.windowID == window->id()) {
                switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:  // fullscreen may change the display's mode too
                    resized();
                    pacer.setRefreshRate(refreshRate(window->sdl()));
                    break;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED: pacer.setRefreshRate(refreshRate(window->sdl())); break;
                case SDL_WINDOWEVENT_CLOSE: open = false; break;
                default: break;
                }
            }
            if (input) input->handleEvent(e);
        }
        const bool minimised = window->minimised();
        if (audio && minimised != paused) audio->setPaused(minimised);
        paused = minimised;

        const double started = secondsNow();
        const auto dt = static_cast<float>(pacer.frameStarts(started));
        // The readout counts frames as the player sees them: from one start to the next, waits included.
        if (previousStart > 0) readout.frameShown((started - previousStart) * 1000.0);
        previousStart = started;
        readout.frameStarts();
        engine.frame(dt);
        if (minimised) {
            SDL_Delay(10);  // nothing to show; do not spin
            continue;
        }
        {
            engine::render::DrawSection timed(engine.profile, "present");
            window->swap();
        }
        if (!settings.vsync) continue;  // asked to run free
        if (const double wait = pacer.afterSwap(secondsNow()); wait > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    if (audio && paused) audio->setPaused(false);
    // GL objects go while the window's context is still current.
    if (ui) ui->setGlAvailable(false);
    if (render) render->releaseGl();
    return 0;
}

}  // namespace app
