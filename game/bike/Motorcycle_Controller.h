#pragma once
// The gameplay bike: a frame (the body), two forks and two wheels with a jointed rider hung on it.
// It owns the bike's tuning, its control flags, the game-wide crash and control flags, and the
// bike's life from start-up to crash.
//
// One frame: update copies the HUD's driving buttons into the control flags, relaxes the rider's
// hips, drives the engine sound, counts flips and performs a requested crash (BikeFrameUpdate.cpp);
// every physics step turns the flags into torques (BikePhysicsStep.cpp); the late update clears
// the body's spin, so every tilt change comes from what was applied since the last frame.
//
// The tilt angle is the body's turn about world z in degrees, [0, 360): 0 level, small values nose
// up, values just under 360 nose down, 180 upside down.
#include <glm/vec3.hpp>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Widgets.h"

namespace game {

class GUIController;

class Motorcycle_Controller final : public engine::Behaviour {
    TILT_COMPONENT(Motorcycle_Controller)
public:
    using Emitter = engine::render::ParticleEmitter;

    // Game-wide flags, shared by every bike and kept across scene loads.
    static inline engine::Ref<Motorcycle_Controller> instance;  // the most recently started bike
    static inline bool crash = false;           // a crash is asked for (track, rider body, fall-out)
    static inline bool crashed = false;         // the crash has happened: the bike is a wreck
    static inline bool isControllable = true;   // input is read and drive and lean act
    static inline bool isAccelerateTurorial = false;
    static inline int score = 0;                // +100 a back flip, +150 a front flip

    engine::Ref<engine::GameObject> FreezeCam;  // scene only
    engine::Ref<engine::GameObject> MainCam;    // scene only
    engine::Ref<engine::ui::Image> throttleTexture;  // scene only: input comes from the HUD
    engine::Ref<engine::ui::Image> brakeTexture;
    engine::Ref<engine::ui::Image> leftTexture;
    engine::Ref<engine::ui::Image> rightTexture;
    bool overrideControl = false;  // while set, the frame update leaves `brake` alone
    bool forMobile = false;        // set at start: input comes from the HUD's buttons
    bool is2D = false;             // a crash keeps the bike's plane locks
    bool usingAccelerometer = false;
    engine::Ref<engine::RigidBody> body;       // the frame: collider, engine sound, every body torque
    engine::Ref<engine::RigidBody> frontFork;
    engine::Ref<engine::RigidBody> rearFork;
    engine::Ref<engine::RigidBody> frontWheel;
    engine::Ref<engine::RigidBody> rearWheel;  // the driven wheel
    float speed = 88;                 // wheels' top spin, rad/s; also scales the front drive and the engine pitch
    float speedMultiplier = 3;        // drive multiplier (1 inside a boost zone)
    float groundedWeightFactor = 20;  // scale of every tilt torque on the body
    float inAirRotationSpeed = 150;   // scale of the lean torques in the air
    float wheelieStrength = 15;       // extra scale of the nose-down torques
    engine::Ref<engine::HingeJoint> leftHand;
    engine::Ref<engine::HingeJoint> rightHand;
    engine::Ref<engine::HingeJoint> leftFoot;
    engine::Ref<engine::HingeJoint> rightFoot;
    engine::Ref<engine::TargetJoint> hips;
    glm::vec3 leanBackwardTargetPosition{0.0f};  // scene only
    glm::vec3 leanForwardTargetPosition{0.0f};   // scene only
    glm::vec3 leanNormalTargetPosition{0.0f};    // scene only
    float leanSpeed = 2;  // per second: how fast the hips target relaxes to defaultTargetPosition
    engine::Ref<Emitter> dirt;     // scene only
    engine::Ref<Emitter> exhaust;  // optional: smokes while the throttle is held
    bool onGround = false;  // a wheel touches something (wheel contacts)
    bool inAir = false;     // neither wheel touches anything any more (wheel contacts)
    engine::Ref<engine::audio::AudioSource> audioSource;  // found on the body at start
    engine::Ref<Emitter> backflipParticle;   // one particle per back flip
    engine::Ref<Emitter> frontflipParticle;  // one particle per front flip
    bool brake = false;  // locks the rear wheel
    bool isAccelerometer = true;  // read by currentControl
    float boost = 1;              // multiplies the front-wheel drive
    bool _is_rear_wheel_on_ground = false;   // the rear ground ray hit
    bool _is_front_wheel_on_ground = false;  // the front ground ray hit
    engine::Ref<engine::GameObject> fireObject;  // scene only
    glm::vec3 defaultTargetPosition{0.0f};       // rest target of the hips joint

    void fields(engine::FieldVisitor& v) override;

    void start() override;
    void update() override;       // BikeFrameUpdate.cpp
    void fixedUpdate() override;  // BikePhysicsStep.cpp
    void lateUpdate() override;

    // The body's mass, drag and plane locks.
    void NormalEverything();
    // Holds the body and both wheels in place (kinematic), and lets them go again.
    void pauseBike();
    void unPauseBike();
    // isAccelerometer := the stored "control" setting is non-zero.
    void currentControl();
    // The ground rays from each wheel along the body's down axis.
    void check_front_wheel_hit();
    void check_rear_wheel_hit();

    // The body's tilt angle, degrees [0, 360).
    float tilt() const;

    // Runtime state, readable for tools and tests.
    float pitch() const { return pitch_; }
    bool flipArmed() const { return flip_; }
    bool accelerating() const { return accelerate_; }
    bool leaningLeft() const { return left_; }
    bool leaningRight() const { return right_; }
    float wheelieLevel() const { return wheeeleeee_; }
    const engine::RaycastHit& lastGroundHit() const { return hit_; }

private:
    // The part `field` refers to; throws naming the field when the template left it empty.
    engine::RigidBody& need(const engine::Ref<engine::RigidBody>& part, const char* field) const;
    GUIController& hud() const;
    void controlGate();
    void copyInput(GUIController& hud);
    void relaxHips();
    void engineSound();
    void countFlips();
    void crashTransition();
    void lowerPitch();
    void assistedControl(float h);
    void dampWheelie(float h);
    void driveAndBrake(float h);
    void lean(float h);
    bool groundRay(engine::RigidBody& wheel, float length);

    engine::RaycastHit hit_;
    float pitch_ = 0;
    bool flip_ = false;
    bool accelerate_ = false;
    bool left_ = false;
    bool right_ = false;
    bool leftORright_ = false;
    float wheeeleeee_ = 0;
};

// The bike a part (a wheel, the rider's body) is on; `what` names the part in the error when it is
// on none ("the wheel Front").
Motorcycle_Controller& bikeCarrying(engine::GameObject& part, const std::string& what);

}  // namespace game
