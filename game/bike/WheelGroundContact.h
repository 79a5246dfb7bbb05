#pragma once
// On a wheel of a gameplay bike: keeps the bike's onGround and inAir flags from the wheel's solid
// contacts. While the wheel touches anything the bike is on the ground; once neither of its wheels
// touches anything it is in the air. A new bike starts with both flags false until the first contact.
//
// This is the contact half of the track's wheel handler, for scenes without a level (the test
// track); a level's track triggers keep the same flags the same way.
#include "engine/core/Behaviour.h"

namespace game {

class Motorcycle_Controller;

class WheelGroundContact : public engine::Behaviour {
    TILT_COMPONENT(WheelGroundContact)
public:
    bool touching() const { return touching_; }

    void onCollisionEnter(const engine::Collision&) override { touch(); }
    void onCollisionStay(const engine::Collision&) override { touch(); }
    void onCollisionExit(const engine::Collision&) override;

private:
    void touch();
    Motorcycle_Controller* bike();
    bool touching_ = false;
};

}  // namespace game
