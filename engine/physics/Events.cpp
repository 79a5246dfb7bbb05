// Contacts of a step, one entry per pair of colliders, compared with the step before and handed
// to the scripts: trigger enter and exit, collision enter, stay and exit.
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/Impl.h"

namespace engine::physics_detail {

namespace {

constexpr float kSolidTouch = 0.01f;  // surfaces this close count as touching (world units)

// Takes shared ownership, so a Touch can still name its colliders when the exit is delivered a
// step later. The collider must already be owned by a shared_ptr, or shared_from_this throws. The
// cast is unchecked.
std::shared_ptr<Collider> held(Collider* c) {
    return std::static_pointer_cast<Collider>(c->shared_from_this());
}

enum class Kind { Enter, Stay, Exit };

// The objects that hear about a collider's contacts: its own, and its body's when that differs.
void listeners(Collider& c, GameObject* out[2]) {
    // The second slot stays null when there is no body or the body sits on the collider's own
    // object, so no object hears the same contact twice.
    out[0] = &c.gameObject();
    out[1] = nullptr;
    if (RigidBody* r = c.attachedRigidbody(); r && &r->gameObject() != out[0]) out[1] = &r->gameObject();
}

template <class Fn>
void eachBehaviour(Engine& engine, Collider& self, const char* hook, Fn fn) {
    GameObject* objects[2];
    listeners(self, objects);
    for (GameObject* o : objects) {
        if (!o) continue;
        const auto components = o->components();  // a handler may add or remove components
        for (const auto& c : components) {
            // Asked again for each component, because a handler earlier in the loop may have ended
            // the life of one still in the copied list.
            if (!c->isBehaviour() || !c->isLive()) continue;
            auto& b = static_cast<Behaviour&>(*c);
            if (!b.awoken()) continue;
            engine.guarded(hook, b, [&] { fn(b); });
        }
    }
}

// Velocity of the body's material at world point p: linear velocity plus spin crossed with the arm
// from the centre of mass. A spin of (0, 0, 2) and an arm of (1, 0, 0) add (0, 2, 0). A collider
// without a body counts as still.
glm::vec3 velocityAt(Collider& c, const glm::vec3& p) {
    RigidBody* r = c.attachedRigidbody();
    if (!r) return glm::vec3(0.0f);
    return r->velocity() + glm::cross(r->angularVelocity(), p - r->worldCenterOfMass());
}

// Touch points are stored from a's side. For b the normal is negated and the two colliders
// swapped, so each listener gets itself as thisCollider and a normal pointing toward itself.
Collision seenBy(const Touch& t, bool fromA) {
    Collider& self = fromA ? *t.a : *t.b;
    Collider& other = fromA ? *t.b : *t.a;
    Collision c;
    c.collider = &other;
    c.rigidbody = other.attachedRigidbody();
    c.contacts.reserve(t.points.size());
    for (const ContactPoint& p : t.points) {
        ContactPoint q = p;
        if (!fromA) {
            q.normal = -p.normal;
            std::swap(q.thisCollider, q.otherCollider);
        }
        c.contacts.push_back(q);
    }
    // Exits arrive with their points cleared, so the velocity is then measured at the listener's
    // own position.
    const glm::vec3 at = t.points.empty() ? self.transform().position() : t.points.front().point;
    // Other minus self, so the two sides get opposite signs when measured at the same point:
    // moving at 3 along x into something at rest gives -3.
    c.relativeVelocity = velocityAt(other, at) - velocityAt(self, at);
    return c;
}

// Some live behaviour would hear about this collider's contacts.
bool heard(Collider& c) {
    GameObject* objects[2];
    listeners(c, objects);
    for (GameObject* o : objects) {
        if (!o) continue;
        for (const auto& comp : o->components())
            if (comp->isBehaviour() && comp->isLive()) return true;
    }
    return false;
}

void deliver(Engine& engine, Kind kind, const Touch& t) {
    if (t.trigger) {
        if (kind == Kind::Stay) return;
        for (int side = 0; side < 2; ++side) {
            Collider& self = side == 0 ? *t.a : *t.b;
            Collider& other = side == 0 ? *t.b : *t.a;
            if (kind == Kind::Enter)
                eachBehaviour(engine, self, "onTriggerEnter", [&](Behaviour& b) { b.onTriggerEnter(other); });
            else
                eachBehaviour(engine, self, "onTriggerExit", [&](Behaviour& b) { b.onTriggerExit(other); });
        }
        return;
    }
    for (int side = 0; side < 2; ++side) {
        Collider& self = side == 0 ? *t.a : *t.b;
        const Collision c = seenBy(t, side == 0);
        switch (kind) {
        case Kind::Enter:
            eachBehaviour(engine, self, "onCollisionEnter", [&](Behaviour& b) { b.onCollisionEnter(c); });
            break;
        case Kind::Stay:
            eachBehaviour(engine, self, "onCollisionStay", [&](Behaviour& b) { b.onCollisionStay(c); });
            break;
        case Kind::Exit:
            eachBehaviour(engine, self, "onCollisionExit", [&](Behaviour& b) { b.onCollisionExit(c); });
            break;
        }
    }
}

}  // namespace

// Finds the collider record behind a contact point through the user pointer of the shape, or of
// the child shape in a compound. An index out of range is accepted only when there is a single
// child to mean; otherwise the result is null and collectAndDeliver drops the point.
ColliderRec* Impl::resolve(const btCollisionObject* object, int childIndex) {
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        const int n = compound->getNumChildShapes();
        if (childIndex < 0 || childIndex >= n) {
            if (n != 1) return nullptr;
            childIndex = 0;
        }
        return static_cast<ColliderRec*>(compound->getChildShape(childIndex)->getUserPointer());
    }
    return static_cast<ColliderRec*>(shape->getUserPointer());
}

