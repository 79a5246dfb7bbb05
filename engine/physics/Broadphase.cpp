// The broadphase's update of a moved body, its box query and its ray test, as Bullet's own
// (btDbvtBroadphase's setAabb, aabbTest and rayTest) do them step for step, with leaner walks down
// the trees.
// Altered from Bullet Physics' btDbvtBroadphase.cpp (by Nathanael Presson): this is not the
// original code; the walks are rewritten. Its notice:
/*
Bullet Continuous Collision Detection and Physics Library
Copyright (c) 2003-2009 Erwin Coumans  http://bulletphysics.org

This software is provided 'as-is', without any express or implied warranty.
In no event will the authors be held liable for any damages arising from the use of this software.
Permission is granted to anyone to use this software for any purpose,
including commercial applications, and to alter it and redistribute it freely,
subject to the following restrictions:

1. The origin of this software must not be misrepresented; you must not claim that you wrote the original software. If you use this software in a product, an acknowledgment in the product documentation would be appreciated but is not required.
2. Altered source versions must be plainly marked as such, and must not be misrepresented as being the original software.
3. This notice may not be removed or altered from any source distribution.
*/
#include "engine/physics/detail/Broadphase.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>

namespace engine::physics_detail {

namespace {

void listAppend(btDbvtProxy* item, btDbvtProxy*& list) {
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) list->links[0] = item;
    list = item;
}

void listRemove(btDbvtProxy* item, btDbvtProxy*& list) {
    if (item->links[0]) item->links[0]->links[1] = item->links[1];
    else list = item->links[1];
    if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

// Bullet's test of two boxes for overlap, with one branch where Bullet's takes up to six: the walks
// below go where it leads, and a guess wrong at each of six branches costs more than the test.
bool overlap(const btDbvtVolume& a, const btDbvtVolume& b) {
#if defined(__SSE2__)
    const __m128 low = _mm_cmple_ps(_mm_loadu_ps(a.Mins().m_floats), _mm_loadu_ps(b.Maxs().m_floats));
    const __m128 high = _mm_cmpge_ps(_mm_loadu_ps(a.Maxs().m_floats), _mm_loadu_ps(b.Mins().m_floats));
    return (_mm_movemask_ps(_mm_and_ps(low, high)) & 7) == 7;
#else
    return Intersect(a, b);
#endif
}

}  // namespace

void Broadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher*) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    ATTRIBUTE_ALIGNED16(btDbvtVolume) aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
    bool docollide = false;
    if (proxy->stage == STAGECOUNT) {  // from the fixed set to the moving one
        m_sets[1].remove(proxy->leaf);
        proxy->leaf = m_sets[0].insert(aabb, proxy);
        docollide = true;
    } else {
        ++m_updates_call;
        if (Intersect(proxy->leaf->volume, aabb)) {  // moving
            const btVector3 delta = aabbMin - proxy->m_aabbMin;
            btVector3 velocity(((proxy->m_aabbMax - proxy->m_aabbMin) / 2) * m_prediction);
            if (delta[0] < 0) velocity[0] = -velocity[0];
            if (delta[1] < 0) velocity[1] = -velocity[1];
            if (delta[2] < 0) velocity[2] = -velocity[2];
            if (m_sets[0].update(proxy->leaf, aabb, velocity, gDbvtMargin)) {
                ++m_updates_done;
                docollide = true;
            }
        } else {  // jumped
            m_sets[0].update(proxy->leaf, aabb);
            ++m_updates_done;
            docollide = true;
        }
    }
    listRemove(proxy, m_stageRoots[proxy->stage]);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    proxy->stage = m_stageCurrent;
    listAppend(proxy, m_stageRoots[m_stageCurrent]);
    if (docollide) {
        m_needcleanup = true;
        if (!m_deferedcollide) {
            pairsWith(m_sets[1], *proxy);
            pairsWith(m_sets[0], *proxy);
        }
    }
}

// Bullet's walk keeps a stack of node pairs and takes the last pushed first: the second child
// before the first. This one tests a node's children as it reaches it, goes on into the second
// when it is entered and keeps the first for later: the same leaves in the same order.
template <class Enters, class Visit>
void Broadphase::walk(const btDbvtNode* n, Enters enters, Visit visit) {
    if (!n || !enters(n)) return;
    stack_.clear();
    for (;;) {
        if (n->isinternal()) {
            const btDbvtNode* first = n->childs[0];
            const btDbvtNode* second = n->childs[1];
            const bool inFirst = enters(first);
            if (enters(second)) {
                if (inFirst) stack_.push_back(first);
                n = second;
                continue;
            }
            if (inFirst) {
                n = first;
                continue;
            }
        } else {
            visit(n);
        }
        if (stack_.empty()) return;
        n = stack_.back();
        stack_.pop_back();
    }
}

void Broadphase::pairsWith(const btDbvt& tree, btDbvtProxy& proxy) {
    const btDbvtNode* leaf = proxy.leaf;
    if (!leaf) return;
    ATTRIBUTE_ALIGNED16(const btDbvtVolume) box = leaf->volume;
    walk(tree.m_root, [&](const btDbvtNode* node) { return node != leaf && overlap(node->volume, box); },
         [&](const btDbvtNode* node) {
             m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(node->data), &proxy);
             ++m_newpairs;
         });
}

void Broadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    ATTRIBUTE_ALIGNED16(const btDbvtVolume) box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (const btDbvt& tree : m_sets)
        walk(tree.m_root, [&](const btDbvtNode* node) { return overlap(node->volume, box); },
             [&](const btDbvtNode* node) { callback.process(static_cast<btDbvtProxy*>(node->data)); });
}

