#pragma once
// The level run of the gameplay scene. For now it holds what the HUD needs to reach, the bike of
// the run and the bike of the last respawn, and shows the level's number on the HUD at start.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

namespace game {

class LevelManager : public engine::Behaviour {
    TILT_COMPONENT(LevelManager)
public:
    // The level run of the scene: the most recently woken one.
    static inline engine::Ref<LevelManager> instance;

    engine::Ref<engine::GameObject> player;        // the chosen bike's scene object
    engine::Ref<engine::GameObject> bikeInstance;  // the bike built by the last respawn, if any
    engine::Ref<engine::ui::Text> Lvl_num;         // the HUD's level number

    void fields(engine::FieldVisitor& v) override;
    void awake() override;
    void start() override;

    // The bike being ridden: the last respawned one while it exists, else the scene's bike.
    engine::GameObject* currentBike() const;
};

}  // namespace game
