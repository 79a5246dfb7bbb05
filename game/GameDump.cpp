#include "game/GameDump.h"

#include "game/bike/Motorcycle_Controller.h"
#include "game/level/LevelManager.h"
#include "game/level/RunTimer.h"
#include "game/replay/Ghost.h"

namespace game {

nlohmann::json dumpState(engine::Engine& engine) {
    // The most recently started gameplay bike; null when there is none (or it is gone).
    nlohmann::json bike = nullptr;
    if (const Motorcycle_Controller* b = Motorcycle_Controller::instance.get()) {
        const engine::RigidBody* body = b->body.get();
        auto vec3 = [](const glm::vec3& v) { return nlohmann::json{v.x, v.y, v.z}; };
        bike = {{"position", body ? vec3(body->position()) : nlohmann::json()},
                {"velocity", body ? vec3(body->velocity()) : nlohmann::json()},
                {"tilt", body ? nlohmann::json(b->tilt()) : nlohmann::json()},
                {"crash", Motorcycle_Controller::crash},
                {"crashed", Motorcycle_Controller::crashed},
                {"isControllable", Motorcycle_Controller::isControllable},
                {"score", Motorcycle_Controller::score},
                {"onGround", b->onGround},
                {"inAir", b->inAir}};
    }
    // The level run: where a respawn would put the bike, and the level number it read.
    nlohmann::json checkpoint = nullptr, level = nullptr;
    if (const LevelManager* run = LevelManager::instance.get()) {
        checkpoint = {run->checkpointPos.x, run->checkpointPos.y, run->checkpointPos.z};
        level = run->levelNumber;
    }
    // The run's clock: fixed steps counted, and the finish time in milliseconds once it is crossed.
    nlohmann::json runTimer = nullptr;
    if (const RunTimer* clock = RunTimer::instance.get()) {
        const auto finish = clock->finishMilliseconds();
        runTimer = {{"steps", clock->elapsedSteps()}, {"finishMs", finish ? nlohmann::json(*finish) : nlohmann::json()}};
    }
    // The best ride's ghost: whether it rides now, and where its first part is.
    nlohmann::json ghost = nullptr;
    if (const auto* g = engine.world.findComponent<replay::Ghost>(); g && g->rider()) {
        const glm::vec3 at = g->firstPart();
        ghost = {{"riding", g->rider()->activeSelf()}, {"position", {at.x, at.y, at.z}}};
    }
    return {{"bike", bike}, {"checkpoint", checkpoint}, {"level", level}, {"runTimer", runTimer}, {"ghost", ghost}};
}

}  // namespace game