// Moves the collider's pairs from touching to endedEarly, so the next collectAndDeliver reports
// one Exit for each and does not find them again as old pairs. If such a pair still touches then,
// its Exit is followed by a new Enter.
void Impl::endContactsOf(ColliderRec& c) {
    for (auto it = touching.begin(); it != touching.end();) {
        if (it->first.a == c.serial || it->first.b == c.serial) {
            it->second.points.clear();
            endedEarly.push_back(std::move(it->second));
            it = touching.erase(it);
        } else {
            ++it;
        }
    }
}

void Impl::collectAndDeliver() {
    // Ordered by key like touching, which the merge below relies on.
    std::map<PairKey, Touch> now;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (!points) continue;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            ColliderRec* c0 = resolve(m->getBody0(), pt.m_index0);
            ColliderRec* c1 = resolve(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1 || c0->impl != this || c1->impl != this) continue;
            const bool trigger = c0->trigger || c1->trigger;
            // Bullet can keep points whose surfaces are still apart. At a distance of 0.005 a
            // solid pair touches, but a trigger pair does not, as it needs 0 or less.
            if (pt.getDistance() > (trigger ? 0.0f : kSolidTouch)) continue;
            if (!allowed(*c0, *c1)) continue;
            // The lower serial is always a, whichever body Bullet lists first: serials 7 and 3
            // give the key {3, 7}. Without this a pair could change key between steps and report a
            // false exit and enter.
            const bool firstIsA = c0->serial < c1->serial;
            ColliderRec* a = firstIsA ? c0 : c1;
            ColliderRec* b = firstIsA ? c1 : c0;
            // Creates an empty entry on first sight, recognised by its null a. Further points of
            // the pair, even from another manifold, join the same entry.
            Touch& t = now[PairKey{a->serial, b->serial}];
            if (!t.a) {
                t.a = held(a->collider);
                t.b = held(b->collider);
                t.objectA = a->collider->gameObject().shared_from_this();
                t.objectB = b->collider->gameObject().shared_from_this();
                t.trigger = trigger;
                t.points.reserve(points);
            }
            ContactPoint cp;
            cp.point = (toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB())) * 0.5f;
            // Bullet's normal points from body 1 toward body 0; ours from b toward a.
            cp.normal = toGlm(pt.m_normalWorldOnB) * (firstIsA ? 1.0f : -1.0f);
            cp.separation = pt.getDistance();
            cp.thisCollider = a->collider;
            cp.otherCollider = b->collider;
            t.points.push_back(cp);
        }
    }

    // Exits of colliders switched off since the last step first, then every pair in serial order.
    std::vector<std::pair<Kind, Touch>> events;
    events.reserve(endedEarly.size() + touching.size() + now.size());
    for (Touch& t : endedEarly) events.emplace_back(Kind::Exit, std::move(t));
    // Emptied before any handler runs, so contacts ended during delivery wait here for the next
    // call.
    endedEarly.clear();
    auto old = touching.begin();
    auto cur = now.begin();
    // Walks both sorted maps together: a key only in the old one is an Exit, only in the new one
    // an Enter, in both a Stay. Old {1,2}, {5,6} against new {1,2}, {3,4} gives Stay {1,2}, Enter
    // {3,4}, Exit {5,6}.
    while (old != touching.end() || cur != now.end()) {
        if (cur == now.end() || (old != touching.end() && old->first < cur->first)) {
            old->second.points.clear();
            events.emplace_back(Kind::Exit, std::move(old->second));
            ++old;
        } else if (old == touching.end() || cur->first < old->first) {
            // Copied, not moved, since now becomes touching below and must keep its entries whole.
            events.emplace_back(Kind::Enter, cur->second);
            ++cur;
        } else {
            if (old->second.trigger != cur->second.trigger) {  // a trigger turned solid, or back
                old->second.points.clear();
                events.emplace_back(Kind::Exit, std::move(old->second));
                events.emplace_back(Kind::Enter, cur->second);
            } else if (!cur->second.trigger && (heard(*cur->second.a) || heard(*cur->second.b))) {
                events.emplace_back(Kind::Stay, cur->second);  // (triggers tell of no stay)
            }
            ++old;
            ++cur;
        }
    }
    // Replaced before delivery, so a handler that leads to endContactsOf changes the new set while
    // the loop below runs over its own local list.
    touching = std::move(now);
    for (const auto& [kind, touch] : events)
        if (heard(*touch.a) || heard(*touch.b)) deliver(engine, kind, touch);
}

}  // namespace engine::physics_detail
