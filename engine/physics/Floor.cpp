// The world's floor: a body that falls far below the lowest part of the scene is stopped, so that
// nothing falls for ever and speeds do not grow until the simulation breaks.
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/Impl.h"

namespace engine::physics_detail {

float Impl::lowestPart() const {
    float lowest = std::numeric_limits<float>::infinity();
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* o = objects[i];
        const auto* owner = static_cast<const Owner*>(o->getUserPointer());
        // The track and whatever the scene moves by hand (kinematic bodies); not what falls, nor
        // the triggers that ride along with it.
        const bool fixedPart = owner && (owner->isStatic() || (owner->kind == Owner::Body && owner->body->kinematicApplied));
        if (!fixedPart || !o->getBroadphaseHandle()) continue;
        lowest = std::min(lowest, o->getBroadphaseHandle()->m_aabbMin.y());
    }
    return lowest;
}

void Impl::stopBelowFloor(float depth) {
    const float lowest = lowestPart();
    if (!std::isfinite(lowest)) return;  // nothing fixed in the scene: no floor to speak of
    const float floor = lowest - depth;
    for (auto& b : bodies) {
        if (!b->inWorld || b->kinematicApplied) continue;
        const float y = b->rb->getWorldTransform().getOrigin().y();
        if (y >= floor) continue;  // a position that is not a number is stopped too
        std::ostringstream line;
        line << "body " << b->body->gameObject().name() << " fell below the world's floor (y " << y << ", the scene's lowest part at "
             << lowest << "); stopped there";
        engine.log.line(line.str());
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
        b->body->setKinematic(true);
    }
}

}  // namespace engine::physics_detail
