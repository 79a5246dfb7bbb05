/*
 * Loads the level's best replay at start, builds a look-only copy of its bike, and in each
 * lateUpdate blends the two samples around the run clock's time. parts_ and each filled sample in
 * poses_ share one index, so build must resolve the paths in the replay's order. An exception in
 * start is logged and the run goes on.
 */
#include "game/replay/Ghost.h"

#include <cmath>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Tags.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/SettingsKeys.h"
#include "game/flow/StoredChoice.h"
#include "game/level/LevelManager.h"
#include "game/level/RunTimer.h"
#include "game/replay/Shelf.h"

namespace game::replay {

namespace {

// Follows a path of names down from `root`, taking the first child that matches at each level, and
// gives null when a name is missing. For "body/wheel" it looks up "body" (from 0, slash 4), then
// "wheel" (from 5, end 10); from becomes 11 and the loop ends.
engine::Transform* below(engine::Transform& root, const std::string& path) {
    engine::Transform* at = &root;
    std::size_t from = 0;
    while (at && from <= path.size()) {
        const std::size_t slash = std::min(path.find('/', from), path.size());
        const std::string name = path.substr(from, slash - from);
        engine::Transform* found = nullptr;
        for (engine::Transform* c : at->children())
            if (c->gameObject().name() == name) {
                found = c;
                break;
            }
        at = found;
        from = slash + 1;
    }
    return at;
}

void untag(engine::GameObject& o) {
    o.setTag(engine::Tags::kUntagged);  // no script looking for the player's bike finds the ghost
    for (engine::Transform* c : o.transform().children()) untag(c->gameObject());
}

}  // namespace

void Ghost::fields(engine::FieldVisitor& v) { v.field("opacity", opacity); }

bool Ghost::shown(engine::Engine& engine) {
    const engine::SettingsStore& store = settings(engine);
    return !store.hasKey(keys::kGhost) || store.getInt(keys::kGhost) != 0;
}

void Ghost::start() {
    try {
        if (!shown(engine())) return;
        const int level = storedLevelNumber(engine(), LevelManager::kLevelCount, "Ghost", "levels");
        if (const std::optional<Replay> best = Shelf::best(level, engine().log)) build(*best);
    } catch (const std::exception& e) {
        engine().log.line(std::string("Ghost.start: no ghost this run: ") + e.what());
    }
}

void Ghost::build(const Replay& best) {
    LevelManager* run = LevelManager::instance.get();
    if (!run) throw std::runtime_error("the scene has no level run");
    // A negative bike turns into a huge index here, so the one comparison below rejects both ends.
    const auto bike = static_cast<std::size_t>(best.bike);
    engine::GameObject* prefab = bike < run->playersprefab.size() ? run->playersprefab[bike].get() : nullptr;
    if (!prefab) throw std::runtime_error("no template for bike " + std::to_string(best.bike));
    engine::GameObject& copy = engine().world.instantiate(*prefab, nullptr, {"MeshRenderer"});
    copy.setName("Ghost");
    untag(copy);
    copy_ = copy.ref();
    for (engine::render::MeshRenderer* mesh : copy.getComponentsInChildren<engine::render::MeshRenderer>(true)) {
        mesh->color.a *= opacity;
        mesh->castShadows = false;
    }
    for (const std::string& path : best.parts) {
        engine::Transform* part = below(copy.transform(), path);
        if (!part) {
            // One missing part gives up the whole ghost: with copy_ null, lateUpdate returns at
            // once.
            engine().world.destroy(copy);
            copy_ = nullptr;
            throw std::runtime_error("the best replay's part " + path + " is not on bike " + std::to_string(best.bike));
        }
        parts_.push_back(part);
    }
    poses_ = best.poses;
    poseEvery_ = best.poseEvery;
    copy.setActive(false);  // until its first sample
}

void Ghost::lateUpdate() {
    engine::GameObject* copy = copy_.get();
    if (!copy) return;
    // The run's clock where the player's bike is drawn: its steps done and, while it runs, the part
    // of the next. The ghost waits at the start until the player moves, and while the game is paused.
    const RunTimer* clock = RunTimer::instance.get();
    if (!clock) return;
    const engine::Time& t = engine().time;
    const double now = clock->elapsedSteps() * static_cast<double>(t.fixedDeltaTime) + (clock->running() ? t.accumulator : 0.0);
    // Sample i was taken when the clock stood at i * poseEvery.
    const double at = now / poseEvery_;
    // With steps of 0.02 s and a sample every 0.1 s, 120 steps and 0.005 s in the accumulator give
    // now = 2.405 and at = 24.05: sample 24, blended 0.05 of the way to 25. A time below zero is
    // held at sample 0.
    const double whole = std::floor(at);
    const auto i = static_cast<long long>(std::max(0.0, whole));
    const auto f = static_cast<float>(at < 0 ? 0.0 : at - whole);
    const auto n = static_cast<long long>(poses_.size());
    // Both neighbours must exist and hold poses. With 10 samples the last blend is 8 to 9, and
    // from 9 on the ghost is hidden; an empty sample hides it too, so nothing is blended across a
    // gap.
    const bool rides = i + 1 < n && !poses_[static_cast<std::size_t>(i)].empty() &&
                       !poses_[static_cast<std::size_t>(i + 1)].empty();
    if (copy->activeSelf() != rides) copy->setActive(rides);
    if (!rides) return;
    const std::vector<Pose>& a = poses_[static_cast<std::size_t>(i)];
    const std::vector<Pose>& b = poses_[static_cast<std::size_t>(i + 1)];
    // The parser gives a filled sample exactly one pose per part, so `a` and `b` can be indexed by
    // part.
    for (std::size_t p = 0; p < parts_.size(); ++p)
        parts_[p]->setPose(glm::mix(a[p].position, b[p].position, f), glm::slerp(a[p].rotation, b[p].rotation, f));
}

}  // namespace game::replay
