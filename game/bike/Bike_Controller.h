#pragma once
// The keyboard test bike for the desktop: arrows drive, brake and lean, space lifts, and a
// three-line readout shows its velocity, speed and ground contact. No rider, no HUD, no shared
// flags: it acts only on its own object and the two wheels it is given.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/RigidBody.h"

namespace game {

class Bike_Controller final : public engine::Behaviour {
    TILT_COMPONENT(Bike_Controller)
public:
    engine::Ref<engine::RigidBody> bikesRigidbody;  // the frame
    engine::Ref<engine::GameObject> frontWheel;     // carries a rigid body
    engine::Ref<engine::GameObject> rearWheel;      // carries a rigid body and a collider
    bool onGround = false;       // ground under the bike, recomputed every frame
    float speed = 0;             // not read
    float horsePower = 0;        // drive and brake strength
    float rotationWeightFactor = 50;  // lean strength
    float speedLimit = 60;       // not read

    void fields(engine::FieldVisitor& v) override;
    void update() override;
    void onGUI(engine::GuiEvent& event) override;

    // Something lies straight below this object within the rear wheel's half-height plus 0.1.
    bool isGrounded() const;
    // The rear wheel's horizontal speed, world units per second, as of the last frame.
    float currentSpeed() const { return currentSpeed_; }

private:
    void drive(float t);
    void senseGround();
    float currentSpeed_ = 0;
};

}  // namespace game
