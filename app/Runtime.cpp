#include "app/Runtime.h"

#include <iostream>

#include "app/Benchmark.h"
#include "app/DataDir.h"
#include "app/Dump.h"
#include "app/ExitStatus.h"
#include "app/GraphicsSettings.h"
#include "app/LevelFile.h"
#include "app/Registration.h"
#include "app/Scenes.h"
#include "app/Screenshot.h"
#include "app/WindowedLoop.h"
#include "engine/core/Quote.h"
#include "engine/platform/StateHook.h"
#include "engine/platform/StderrToLog.h"
#include "engine/render/Camera.h"
#include "engine/render/GlProgram.h"
#include "engine/ui/Font.h"
#include "game/flow/SettingsKeys.h"
#include "game/flow/StoredChoice.h"
#include "game/level/LevelManager.h"
#include "game/level/RunTimer.h"
#include "game/replay/Shelf.h"

namespace app {

namespace {
// Sound only where a player can hear it: not in headless runs or screenshots.
bool wantsSound(const RunOptions& o) {
    return !o.headless && o.screenshotFile.empty() && o.benchmark != "offscreen";
}
// Frames of one length: the headless runner's and the screenshot's; a window's vary.
bool fixedFrames(const RunOptions& o) { return o.headless || !o.screenshotFile.empty(); }
}  // namespace

Runtime::Runtime(const RunOptions& options) : audio(engine, false), options_(options) {
    // A replay that cannot be played is said before anything else happens.
    std::optional<game::replay::Replay> replay;
    if (!options.replayFile.empty()) replay = ReplayPlayback::read(options.replayFile);
    prepareDataDir(options.dataDir);
    if (options.logTarget == "-") engine.log.useStandardError();
    else engine.log.openFile(options.logTarget.empty() ? options.dataDir + "/engine.log" : options.logTarget);
    // What the sound library has to say about a missing device goes to the log, not the terminal.
    if (wantsSound(options)) engine::stderrToLog(engine.log, "sound", [this] { audio.openDevice(); });

    // Told once on screen as well as in the log: progress that will not be kept, or was set aside.
    store.setReporter([this](const std::string&) {
        const std::string where = engine.log.path().empty() ? "standard error" : engine.log.path();
        ui.showNotice(store.state() == engine::SettingsStore::State::OnDisk
                          ? "Saved settings were damaged and set aside; starting afresh (see " + where + ")"
                          : "Settings cannot be saved this time: progress is kept until you quit (see " + where + ")");
    });
    store.open(options.dataDir + "/settings.db");
    applyGraphicsSettings(store, options.quality, render);
    analytics.open(options.dataDir + "/analytics.jsonl");
    game::replay::Shelf::folder = options.dataDir + "/replays";
    game::replay::Shelf::watch = [this](const std::string& path) { return watch(path); };

    // Frame turns in this order: input is read, physics steps, then the scene is drawn and the UI
    // over it, and the listener follows the camera that draws.
    for (engine::EngineSystem* s : std::initializer_list<engine::EngineSystem*>{
             &store, &analytics, &platform, &input, &physics, &render, &ui, &audio, &playback, &recorder})
        engine.addSystem(*s);
    const std::string assets = assetsDir();
    render.setAssetRoot(assets);
    render.setCacheDir(options.dataDir + "/cache");
    engine::render::GlProgram::setCacheDir(options.dataDir + "/cache");
    engine::ui::Font::setCacheDir(options.dataDir + "/cache");
    ui.setAssetRoot(assets);
    // The default keys and buttons; the player's own come from the store with the first scene.
    ui.controls().setDefaults(engine::input::loadControls(assets + "/input/Controls.json"));
    audio.follow([this]() -> const engine::Transform* {
        auto* camera = render.mainCamera();
        return camera ? &camera->transform() : nullptr;
    });

    registerTypes(engine);
    // A level file from outside rides in the place of the stored level, for the whole run, and
    // keeps no records of it; a file that would not load is refused here, before any window opens.
    std::vector<engine::content::StandIn> standIns;
    game::RunTimer::keepsRecords = options.levelFile.empty();  // its times are not that level's
    if (!options.levelFile.empty()) {
        // With no level stored (or one the game does not have), level 1's, stored as the level list would.
        const int slot = game::storedLevelNumber(engine, game::LevelManager::kLevelCount, "--level-file", "the game");
        if (store.getInt(game::keys::kLevelNumber) != slot) store.setInt(game::keys::kLevelNumber, slot);
        standIns.push_back(levelStandIn(assets, slot, options.levelFile));
        refuseLevelFile(checkLevelFile(assets, standIns.back()));
    }
    // Nor does it keep replays: its runs are not that level's.
    recorder.keeping = options.levelFile.empty();
    registerScenes(engine, assets, standIns);
    if (replay) {
        playback.start(std::move(*replay), options.replayFile, false);
    } else if (!engine.scenes.load(options.scene)) {
        std::string known;
        for (const auto& n : engine.scenes.names()) known += (known.empty() ? "" : ", ") + n;
        throw BadInput("--scene " + engine::quoted(options.scene) + ": no such scene (scenes: " + known + ")");
    }
    if (!options.inputFile.empty()) playScript();
    engine.time.fixedDeltaTime = options_.fixedDt;
    if (!options.recordFile.empty()) startRecording();
}

Runtime::~Runtime() {
    game::replay::Shelf::watch = nullptr;
    // Objects leave while the systems they live in are still there (the systems go before the engine).
    engine.world.clear();
    engine.log.flush();
}

void Runtime::playScript() {
    engine::input::Script script = engine::input::loadScript(options_.inputFile);
    // A recording names the step lengths it was made with; the run takes them unless told otherwise.
    auto take = [&](const char* option, std::optional<float> recorded, bool given, float& length) {
        if (!recorded) return;
        if (!given) length = *recorded;
        else if (length != *recorded)
            std::cerr << option << ' ' << length << " differs from the " << *recorded << " that "
                      << engine::quoted(options_.inputFile) << " was recorded with; the ride will differ\n";
    };
    if (fixedFrames(options_)) take("--frame-dt", script.frameDt, options_.frameDtGiven, options_.frameDt);
    take("--fixed-dt", script.fixedDt, options_.fixedDtGiven, options_.fixedDt);
    ui.playScript(std::move(script.events));
}

void Runtime::startRecording() {
    const std::string file = engine::quoted(options_.recordFile);
    record_.open(options_.recordFile);
    record_ << engine::input::formatHeader(fixedFrames(options_) ? std::optional<float>(options_.frameDt) : std::nullopt,
                                           options_.fixedDt);
    record_.flush();
    if (!record_) throw BadInput("--record " + file + ": cannot write the file (does its folder exist and may it be written?)");
    ui.addRecorder([this, file](const engine::input::ScriptEvent& e) {
        if (recordFailed_) return;
        record_ << engine::input::formatEvent(e) << '\n';
        record_.flush();  // a recording survives the game going down
        if (record_) return;
        // The run stops: a ride whose recording is lost cannot be replayed.
        recordFailed_ = true;
        std::cerr << "--record " << file << ": writing failed; the recording is incomplete\n";
        engine.quit();
    });
}

bool Runtime::watch(const std::string& path) {
    try {
        playback.start(ReplayPlayback::read(path), path, true);
        return true;
    } catch (const game::replay::ReplayError& e) {
        engine.log.line(e.what());
        ui.showNotice("This replay cannot be played (see " + (engine.log.path().empty() ? "standard error" : engine.log.path()) + ")");
        return false;
    }
}

int Runtime::runHeadless() {
    // Counted for this run alone: a replay sets the clocks to where its ride began.
    long long frames = 0;
    double seconds = 0;
    while (!engine.quitRequested()) {
        if (options_.frames && frames >= *options_.frames) break;
        if (options_.seconds && seconds >= *options_.seconds - 1e-9) break;
        // A replay gives its frames their lengths, and ends the run itself a moment after them.
        engine.frame(options_.frameDt);
        ++frames;
        seconds += engine.time.unscaledDeltaTime;
    }
    return 0;
}

int Runtime::run() {
    int code;
    if (!options_.benchmark.empty()) {
        code = runBenchmark(engine, options_);
    } else if (!options_.screenshotFile.empty()) {
        code = runScreenshot(engine, options_);
    } else if (options_.headless) {
        code = runHeadless();
    } else {
        engine::render::WindowSettings window;
        window.title = "Tiltline " TILTLINE_VERSION;
        window.fullscreen = options_.fullscreen;
        engine::platform::offerToPage("state", [this] { return snapshot(engine).dump(); });
        engine::platform::offerToPage("buttons", [this] { return buttonsOnScreen(engine).dump(); });
        code = runWindowed(engine, options_, window, &playback);
    }
    if (recordFailed_) code = kBadInput;
    if (!options_.replayFile.empty() && !playback.mismatch().empty()) {
        std::cerr << "tiltline: " << playback.mismatch() << '\n';
        code = kProgramFault;
    }
    if (!options_.dumpFile.empty()) writeDump(engine, options_.dumpFile);
    return code;
}

}  // namespace app
