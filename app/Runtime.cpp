#include "app/Runtime.h"

#include <stdexcept>

#include "app/Benchmark.h"
#include "app/DataDir.h"
#include "app/Dump.h"
#include "app/GraphicsSettings.h"
#include "app/Registration.h"
#include "app/Scenes.h"
#include "app/Screenshot.h"
#include "app/WindowedLoop.h"
#include "engine/platform/StderrToLog.h"
#include "engine/render/Camera.h"

namespace app {

namespace {
// Sound only where a player can hear it: not in headless runs or screenshots.
bool wantsSound(const RunOptions& o) {
    return !o.headless && o.screenshotFile.empty() && o.benchmark != "offscreen";
}
}  // namespace

Runtime::Runtime(const RunOptions& options) : audio(engine, false), options_(options) {
    prepareDataDir(options.dataDir);
    if (options.logTarget == "-") engine.log.useStandardError();
    else engine.log.openFile(options.logTarget.empty() ? options.dataDir + "/engine.log" : options.logTarget);
    // What the sound library has to say about a missing device goes to the log, not the terminal.
    if (wantsSound(options)) engine::stderrToLog(engine.log, "sound", [this] { audio.openDevice(); });

    engine.time.fixedDeltaTime = options.fixedDt;
    store.open(options.dataDir + "/settings.db");
    applyGraphicsSettings(store, options.quality, render);
    analytics.open(options.dataDir + "/analytics.jsonl");

    // Frame turns in this order: input is read, physics steps, then the scene is drawn and the UI
    // over it, and the listener follows the camera that draws.
    for (engine::EngineSystem* s : std::initializer_list<engine::EngineSystem*>{
             &store, &analytics, &platform, &input, &physics, &render, &ui, &audio})
        engine.addSystem(*s);
    const std::string assets = assetsDir();
    render.setAssetRoot(assets);
    ui.setAssetRoot(assets);
    audio.follow([this]() -> const engine::Transform* {
        auto* camera = render.mainCamera();
        return camera ? &camera->transform() : nullptr;
    });

    registerTypes(engine);
    registerScenes(engine, assets);
    if (!engine.scenes.load(options.scene)) {
        std::string known;
        for (const auto& n : engine.scenes.names()) known += (known.empty() ? "" : ", ") + n;
        throw std::runtime_error("--scene " + options.scene + ": no such scene (scenes: " + known + ")");
    }
    if (!options.inputFile.empty()) script_.emplace(engine::input::loadScript(options.inputFile));
    if (!options.recordFile.empty()) {
        record_.open(options.recordFile);
        if (!record_) throw std::runtime_error("--record " + options.recordFile + ": cannot write the file");
        record_ << "# input recorded by tiltline; replay with --input\n";
        ui.setRecorder([this](const engine::input::ScriptEvent& e) {
            record_ << engine::input::formatEvent(e) << '\n';
            record_.flush();  // a recording survives the game going down
        });
    }
}

Runtime::~Runtime() {
    // Objects leave while the systems they live in are still there (the systems go before the engine).
    engine.world.clear();
    engine.log.flush();
}

void Runtime::deliverScriptedInput() {
    if (script_) script_->deliverDue(engine.time.unscaledTime, ui);
}

int Runtime::runHeadless() {
    while (!engine.quitRequested()) {
        if (options_.frames && engine.time.frameCount >= *options_.frames) break;
        if (options_.seconds && engine.time.unscaledTime >= *options_.seconds - 1e-9) break;
        deliverScriptedInput();
        engine.frame(options_.frameDt);
    }
    return 0;
}

int Runtime::run() {
    const auto eachFrame = [this] { deliverScriptedInput(); };
    int code;
    if (!options_.benchmark.empty()) {
        code = runBenchmark(engine, options_, eachFrame);
    } else if (!options_.screenshotFile.empty()) {
        code = runScreenshot(engine, options_, eachFrame);
    } else if (options_.headless) {
        code = runHeadless();
    } else {
        engine::render::WindowSettings window;
        window.title = "Tiltline " TILTLINE_VERSION;
        window.fullscreen = options_.fullscreen;
        code = runWindowed(engine, options_, window, eachFrame);
    }
    if (!options_.dumpFile.empty()) writeDump(engine, options_.dumpFile);
    return code;
}

}  // namespace app
