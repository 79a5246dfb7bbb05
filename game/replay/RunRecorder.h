#pragma once
// Keeps every finished level run as a replay (Shelf): from the first frame of each scene it takes
// the clocks and the settings as they stood, the length of every frame, the player's input as the
// UI hears it and the poses of the ridden bike's bodies on the run's clock (RunTimer); when a level
// run is finished it hands the replay to the shelf. It also tells what it saw (a replay being
// watched is checked against it).
//
// A run counts once the scene has a level run that is not yet finished: a scene left behind with
// its finish flags set (the trip home) starts none.
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"
#include "game/replay/ReplayFile.h"

namespace game::replay {

class RunRecorder : public engine::EngineSystem {
public:
    static constexpr float kPoseEvery = 0.1f;  // seconds between the ghost's samples, about

    // `game` is the game's version, written in every replay.
    RunRecorder(engine::Engine& engine, engine::ui::UiSystem& ui, std::string game);

    // Finished runs go to the shelf while on (off while a replay plays: watching keeps nothing).
    bool keeping = true;

    // The run of the current scene: finished, and when.
    bool finished() const { return finishFrame_ > 0; }
    long long finishFrame() const { return finishFrame_; }  // frames from the scene's first, that one counted
    double finishTime() const { return finishTime_; }

    // The run's time at its finish, in seconds: the run's clock (RunTimer) counts the fixed steps
    // from the bike's first move to the one that crossed the line, pauses left out.
    static double finishTime(long long clockSteps, float fixedDt) { return static_cast<double>(clockSteps) * fixedDt; }

    void sceneLoaded() override;
    void beforeFixedSteps() override;
    void physicsStep(float h) override;
    void afterLateUpdate() override;

private:
    void heard(const engine::input::ScriptEvent& event);
    void samplePoses();
    void finish(long long clockSteps);

    engine::Engine& engine_;
    std::string game_;
    Clocks before_;       // the clocks at the end of the last frame
    bool running_ = false;
    bool armed_ = false;  // a level run was seen unfinished
    long long firstFrame_ = 0;
    long long frames_ = 0;
    long long finishFrame_ = 0;
    double finishTime_ = 0;
    Replay run_;
};

}  // namespace game::replay
