#pragma once
// Plays a kept run again: `tiltline --replay FILE` (headless or in a window) or the level list's
// watch button. The run's clocks are set as they stood before its first frame, its settings stand
// in for the player's (nothing the replay does reaches the store's file or the event log), its input is delivered
// as a script and every frame has its recorded length, so the ride is the one that was recorded,
// bit for bit. The player's own input is shut out while it plays. The recording ends at the
// finish; the ride then goes on, as the controls were last held, until the complete panel has
// shown for two seconds (ten at most): then a watch from the menu goes back to the menu and a
// replay from the command line ends the program.
#include <optional>
#include <string>

#include "app/InputGate.h"
#include "engine/analytics/Analytics.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UiSystem.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/RunRecorder.h"

namespace app {

class ReplayPlayback : public engine::EngineSystem, public InputGate {
public:
    static constexpr double kPanelSeconds = 2;  // the complete panel shown before leaving
    static constexpr double kLongestHold = 10;  // seconds after the recorded frames, at most

    ReplayPlayback(engine::Engine& engine, engine::SettingsStore& store, engine::Analytics& analytics,
                   engine::ui::UiSystem& ui, engine::input::Input& input, game::replay::RunRecorder& recorder);

    // Reads and checks a replay file; throws game::replay::ReplayError with the message to show.
    static game::replay::Replay read(const std::string& path);
    // Plays `replay` from the next frame on; `fromMenu`: back to the menu at its end.
    void start(game::replay::Replay replay, std::string path, bool fromMenu);

    ~ReplayPlayback() override;

    // Playing (or holding its last view): the player's input is shut out.
    bool shut() const override { return active_; }
    // The engine's frameLengths while it plays: the length the next frame must have while recorded
    // frames remain (the clocks are set before the first); nothing after them.
    std::optional<float> nextFrame();
    // After the recorded frames: "" when the run finished as it was recorded, else what differed.
    const std::string& mismatch() const { return mismatch_; }
    bool played() const { return played_; }

    void sceneLoaded() override;

private:
    void check();
    void leave();

    engine::Engine& engine_;
    engine::SettingsStore& store_;
    engine::Analytics& analytics_;
    engine::ui::UiSystem& ui_;
    engine::input::Input& input_;
    game::replay::RunRecorder& recorder_;
    game::replay::Replay replay_;
    std::string path_;
    bool fromMenu_ = false;
    bool active_ = false;
    bool clocksDue_ = false;
    bool played_ = false;
    bool panelSeen_ = false;
    bool keptBefore_ = true;  // whether runs were kept before it began
    std::size_t run_ = 0;      // the frame run being played
    long long inRun_ = 0;      // frames of it played
    double holdUntil_ = 0;
    std::string mismatch_;
};

}  // namespace app
