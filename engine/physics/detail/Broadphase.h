#pragma once
// Inside the physics layer only: Bullet's dynamic-tree broadphase with a leaner search for the
// pairs of a body that left its fattened bounds. Bullet walks each tree against the body's leaf as
// a tree against a tree (a stack of node pairs); this walks it as a tree against one box, meeting
// the same leaves in the same order, so every pair is found, filtered and counted as before.
#include <btBulletCollisionCommon.h>

#include <vector>

namespace engine::physics_detail {

class Broadphase : public btDbvtBroadphase {
public:
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;

private:
    // Offers the pair cache every leaf of `tree` whose box overlaps the proxy's leaf.
    void pairsWith(const btDbvt& tree, btDbvtProxy& proxy);
    std::vector<const btDbvtNode*> stack_;
};

}  // namespace engine::physics_detail
