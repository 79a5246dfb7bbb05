#pragma once
// One running game: the engine with every system the game needs, the store, the event log and the
// scenes, set up from the command line's options. main() and the in-process tests both use it.
#include <fstream>
#include <optional>

#include "app/ReplayPlayback.h"
#include "app/RunOptions.h"
#include "engine/analytics/Analytics.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UiSystem.h"
#include "game/replay/RunRecorder.h"

namespace app {

class Runtime {
public:
    // Opens the log, the store and the event log in the data directory, registers every type and
    // scene, and asks for the first scene. Throws with a clear message when it cannot.
    explicit Runtime(const RunOptions& options);
    ~Runtime();

    // Runs the game as the options say: headless, to a screenshot, or in a window. Writes the dump
    // when asked. Returns the exit status (2 when the recording could not be written).
    int run();

    engine::Engine engine;
    engine::SettingsStore store{engine.log};
    engine::Analytics analytics{engine.log};
    engine::Platform platform{engine};
    engine::input::Input input;
    engine::PhysicsWorld physics{engine};
    engine::render::RenderSystem render{engine};
    engine::ui::UiSystem ui{engine, input};
    engine::audio::AudioSystem audio;
    game::replay::RunRecorder recorder{engine, ui, TILTLINE_VERSION};
    ReplayPlayback playback{engine, store, analytics, ui, input, recorder};

private:
    int runHeadless();
    // The level list's watch button: plays the kept run at `path`, or says why it cannot.
    bool watch(const std::string& path);
    void playScript();
    void startRecording();

    RunOptions options_;
    std::ofstream record_;
    bool recordFailed_ = false;
    // Last, so first to go: the GL driver's early loading is over before anything else ends.
    struct EarlyDriverRelease {
        ~EarlyDriverRelease() { engine::render::Window::releaseEarlyDriver(); }
    } earlyDriverRelease_;
};

}  // namespace app
