#pragma once
// The run's clock on the HUD. It starts when the bike being ridden first moves along the track,
// stops when a wheel crosses the finish, and stands still while the pause menu shows. It counts
// the game's fixed steps, so a run ridden the same way takes the same time on any machine and at
// any frame rate.
//
// At the finish it settles the level's record: the best time is written to the store only when
// this run beat it (or it is the first finish), the medal it won (the level track's MedalTimes)
// only when better than the one held; and it fills the complete panel's time, "new best", medal
// and the time to beat for the next medal.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"
#include "game/level/MedalTimes.h"

namespace game {

class RunTimer final : public engine::Behaviour {
    TILT_COMPONENT(RunTimer)
public:
    // The clock of the running level: the most recently woken one.
    static inline engine::Ref<RunTimer> instance;

    static constexpr float kStartSpeed = 0.5f;  // u/s along the track: the bike moves (not just settles)
    // False for the runs of a level that is not one of the game's own (tiltline --level-file rides
    // one in a level's place): the time and medal are shown, but that level's best time and medal
    // are neither written nor shown.
    static inline bool keepsRecords = true;

    // Set in the scene; each may be left out.
    engine::Ref<engine::ui::Text> label;         // the HUD's running time
    engine::Ref<engine::ui::Text> finishLabel;   // the complete panel's time of this run
    engine::Ref<engine::GameObject> newBest;     // shown on the complete panel for a new best time
    engine::Ref<engine::ui::Text> bestLabel;     // otherwise the best time, "BEST 0:21.40"
    std::vector<engine::Ref<engine::GameObject>> medals;  // the complete panel's medal: none, bronze, silver, gold
    engine::Ref<engine::ui::Text> nextLabel;     // the time to beat for the next medal

    void fields(engine::FieldVisitor& v) override;
    void awake() override;
    void fixedUpdate() override;
    void update() override;

    // Fixed steps counted so far; once the finish is crossed, the run's time.
    int elapsedSteps() const { return steps_; }
    bool running() const { return running_ && !finished_; }
    bool finished() const { return finished_; }
    // The run's finish time, once the finish is crossed: in fixed steps, and in milliseconds
    // (steps × the fixed step, rounded), which is what the store and the medals go by.
    std::optional<int> finishSteps() const;
    std::optional<int> finishMilliseconds() const;

    // "m:ss.cc" (hundredths cut, not rounded): 83460 ms is "1:23.46".
    static std::string format(int milliseconds);

private:
    bool bikeMoves() const;
    bool paused() const;
    int toMilliseconds(int steps) const;
    void finish();
    void record(int level, int runMs);
    void attempt(const char* name, const std::function<void()>& body);

    int steps_ = 0;
    bool running_ = false;
    bool finished_ = false;
    int shownMs_ = -1;  // what the label says, so that it is set only when it changes
};

}  // namespace game
