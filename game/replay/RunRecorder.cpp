/*
 * Builds one replay per scene from engine callbacks. sceneLoaded() clears the last run,
 * beforeFixedSteps() then adds each frame's length, heard() adds input, and physicsStep() takes
 * poses and looks for the finish. Once finish() sets finishFrame_ above zero, finished() holds and
 * these three add nothing until the next scene loads.
 */
#include "game/replay/RunRecorder.h"

#include <cmath>

#include "engine/physics/RigidBody.h"
#include "engine/store/SettingsStore.h"
#include "game/flow/StoredChoice.h"
#include "game/level/BodyTrigger.h"
#include "game/level/LevelManager.h"
#include "game/level/RunTimer.h"
#include "game/replay/Shelf.h"

namespace game::replay {

namespace {

Clocks clocksOf(const engine::Time& t) {
    return {t.time, t.unscaledTime, t.fixedTime, t.accumulator, t.frameCount, t.timeScale};
}

// The objects below `root` that carry a body, parents first, each with its path below `root`.
void bodies(engine::Transform& at, const std::string& path, std::vector<std::pair<std::string, engine::Transform*>>& out) {
    for (engine::Transform* c : at.children()) {
        // The root's own name is left out, and an object without a body still adds its name to the
        // paths below it.
        const std::string p = path.empty() ? c->gameObject().name() : path + "/" + c->gameObject().name();
        if (c->gameObject().getComponent<engine::RigidBody>()) out.emplace_back(p, c);
        bodies(*c, p, out);
    }
}

}  // namespace

RunRecorder::RunRecorder(engine::Engine& engine, engine::ui::UiSystem& ui, std::string game)
    : engine_(engine), game_(std::move(game)) {
    // The callback holds this, so the recorder must stay alive and in place for as long as the UI
    // can call it.
    ui.addRecorder([this](const engine::input::ScriptEvent& e) { heard(e); });
}

void RunRecorder::sceneLoaded() {
    running_ = true;
    armed_ = false;
    firstFrame_ = engine_.time.frameCount;
    frames_ = 0;
    finishFrame_ = 0;
    finishTime_ = 0;
    run_ = Replay{};
    run_.game = game_;
    // Taken from the last afterLateUpdate(), because the replay needs the clocks from before the
    // run's first frame.
    run_.start = before_;
    if (auto* store = engine_.system<engine::SettingsStore>()) run_.settings = store->all();
}

void RunRecorder::beforeFixedSteps() {
    if (!running_ || finished()) return;
    if (++frames_ > kMaxFrames) {  // longer than a replay holds: this run keeps nothing
        running_ = false;
        run_ = Replay{};
        return;
    }
    const float dt = engine_.time.unscaledDeltaTime;
    // Equal neighbours share one entry: 0.016, 0.016, 0.02 is stored as two of 0.016 and one of
    // 0.02. The comparison is exact, so no frame's length is altered.
    if (!run_.frames.empty() && run_.frames.back().seconds == dt) ++run_.frames.back().count;
    else run_.frames.push_back({1, dt});
}

void RunRecorder::heard(const engine::input::ScriptEvent& event) {
    if (running_ && !finished()) run_.input.events.push_back(event);
}

void RunRecorder::physicsStep(float h) {
    if (!running_ || finished()) return;
    const RunTimer* clock = RunTimer::instance.get();
    if (!LevelManager::instance.get() || !clock) return;
    if (!armed_) {
        if (BodyTrigger::levelFinished()) return;  // what a run before this scene left
        armed_ = true;
        run_.fixedDt = h;
        // Rounds the interval to whole steps, at least one: h = 0.02 gives 5 steps and 0.1 s, h =
        // 0.03 gives 3 steps and 0.09 s. poseEvery holds the rounded interval, not kPoseEvery.
        const long long every = std::max(1LL, std::llround(kPoseEvery / h));
        run_.poseEvery = static_cast<float>(every) * h;
    }
    // The ghost's samples go by the run's clock: the start line until the bike first moves, none
    // while paused, then one every poseEvery of the clock.
    const long long steps = clock->elapsedSteps();
    const long long every = std::max(1LL, std::llround(run_.poseEvery / h));
    // The size test takes each sample once while the clock stands still. With every = 5, step 0 is
    // sampled when poses is empty, and the next one waits for step 5.
    if (steps % every == 0 && static_cast<long long>(run_.poses.size()) == steps / every) samplePoses();
    if (BodyTrigger::levelFinished()) finish(steps);
}

void RunRecorder::afterLateUpdate() { before_ = clocksOf(engine_.time); }

void RunRecorder::samplePoses() {
    if (run_.poses.size() >= kMaxPoses) return;  // the ghost stops there; the replay is whole
    // Added before the checks below, so a sample that cannot be filled stays as an empty entry and
    // later ones keep their place in time.
    std::vector<Pose>& sample = run_.poses.emplace_back();
    engine::GameObject* bike = LevelManager::instance->currentBike();
    if (!bike) return;
    std::vector<std::pair<std::string, engine::Transform*>> parts;
    bodies(bike->transform(), "", parts);
    if (parts.size() > kMaxParts) return;
    // The first sample with bodies fixes the part list. Every later sample either matches it in
    // number and order or is left empty.
    if (run_.parts.empty())
        for (const auto& [path, at] : parts) run_.parts.push_back(path);
    if (parts.size() != run_.parts.size()) return;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].first != run_.parts[i]) {
            sample.clear();
            return;
        }
        sample.push_back({parts[i].second->position(), parts[i].second->rotation()});
    }
}

void RunRecorder::finish(long long steps) {
    // The + 1 counts the first frame too: from frame 100 to frame 130 is 31 frames.
    finishFrame_ = engine_.time.frameCount - firstFrame_ + 1;
    finishTime_ = finishTime(steps, run_.fixedDt);
    // The finish frame and time are already set here, so they can be read even when nothing is
    // kept.
    if (!keeping) return;
    run_.finishFrame = finishFrame_;
    run_.finishTime = finishTime_;
    run_.level = storedLevelNumber(engine_, Shelf::levelCount(), "the replay", "levels");
    run_.bike = storedBikeIndex(engine_, Shelf::bikeCount(), "the replay", "bikes");
    run_.input.fixedDt = run_.fixedDt;
    // A single entry means that every frame had the same length, the only case one frameDt can
    // describe.
    if (run_.frames.size() == 1) run_.input.frameDt = run_.frames.front().seconds;
    Shelf::keep(run_, engine_.log);
}

}  // namespace game::replay
