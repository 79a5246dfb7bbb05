#pragma once
// Inside the physics layer only: Bullet's dynamic-tree broadphase with leaner walks down its two
// trees, for the pairs of a body that left its fattened bounds, for box queries and for rays and
// sweeps. Bullet walks a tree against the body's leaf as a tree against a tree (a stack of node
// pairs), and keeps every node it reaches on a stack before testing it; these walks test a node's
// children as they reach it and go straight on into the one Bullet would take next, meeting the
// same leaves in the same order, so every pair is found, filtered and counted, and every hit
// offered, as before.
#include <btBulletCollisionCommon.h>

#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::physics_detail {

// A ray, or a box swept along it, against the boxes of the tree's nodes: for every box the answer
// of Bullet's ray walk (btRayAabb2 on the node's box grown by the swept box, between 0 and
// `lambdaMax`), for every input, NaN and infinities included, with one branch where Bullet's test
// takes up to six.
class RayCrossing {
public:
    RayCrossing(const btVector3& from, const btVector3& directionInverse, const unsigned signs[3], btScalar lambdaMax,
                const btVector3& aabbMin, const btVector3& aabbMax);
    bool operator()(const btDbvtVolume& box) const;

private:
#if defined(__SSE2__)
    __m128 from_, inverse_, negative_, aabbMin_, aabbMax_, lambdaMax_;
#else
    btVector3 from_, inverse_, aabbMin_, aabbMax_;
    unsigned signs_[3];
    btScalar lambdaMax_;
#endif
};

class Broadphase : public btDbvtBroadphase {
public:
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin, const btVector3& aabbMax) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;

private:
    // Offers the pair cache every leaf of `tree` whose box overlaps the proxy's leaf.
    void pairsWith(const btDbvt& tree, btDbvtProxy& proxy);
    // Offers `callback` every leaf of `tree` whose box, grown by the cast shape's, the ray crosses.
    void rayWalk(const btDbvt& tree, const btVector3& rayFrom, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin, const btVector3& aabbMax);
    // Walks down from `root` into every node `enters` lets in, calling `visit` on each leaf reached.
    // Walks do not nest: they share the one stack.
    template <class Enters, class Visit>
    void walk(const btDbvtNode* root, Enters enters, Visit visit);
    std::vector<const btDbvtNode*> stack_;
};

}  // namespace engine::physics_detail
