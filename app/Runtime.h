#pragma once
// One running game: the engine with every system the game needs, the store, the event log and the
// scenes, set up from the command line's options. main() and the in-process tests both use it.
#include <memory>
#include <optional>

#include "app/RunOptions.h"
#include "engine/analytics/Analytics.h"
#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Platform.h"
#include "engine/store/SettingsStore.h"

namespace app {

class Runtime {
public:
    // Opens the log, the store and the event log in the data directory, registers every type and
    // scene, and asks for the first scene. Throws with a clear message when it cannot.
    explicit Runtime(const RunOptions& options);
    ~Runtime();

    // Runs frames of options.frameDt until the time or frame limit, delivering scripted input as its
    // time comes; then writes the dump when asked. Returns the exit code.
    int runHeadless();

    engine::Engine engine;
    engine::SettingsStore store{engine.log};
    engine::Analytics analytics{engine.log};
    engine::Platform platform{engine};

private:
    void deliverScriptedInput();

    RunOptions options_;
    std::optional<engine::input::ScriptPlayer> script_;
};

}  // namespace app
