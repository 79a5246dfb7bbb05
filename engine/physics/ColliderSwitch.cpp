/*
 * Switches the colliders under two lists of objects when a trigger is entered, skipping null
 * references.
 */
#include "engine/physics/ColliderSwitch.h"

#include "engine/physics/Collider.h"

namespace engine {

namespace {
void switchColliders(const std::vector<Ref<GameObject>>& objects, bool on) {
    for (const Ref<GameObject>& o : objects)
        if (o)
            for (Collider* c : o->getComponentsInChildren<Collider>(true)) c->setEnabled(on);
}
}  // namespace

void ColliderSwitch::onTriggerEnter(Collider&) {
    switchColliders(disable, false);
    // Enabling comes last, so a collider under both lists ends up on.
    switchColliders(enable, true);
}

}  // namespace engine
