#pragma once
// The level run of the gameplay scene. For now it holds what the HUD needs to reach: the bike of
// the run, placed and switched on at the level's start, and the bike of the last respawn.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class LevelManager : public engine::Behaviour {
    TILT_COMPONENT(LevelManager)
public:
    // The level run of the scene: the most recently woken one.
    static inline engine::Ref<LevelManager> instance;

    engine::Ref<engine::GameObject> player;        // the chosen bike's scene object
    engine::Ref<engine::GameObject> bikeInstance;  // the bike built by the last respawn, if any

    void fields(engine::FieldVisitor& v) override;
    void awake() override;

    // The bike being ridden: the last respawned one while it exists, else the scene's bike.
    engine::GameObject* currentBike() const;
};

}  // namespace game
