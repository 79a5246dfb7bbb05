/*
 * Swaps a recorded run in for live play and puts the player's state back afterwards. start() saves
 * and replaces that state and hooks nextFrame() into the engine, which then asks it for frame
 * lengths. Once the recorded frames are used up, nextFrame() has check() compare the finish,
 * waits, and calls leave(). Coming back from the menu's watch button, the store, keys, analytics
 * and recorder are restored in sceneLoaded(), not in leave().
 */
#include "app/ReplayPlayback.h"

#include <algorithm>
#include <sstream>

#include "game/flow/PlayerSettings.h"
#include "game/replay/Shelf.h"

namespace app {

namespace {
constexpr const char* kRunScene = "GamePlay";
constexpr const char* kMenuScene = "MainMenu";
constexpr const char* kCompletePanel = "LevelCompletePanel";

// 17 significant digits tell any two different doubles apart, so a mismatch in the last bit still
// shows in the message.
std::string when(long long frame, double seconds) {
    std::ostringstream out;
    out.precision(17);
    out << "frame " << frame << ", " << seconds << " s";
    return out.str();
}
}  // namespace

ReplayPlayback::ReplayPlayback(engine::Engine& engine, engine::SettingsStore& store, engine::Analytics& analytics,
                               engine::ui::UiSystem& ui, engine::input::Input& input,
                               game::replay::RunRecorder& recorder)
    : engine_(engine), store_(store), analytics_(analytics), ui_(ui), input_(input), recorder_(recorder) {}

ReplayPlayback::~ReplayPlayback() {
    // The hook captures this object, so it must not outlive it.
    if (active_) engine_.frameLengths = nullptr;
}

game::replay::Replay ReplayPlayback::read(const std::string& path) {
    return game::replay::load(path, game::replay::Shelf::levelCount(), game::replay::Shelf::bikeCount());
}

void ReplayPlayback::start(game::replay::Replay replay, std::string path, bool fromMenu) {
    replay_ = std::move(replay);
    path_ = std::move(path);
    fromMenu_ = fromMenu;
    active_ = true;
    clocksDue_ = true;
    played_ = false;
    panelSeen_ = false;
    run_ = 0;
    inRun_ = 0;
    mismatch_.clear();
    // If a replay starts while another's sandbox is still open, keeping is already false; saving
    // it again would lose the player's own value.
    if (!store_.sandboxed()) keptBefore_ = recorder_.keeping;
    store_.beginSandbox(replay_.settings);
    game::applyStoredControls(engine_);  // the keys as they were bound when the run was ridden
    analytics_.setMuted(true);
    recorder_.keeping = false;
    input_.releaseEverything();
    engine_.frameLengths = [this] { return nextFrame(); };
    ui_.playScript(replay_.input.events);
    engine_.scenes.load(kRunScene);
    engine_.log.line("replay " + path_ + ": level " + std::to_string(replay_.level) + ", bike " +
                     std::to_string(replay_.bike) + ", ridden with tiltline " + replay_.game);
}

std::optional<float> ReplayPlayback::nextFrame() {
    if (!active_) return std::nullopt;
    // The clocks wait for the first frame instead of being set in start(): Runtime's constructor
    // writes its own fixedDeltaTime after calling start(), which would overwrite the recorded
    // step.
    if (clocksDue_) {
        engine::Time& t = engine_.time;
        const game::replay::Clocks& c = replay_.start;
        t.time = c.time;
        t.unscaledTime = c.unscaledTime;
        t.fixedTime = c.fixedTime;
        t.accumulator = c.accumulator;
        t.frameCount = c.frameCount;
        t.timeScale = c.timeScale;
        t.fixedDeltaTime = replay_.fixedDt;
        clocksDue_ = false;
    }
    // Frames are stored as runs of equal length. With runs of 3 at 1/60 s and 2 at 1/30 s, calls 1
    // to 3 return 1/60, call 4 moves to the second run and returns 1/30, and call 6 finds nothing
    // left. A loop, not a single step, so that a run with a count of 0 is passed over.
    while (run_ < replay_.frames.size() && inRun_ >= replay_.frames[run_].count) {
        ++run_;
        inRun_ = 0;
    }
    if (run_ < replay_.frames.size()) {
        ++inRun_;
        return replay_.frames[run_].seconds;
    }
    // Reached at 60 s, the hold runs to 70. A panel first seen at 63 s shortens it to 65; one
    // first seen at 69 s leaves it at 70, since the minimum never extends it.
    const double now = engine_.time.unscaledTime;
    if (!played_) {
        played_ = true;
        check();
        holdUntil_ = now + kLongestHold;
    } else if (!panelSeen_) {
        const std::vector<std::string> panels = ui_.shownPanels();
        if (std::find(panels.begin(), panels.end(), kCompletePanel) != panels.end()) {
            panelSeen_ = true;
            holdUntil_ = std::min(holdUntil_, now + kPanelSeconds);
        }
    }
    if (played_ && now >= holdUntil_) leave();
    return std::nullopt;
}

void ReplayPlayback::check() {
    // Times are compared exactly, with no tolerance: the ride has to repeat to the last bit.
    const bool same = recorder_.finished() && recorder_.finishFrame() == replay_.finishFrame &&
                      recorder_.finishTime() == replay_.finishTime;
    if (same) {
        engine_.log.line("replay " + path_ + ": finished as ridden, " + when(replay_.finishFrame, replay_.finishTime));
        return;
    }
    // Kept as well as logged, since Runtime::run() turns a mismatch that isn't empty into a
    // failing exit status.
    mismatch_ = path_ + ": the replay did not finish as it was ridden (" +
                (recorder_.finished() ? "it finished at " + when(recorder_.finishFrame(), recorder_.finishTime())
                                      : std::string("it did not finish")) +
                "; the file says " + when(replay_.finishFrame, replay_.finishTime) + ", ridden with tiltline " +
                replay_.game + ")";
    engine_.log.line(mismatch_);
}

void ReplayPlayback::leave() {
    active_ = false;
    engine_.frameLengths = nullptr;
    if (fromMenu_) engine_.scenes.load(kMenuScene);
    else engine_.quit();
}

void ReplayPlayback::sceneLoaded() {
    // The player's own settings come back with the first scene that is not the replay's.
    if (!store_.sandboxed() || engine_.scenes.current() == kRunScene) return;
    // The sandbox must end before the controls are applied, or the replay's bindings would be read
    // again.
    store_.endSandbox();
    game::applyStoredControls(engine_);  // the player's own keys again
    analytics_.setMuted(false);
    recorder_.keeping = keptBefore_;
    // leave() has usually done this already; it matters when another scene loads before the replay
    // has reached its end.
    active_ = false;
    engine_.frameLengths = nullptr;
}

}  // namespace app
