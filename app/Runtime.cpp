#include "app/Runtime.h"

#include <iostream>
#include <stdexcept>

#include "app/DataDir.h"
#include "app/Dump.h"
#include "app/Registration.h"
#include "app/Scenes.h"

namespace app {

namespace {

// Until a UI takes scripted presses, every press finds no button and says so.
class NoButtons : public engine::input::ScriptSink {
public:
    void deliver(const engine::input::ScriptEvent& e) override {
        using Verb = engine::input::ScriptEvent::Verb;
        if (e.verb == Verb::Key) return;
        std::cerr << "input line " << e.line << ": no visible button for " << e.name
                  << (e.arg ? " " + std::to_string(*e.arg) : "") << '\n';
    }
};

}  // namespace

Runtime::Runtime(const RunOptions& options) : options_(options) {
    prepareDataDir(options.dataDir);
    if (options.logTarget == "-") engine.log.useStandardError();
    else engine.log.openFile(options.logTarget.empty() ? options.dataDir + "/engine.log" : options.logTarget);

    engine.time.fixedDeltaTime = options.fixedDt;
    store.open(options.dataDir + "/settings.db");
    analytics.open(options.dataDir + "/analytics.jsonl");
    engine.addSystem(store);
    engine.addSystem(analytics);
    engine.addSystem(platform);

    registerTypes(engine);
    registerScenes(engine, assetsDir());
    if (!engine.scenes.load(options.scene)) {
        std::string known;
        for (const auto& n : engine.scenes.names()) known += (known.empty() ? "" : ", ") + n;
        throw std::runtime_error("--scene " + options.scene + ": no such scene (scenes: " + known + ")");
    }
    if (!options.inputFile.empty()) script_.emplace(engine::input::loadScript(options.inputFile));
}

Runtime::~Runtime() { engine.log.flush(); }

void Runtime::deliverScriptedInput() {
    if (!script_) return;
    static NoButtons fallback;
    script_->deliverDue(engine.time.unscaledTime, fallback);
}

int Runtime::runHeadless() {
    while (!engine.quitRequested()) {
        if (options_.frames && engine.time.frameCount >= *options_.frames) break;
        if (options_.seconds && engine.time.unscaledTime >= *options_.seconds - 1e-9) break;
        deliverScriptedInput();
        engine.frame(options_.frameDt);
    }
    if (!options_.dumpFile.empty()) writeDump(engine, options_.dumpFile);
    return 0;
}

}  // namespace app
