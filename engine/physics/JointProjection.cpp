// Joint projection, after each step: a joint whose anchors came further apart than its
// projectionDistance moves its own body so they meet, and takes away the anchors' speed apart so
// the next step does not carry the body off again. Joints hanging from a body that another
// projection moves go after that one, so a chain is straightened from its held end.
#include <algorithm>
#include <unordered_map>

#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/Impl.h"

namespace engine::physics_detail {

namespace {

bool projects(const JointRec& j) { return j.joint->projectionDistance() > 0 && !j.own->kinematicApplied; }

// Hops from the joint's connected body to a body that no projection moves.
int rankOf(const JointRec& j, const std::unordered_map<const BodyRec*, const JointRec*>& movedBy, int limit) {
    int rank = 0;
    for (const JointRec* at = &j; at->connected && rank < limit; ++rank) {
        const auto it = movedBy.find(at->connected);
        if (it == movedBy.end()) break;
        at = it->second;
    }
    return rank;
}

void project(JointRec& j) {
    btRigidBody& own = *j.own->rb;
    btTransform pose = own.getWorldTransform();
    const btVector3 ro = pose.getBasis() * j.pivotOwn;
    btVector3 target = j.pivotConnected;
    btVector3 rc(0, 0, 0);
    btVector3 anchorSpeed(0, 0, 0);
    if (j.connected) {
        const btRigidBody& other = *j.connected->rb;
        rc = other.getWorldTransform().getBasis() * j.pivotConnected;
        target = other.getWorldTransform().getOrigin() + rc;
        anchorSpeed = other.getLinearVelocity() + other.getAngularVelocity().cross(rc);
    }
    const btVector3 apart = (target - (pose.getOrigin() + ro)) * own.getLinearFactor();
    if (apart.length() <= j.joint->projectionDistance()) return;
    pose.setOrigin(pose.getOrigin() + apart);
    own.setWorldTransform(pose);
    own.setInterpolationWorldTransform(pose);
    const btVector3 ownAnchorSpeed = own.getLinearVelocity() + own.getAngularVelocity().cross(ro);
    const btVector3 dir = apart.normalized();
    const btScalar opening = (anchorSpeed - ownAnchorSpeed).dot(dir);  // how fast the gap was growing
    own.setLinearVelocity(own.getLinearVelocity() + dir * opening * own.getLinearFactor());
}

}  // namespace

void Impl::projectJoints() {
    std::vector<JointRec*> list;
    std::unordered_map<const BodyRec*, const JointRec*> movedBy;
    for (auto& j : joints) {
        if (!projects(*j)) continue;
        list.push_back(j.get());
        movedBy.emplace(j->own, j.get());
    }
    if (list.empty()) return;
    const int limit = static_cast<int>(list.size());
    std::vector<std::pair<int, JointRec*>> ordered;
    ordered.reserve(list.size());
    for (JointRec* j : list) ordered.emplace_back(rankOf(*j, movedBy, limit), j);
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [rank, j] : ordered) project(*j);
}

}  // namespace engine::physics_detail