void Broadphase::rayTest(const btVector3& rayFrom, const btVector3&, btBroadphaseRayCallback& callback,
                         const btVector3& aabbMin, const btVector3& aabbMax) {
    rayWalk(m_sets[0], rayFrom, callback, aabbMin, aabbMax);
    rayWalk(m_sets[1], rayFrom, callback, aabbMin, aabbMax);
}

void Broadphase::rayWalk(const btDbvt& tree, const btVector3& rayFrom, btBroadphaseRayCallback& callback,
                         const btVector3& aabbMin, const btVector3& aabbMax) {
    // As far as the ray goes, read once for this whole tree.
    const RayCrossing crosses(rayFrom, callback.m_rayDirectionInverse, callback.m_signs, callback.m_lambda_max,
                              aabbMin, aabbMax);
    walk(tree.m_root, [&](const btDbvtNode* node) { return crosses(node->volume); },
         [&](const btDbvtNode* node) { callback.process(static_cast<btDbvtProxy*>(node->data)); });
}

#if defined(__SSE2__)

RayCrossing::RayCrossing(const btVector3& from, const btVector3& directionInverse, const unsigned signs[3],
                         btScalar lambdaMax, const btVector3& aabbMin, const btVector3& aabbMax)
    : from_(_mm_loadu_ps(from.m_floats)),
      inverse_(_mm_loadu_ps(directionInverse.m_floats)),
      negative_(_mm_castsi128_ps(_mm_set_epi32(0, signs[2] ? -1 : 0, signs[1] ? -1 : 0, signs[0] ? -1 : 0))),
      aabbMin_(_mm_loadu_ps(aabbMin.m_floats)),
      aabbMax_(_mm_loadu_ps(aabbMax.m_floats)),
      lambdaMax_(_mm_set1_ps(lambdaMax)) {}

// btRayAabb2's steps, three axes at once: where along the ray each slab of the grown box begins
// and ends (the same roundings), then its comparisons and narrowings in its order, with its
// ternaries as the processor's max and min (which keep the second operand when either is NaN,
// as a comparison that fails does). Its early returns give false, so all of it is worked out and
// the answers are put together at the end.
bool RayCrossing::operator()(const btDbvtVolume& box) const {
    const __m128 low = _mm_sub_ps(_mm_loadu_ps(box.Mins().m_floats), aabbMax_);   // bounds[0]
    const __m128 high = _mm_sub_ps(_mm_loadu_ps(box.Maxs().m_floats), aabbMin_);  // bounds[1]
    const __m128 atLow = _mm_mul_ps(_mm_sub_ps(low, from_), inverse_);
    const __m128 atHigh = _mm_mul_ps(_mm_sub_ps(high, from_), inverse_);
    // Entry and exit of each slab: bounds[sign] and bounds[1 - sign].
    const __m128 swap = _mm_and_ps(_mm_xor_ps(atLow, atHigh), negative_);
    const __m128 entry = _mm_xor_ps(atLow, swap);  // x: tmin, y: tymin, z: tzmin
    const __m128 exit = _mm_xor_ps(atHigh, swap);  // x: tmax, y: tymax, z: tzmax
    const __m128 entryYX = _mm_shuffle_ps(entry, entry, _MM_SHUFFLE(3, 2, 0, 1));
    const __m128 exitYX = _mm_shuffle_ps(exit, exit, _MM_SHUFFLE(3, 2, 0, 1));
    const __m128 entryZ = _mm_shuffle_ps(entry, entry, _MM_SHUFFLE(2, 2, 2, 2));
    const __m128 exitZ = _mm_shuffle_ps(exit, exit, _MM_SHUFFLE(2, 2, 2, 2));
    const __m128 missXY = _mm_cmpgt_ps(entry, exitYX);        // tmin > tymax, tymin > tmax
    const __m128 tmin = _mm_max_ps(entryYX, entry);           // tymin > tmin ? tymin : tmin
    const __m128 tmax = _mm_min_ps(exitYX, exit);             // tymax < tmax ? tymax : tmax
    const __m128 missZ = _mm_or_ps(_mm_cmpgt_ps(tmin, exitZ), _mm_cmpgt_ps(entryZ, tmax));
    const __m128 tminZ = _mm_max_ps(entryZ, tmin);            // tzmin > tmin ? tzmin : tmin
    const __m128 tmaxZ = _mm_min_ps(exitZ, tmax);             // tzmax < tmax ? tzmax : tmax
    const __m128 within = _mm_and_ps(_mm_cmplt_ps(tminZ, lambdaMax_), _mm_cmpgt_ps(tmaxZ, _mm_setzero_ps()));
    // Lanes 0 and 1 of missXY; lane 0 of the rest.
    const int miss = (_mm_movemask_ps(missXY) & 3) | ((_mm_movemask_ps(_mm_andnot_ps(missZ, within)) & 1) ^ 1);
    return miss == 0;
}

#else

RayCrossing::RayCrossing(const btVector3& from, const btVector3& directionInverse, const unsigned signs[3],
                         btScalar lambdaMax, const btVector3& aabbMin, const btVector3& aabbMax)
    : from_(from), inverse_(directionInverse), aabbMin_(aabbMin), aabbMax_(aabbMax),
      signs_{signs[0], signs[1], signs[2]}, lambdaMax_(lambdaMax) {}

bool RayCrossing::operator()(const btDbvtVolume& box) const {
    const btVector3 bounds[2] = {box.Mins() - aabbMax_, box.Maxs() - aabbMin_};
    btScalar tmin = 1.f;
    return btRayAabb2(from_, inverse_, signs_, bounds, tmin, 0.f, lambdaMax_);
}

#endif

}  // namespace engine::physics_detail
