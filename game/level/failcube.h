#pragma once
// A fall-out zone: a trigger volume that catches a bike that left the course. When the bike's
// "slack" collider (its frame) enters, the rider counts as crashed, the screen fades, the fall
// sound plays and 2 s later the level manager rebuilds the bike at the last checkpoint. A level
// can hold any number of these; each works on its own and keeps nothing between fall-outs.
//
// The entering collider is switched off, so one fall crosses any number of stacked zones once.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class failcube final : public engine::Behaviour {
    TILT_COMPONENT(failcube)
public:
    static constexpr float kRespawnDelay = 2;  // seconds from the fall to the new bike

    engine::Ref<engine::GameObject> fadepanel;  // the HUD's "FadePanel", found at start
    engine::Ref<engine::GameObject> failsound;  // switched on, it plays the fall sound

    void fields(engine::FieldVisitor& v) override;
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void reSpawn();

private:
    void showFade(bool on);
};

}  // namespace game
