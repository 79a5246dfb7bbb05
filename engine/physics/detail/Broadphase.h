#pragma once
// Inside the physics layer only: Bullet's dynamic-tree broadphase with leaner walks down its two
// trees, for the pairs of a body that left its fattened bounds and for rays and sweeps. Bullet
// walks a tree against the body's leaf as a tree against a tree (a stack of node pairs), and keeps
// every node it reaches on a stack before testing it; these walks test a node's children as they
// reach it and go straight on into the one Bullet would take next, meeting the same leaves in the
// same order, so every pair is found, filtered and counted, and every hit offered, as before.
#include <btBulletCollisionCommon.h>

#include <vector>

namespace engine::physics_detail {

class Broadphase : public btDbvtBroadphase {
public:
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin, const btVector3& aabbMax) override;

private:
    // Offers the pair cache every leaf of `tree` whose box overlaps the proxy's leaf.
    void pairsWith(const btDbvt& tree, btDbvtProxy& proxy);
    // Offers `callback` every leaf of `tree` whose box, grown by the cast shape's, the ray crosses.
    void rayWalk(const btDbvt& tree, const btVector3& rayFrom, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin, const btVector3& aabbMax);
    // Walks down from `root` into every node `enters` lets in, calling `visit` on each leaf reached.
    template <class Enters, class Visit>
    void walk(const btDbvtNode* root, Enters enters, Visit visit);
    std::vector<const btDbvtNode*> stack_;
};

}  // namespace engine::physics_detail
