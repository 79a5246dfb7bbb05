#include "app/WindowedLoop.h"

#include <SDL.h>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "app/FramePacer.h"
#include "app/FrameReadout.h"
#include "app/Launch.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/StderrToLog.h"
#include "engine/render/DrawSection.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace app {
namespace {

// SDL's video, events and game controllers for the life of the loop.
struct SdlSession {
    bool ok = false;
    bool controllers = false;
    void start() { ok = engine::render::Window::startVideo(SDL_INIT_EVENTS); }
    // Once the first frame is shown: finding the controllers loads the device library (udev),
    // which would wait for the GL driver still loading. Those present then arrive as added.
    void startControllers() {
        if (ok && !controllers) controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
    ~SdlSession() {
        if (controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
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

// What the frames share, on the heap: in a browser runWindowed's own frame is gone while the
// page goes on calling frames.
struct Loop {
    Loop(engine::Engine& engine, const RunOptions& options, const engine::render::WindowSettings& settings,
         const InputGate* gate)
        : engine(engine), options(options), settings(settings), gate(gate),
          readout(engine, engine.system<engine::ui::UiSystem>()) {}

    engine::Engine& engine;
    const RunOptions options;
    const engine::render::WindowSettings settings;
    const InputGate* gate;
    SdlSession sdl;
    std::unique_ptr<engine::render::Window> window;
    engine::render::RenderSystem* render = engine.system<engine::render::RenderSystem>();
    engine::ui::UiSystem* ui = engine.system<engine::ui::UiSystem>();
    engine::input::Input* input = engine.system<engine::input::Input>();
    engine::audio::AudioSystem* audio = engine.system<engine::audio::AudioSystem>();
    std::optional<FramePacer> pacer;
    FrameReadout readout;
    double previousStart = 0;
    bool open = true;
    bool paused = false;

    void resized() {
        const int w = window->width(), h = window->height();
        if (render) render->setSurface({w, h, 0});
        if (ui) ui->setScreenSize(w, h);
    }

    // One frame; false once the loop should end.
    bool frame() {
        if (!open || engine.quitRequested() || limitReached(engine, options)) return false;
        if (engine.time.frameCount > 0) sdl.startControllers();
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
                    pacer->setRefreshRate(refreshRate(window->sdl()));
                    break;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED: pacer->setRefreshRate(refreshRate(window->sdl())); break;
                case SDL_WINDOWEVENT_CLOSE: open = false; break;
                default: break;
                }
            }
            if (input && !(gate && gate->shut())) input->handleEvent(e);
        }
        const bool minimised = window->minimised();
        if (audio && minimised != paused) audio->setPaused(minimised);
        paused = minimised;

        const double started = secondsNow();
        const auto dt = static_cast<float>(pacer->frameStarts(started));
        // The readout counts frames as the player sees them: from one start to the next, waits included.
        if (previousStart > 0) readout.frameShown((started - previousStart) * 1000.0);
        previousStart = started;
        readout.frameStarts();
        engine.frame(dt);
        const bool paced = engine::platform::framesPacedByPlatform();
        if (minimised) {
            if (!paced) SDL_Delay(10);  // nothing to show; do not spin
            return true;
        }
        {
            engine::render::DrawSection timed(engine.profile, "present");
            window->swap();
        }
        if (engine.time.frameCount == 1)
            engine.log.line("first frame shown " + std::to_string(std::lround(millisecondsSinceLaunch())) + " ms after launch");
        if (!settings.vsync || paced) return true;  // asked to run free, or the platform waits
        if (const double wait = pacer->afterSwap(secondsNow()); wait > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        return true;
    }

    ~Loop() {
        if (!window) return;
        if (audio && paused) audio->setPaused(false);
        // GL objects go while the window's context is still current.
        if (ui) ui->setGlAvailable(false);
        if (render) render->releaseGl();
    }
};

}  // namespace

int runWindowed(engine::Engine& engine, const RunOptions& options, const engine::render::WindowSettings& settings,
                const InputGate* gate) {
    auto loop = std::make_shared<Loop>(engine, options, settings, gate);
    // The display and GL drivers print their troubles to the terminal; they go to the log instead.
    std::string failure;
    engine::stderrToLog(engine.log, "display", [&] {
        loop->sdl.start();
        if (!loop->sdl.ok) {
            failure = std::string("cannot start SDL's video: ") + SDL_GetError() + "; without a display, run with --headless";
            return;
        }
        try {
            loop->window = std::make_unique<engine::render::Window>(settings);
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    if (!loop->window) {
        engine.log.line(failure);
        tellPlayer(engine.log, failure);
        return 1;
    }
    if (loop->audio && !loop->audio->hasDevice()) tellPlayer(engine.log, "no sound device could be opened; the game runs silent");
    loop->resized();
    if (loop->ui) loop->ui->setGlAvailable(true);
    loop->pacer.emplace(refreshRate(loop->window->sdl()), SDL_GL_GetSwapInterval() != 0);

    engine::platform::runMainLoop([loop] { return loop->frame(); });
    return 0;
}

}  // namespace app
