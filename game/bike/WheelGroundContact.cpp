/*
 * Passes a wheel's contacts on to the bike above it in the hierarchy; a wheel without a bike only
 * tracks its own state. The two bike flags are written together, so they are opposites after the
 * first write.
 */
#include "game/bike/WheelGroundContact.h"

#include "engine/core/GameObject.h"
#include "game/bike/Motorcycle_Controller.h"

namespace game {

Motorcycle_Controller* WheelGroundContact::bike() { return gameObject().getComponentInParent<Motorcycle_Controller>(); }

void WheelGroundContact::touch() {
    touching_ = true;
    if (Motorcycle_Controller* b = bike()) {
        b->onGround = true;
        b->inAir = false;
    }
}

void WheelGroundContact::onCollisionExit(const engine::Collision&) {
    // Cleared before the loop, which visits this wheel as well and would otherwise return early.
    touching_ = false;
    Motorcycle_Controller* b = bike();
    if (!b) return;
    for (auto* wheel : {b->frontWheel.get(), b->rearWheel.get()}) {
        if (!wheel) continue;
        auto* contact = wheel->gameObject().getComponent<WheelGroundContact>();
        if (contact && contact->touching()) return;
    }
    b->onGround = false;
    b->inAir = true;
}

}  // namespace game
