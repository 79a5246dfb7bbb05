#pragma once
// The in-level HUD. This part carries the state of the on-screen driving buttons, which the bike
// reads every frame, and the switches that steer the bike's assisted control and its control gate.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class GUIController : public engine::Behaviour {
    TILT_COMPONENT(GUIController)
public:
    // The HUD of the running level: the most recently woken one.
    static inline engine::Ref<GUIController> instance;

    // Held state of the driving buttons, kept until the bike reads it.
    bool isleftside = false;
    bool isRightside = false;
    bool isThrottleforward = false;
    bool isBrakebackward = false;
    bool isBoost = false;      // scene: the throttle stays on after its button is released
    bool anim = false;         // scene: while on, the bike's control gate does not re-open control
    bool setControls = false;  // on from start: the bike's assisted control (self-levelling, wheelie damping)
    engine::Ref<engine::GameObject> Bike1;  // the bike the jump button lifts

    void fields(engine::FieldVisitor& v) override;
    void awake() override;
    void start() override;

    // Driving buttons: true on press, false on release.
    void throttleEvent(bool isPressed);
    void breakEvent(bool isPressed);
    void leftEvent(bool isPressed);
    void rightEvent(bool isPressed);
    // Lifts Bike1 when one of its wheels is on the ground; does nothing otherwise.
    void jump();
};

}  // namespace game
