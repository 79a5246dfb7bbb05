/*
 * Turns trigger contacts with ground-tagged colliders into one front and one back flag. Both flags
 * are static, so every bike's sensors write the same pair, and they read false until a sensor's
 * start sets them. Other colliders are logged too but leave the flags as they were.
 */
#include "game/bike/GroundSensors.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace game {

namespace {
bool isGround(const engine::Collider& c) { return c.gameObject().compareTag("Ground"); }
}  // namespace

void FrontDetection::start() { isFrontColliding = true; }

void FrontDetection::onTriggerEnter(engine::Collider& other) {
    engine().log.line("Entering");
    if (isGround(other)) isFrontColliding = true;
}

void FrontDetection::onTriggerExit(engine::Collider& other) {
    engine().log.line("Leaving");
    if (isGround(other)) isFrontColliding = false;
}

void BackDetection::start() { isBackColliding = true; }

void BackDetection::onTriggerEnter(engine::Collider& other) {
    engine().log.line("EnterBack");
    if (isGround(other)) isBackColliding = true;
}

void BackDetection::onTriggerExit(engine::Collider& other) {
    engine().log.line("ExitBack");
    if (isGround(other)) isBackColliding = false;
}

}  // namespace game
