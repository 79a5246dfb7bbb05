#include "game/flow/GUIController.h"

#include "engine/physics/RigidBody.h"
#include "game/bike/Motorcycle_Controller.h"

namespace game {

void GUIController::fields(engine::FieldVisitor& v) {
    v.field("isleftside", isleftside);
    v.field("isRightside", isRightside);
    v.field("isThrottleforward", isThrottleforward);
    v.field("isBrakebackward", isBrakebackward);
    v.field("isBoost", isBoost);
    v.field("anim", anim);
    v.field("setControls", setControls);
    v.field("Bike1", Bike1);
}

void GUIController::awake() {
    instance = engine::Ref<GUIController>(std::static_pointer_cast<GUIController>(shared_from_this()));
}

void GUIController::start() { setControls = true; }

void GUIController::throttleEvent(bool isPressed) { isThrottleforward = isBoost || isPressed; }
void GUIController::breakEvent(bool isPressed) { isBrakebackward = isPressed; }
void GUIController::leftEvent(bool isPressed) { isleftside = isPressed; }
void GUIController::rightEvent(bool isPressed) { isRightside = isPressed; }

void GUIController::jump() {
    // A tap on the jump button must never stop the game: a missing bike simply does nothing.
    try {
        engine::GameObject* bike = Bike1.get();
        if (!bike) return;
        auto* controller = bike->getComponent<Motorcycle_Controller>();
        if (!controller || !controller->onGround || !controller->body) return;
        controller->body->addForce({0, 8000, 0}, engine::ForceMode::Force);
    } catch (...) {
    }
}

}  // namespace game
