// The broadphase's walks answer as Bullet's own: its test of a ray (or a box swept along it)
// against a node's box says what Bullet's btRayAabb2 says for every input, and a ray walk or a box
// query offers the same leaves in the same order as btDbvtBroadphase's rayTest and aabbTest do.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>
#include <LinearMath/btAabbUtil2.h>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/detail/Broadphase.h"

namespace tiltline_test {
namespace {

using engine::physics_detail::Broadphase;
using engine::physics_detail::RayCrossing;

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// What a ray walk is given: the ray's start, its direction's inverse and signs, how far it goes,
// and the swept box (about the ray) that every node's box is grown by.
struct Cast {
    btVector3 from{0, 0, 0};
    btVector3 inverse{0, 0, 0};
    unsigned signs[3] = {0, 0, 0};
    btScalar lambdaMax = 0;
    btVector3 sweptMin{0, 0, 0}, sweptMax{0, 0, 0};
};

// The ray from `from` to `to` as Bullet's ray and sweep callbacks set it up.
Cast castOf(const btVector3& from, const btVector3& to) {
    Cast c;
    c.from = from;
    btVector3 dir = to - from;
    dir /= dir.length();  // a ray of no length: NaN, as Bullet's normalising gives
    for (int i = 0; i < 3; ++i) {
        c.inverse[i] = dir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
        c.signs[i] = c.inverse[i] < 0.0;
    }
    c.lambdaMax = dir.dot(to - from);
    return c;
}

bool bullets(const Cast& c, const btDbvtVolume& box) {
    const btVector3 bounds[2] = {box.Mins() - c.sweptMax, box.Maxs() - c.sweptMin};
    btScalar tmin = 1.f;
    return btRayAabb2(c.from, c.inverse, c.signs, bounds, tmin, 0.f, c.lambdaMax);
}

bool ours(const Cast& c, const btDbvtVolume& box) {
    return RayCrossing(c.from, c.inverse, c.signs, c.lambdaMax, c.sweptMin, c.sweptMax)(box);
}

btDbvtVolume boxOf(const btVector3& lo, const btVector3& hi) { return btDbvtVolume::FromMM(lo, hi); }

TEST(RayCrossingTest, NamedCasesAnswerAsBulletsTest) {
    const btDbvtVolume unit = boxOf({0, 0, 0}, {1, 1, 1});
    struct Case {
        std::string what;
        Cast cast;
        btDbvtVolume box;
        bool crosses;
    };
    Cast zeroLength = castOf({0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f});
    Cast swept = castOf({-1, 2, 0.5f}, {2, 2, 0.5f});  // 1 above the box, sweeping a box a little over 1 high
    swept.sweptMin = {-0.5f, -1.01f, -0.5f};
    swept.sweptMax = {0.5f, 1, 0.5f};
    Cast sweptShort = swept;
    sweptShort.sweptMin = {-0.5f, -0.99f, -0.5f};
    const std::vector<Case> cases = {
        {"along x through the middle", castOf({-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}), unit, true},
        {"along -y through the middle", castOf({0.5f, 3, 0.5f}, {0.5f, -3, 0.5f}), unit, true},
        {"along x beside it", castOf({-1, 1.5f, 0.5f}, {2, 1.5f, 0.5f}), unit, false},
        {"along x on a face (counted out)", castOf({-1, 1, 0.5f}, {2, 1, 0.5f}), unit, false},
        {"along x on an edge (counted out)", castOf({-1, 1, 1}, {2, 1, 1}), unit, false},
        {"diagonal through two corners", castOf({-1, -1, -1}, {2, 2, 2}), unit, true},
        {"diagonal through one corner only", castOf({-1, 1, 0.5f}, {1, -1, 0.5f}), unit, true},
        {"diagonal past a corner", castOf({-1, 0.99f, 0.5f}, {0.99f, -1, 0.5f}), unit, false},
        {"starting inside", castOf({0.5f, 0.5f, 0.5f}, {0.6f, 0.5f, 0.5f}), unit, true},
        {"starting on the far face, going away", castOf({1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}), unit, false},
        {"ending on the near face", castOf({-1, 0.5f, 0.5f}, {0, 0.5f, 0.5f}), unit, false},
        {"ending just inside", castOf({-1, 0.5f, 0.5f}, {0.001f, 0.5f, 0.5f}), unit, true},
        {"stopping short", castOf({-2, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}), unit, false},
        {"pointing away", castOf({-1, 0.5f, 0.5f}, {-2, 0.5f, 0.5f}), unit, false},
        {"of no length, inside", zeroLength, unit, false},
        {"into a flat box", castOf({0.5f, 2, 0.5f}, {0.5f, -2, 0.5f}), boxOf({0, 0, 0}, {1, 0, 1}), true},
        {"along a flat box's plane (counted out)", castOf({-1, 0, 0.5f}, {2, 0, 0.5f}), boxOf({0, 0, 0}, {1, 0, 1}), false},
        {"into a box without end", castOf({0.5f, 2, 0.5f}, {0.5f, -2, 0.5f}), boxOf({-kInf, 0, 0}, {kInf, 1, 1}), true},
        {"into a box with NaN on the near side", castOf({-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}), boxOf({kNaN, 0, 0}, {1, 1, 1}), false},
        {"into a box with NaN on the far side", castOf({-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}), boxOf({0, 0, 0}, {kNaN, 1, 1}), false},
        {"into a box with NaN across the ray (passed over)", castOf({-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}), boxOf({0, kNaN, 0}, {1, 1, 1}), true},
        {"a swept box reaching into it", swept, unit, true},
        {"a swept box passing above", sweptShort, unit, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bullets(c.cast, c.box), c.crosses) << c.what << " (the case is not what it says)";
        EXPECT_EQ(ours(c.cast, c.box), c.crosses) << c.what;
    }
}

// Rays, swept boxes and node boxes made of values that meet at edges, corners and faces, with
// zeros of both signs, infinities, NaN, Bullet's stand-in for the inverse of a zero, and a value
// below the normal range, in every place.
TEST(RayCrossingTest, AnswersAsBulletsTestForHardValuesEverywhere) {
    const float pool[] = {-kInf, -2, -1, -0.5f, -0.0f, 0, 1e-40f, 0.5f, 1, 2, kInf, kNaN, BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(pool)) - 1);
    std::uniform_int_distribution<int> coin(0, 3);
    auto value = [&] { return pool[pick(random)]; };
    auto vector = [&] { return btVector3(value(), value(), value()); };
    int crossed = 0, missed = 0;
    for (int trial = 0; trial < 200000; ++trial) {
        Cast c;
        c.from = vector();
        c.inverse = vector();
        for (int i = 0; i < 3; ++i) c.signs[i] = c.inverse[i] < 0.0;
        c.lambdaMax = value();
        if (coin(random) == 0) {  // a swept box, usually about the ray
            c.sweptMin = vector();
            c.sweptMax = vector();
        }
        const btDbvtVolume box = boxOf(vector(), vector());
        const bool expected = bullets(c, box);
        (expected ? crossed : missed)++;
        ASSERT_EQ(ours(c, box), expected) << "trial " << trial;
    }
    EXPECT_GT(crossed, 1000);  // both answers are well represented
    EXPECT_GT(missed, 1000);
}

// Records every leaf a walk offers, in order.
struct Offered : btBroadphaseRayCallback {
    std::vector<int> ids;
    Offered() = default;
    explicit Offered(const Cast& c) {
        m_rayDirectionInverse = c.inverse;
        for (int i = 0; i < 3; ++i) m_signs[i] = c.signs[i];
        m_lambda_max = c.lambdaMax;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        ids.push_back(proxy->m_uniqueId);
        return true;
    }
};

// The same boxes, a third of them moving, in Bullet's broadphase and in ours, so that both hold
// the same two trees (the boxes left still go over to the tree of still ones after two rounds of
// the pair search).
class BroadphaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<btBroadphaseProxy*> moving[2];
        for (int i = 0; i < 300; ++i) {
            const btVector3 lo = somewhere();
            const btVector3 hi = lo + btVector3(size(random), size(random), size(random));
            for (int b = 0; b < 2; ++b) {
                btBroadphaseProxy* p = both[b]->createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, nullptr,
                                                            btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter, nullptr);
                proxies[b].push_back(p);
                if (i % 3 == 0) moving[b].push_back(p);
            }
        }
        for (int round = 0; round < 4; ++round) {
            for (std::size_t i = 0; i < moving[0].size(); ++i) {
                const btVector3 by(place(random) * 0.1f, place(random) * 0.1f, 0);
                for (int b = 0; b < 2; ++b) {
                    btBroadphaseProxy* p = moving[b][i];
                    both[b]->setAabb(p, p->m_aabbMin + by, p->m_aabbMax + by, nullptr);
                }
            }
            for (btBroadphaseInterface* b : both) b->calculateOverlappingPairs(nullptr);
        }
        ASSERT_GT(walked.m_sets[0].m_leaves, 0);  // both trees hold boxes
        ASSERT_GT(walked.m_sets[1].m_leaves, 0);
    }
    void TearDown() override {
        for (int b = 0; b < 2; ++b)
            for (btBroadphaseProxy* p : proxies[b]) both[b]->destroyProxy(p, nullptr);
    }
    btVector3 somewhere() { return {place(random), place(random) * 0.25f, place(random) * 0.1f}; }

    btDbvtBroadphase reference;
    Broadphase walked;
    btBroadphaseInterface* both[2] = {&reference, &walked};
    std::vector<btBroadphaseProxy*> proxies[2];
    std::mt19937 random{11};
    std::uniform_real_distribution<float> place{-20, 20}, size{0.1f, 3};
};

// Every ray and swept box meets the same leaves in the same order in both.
TEST_F(BroadphaseTest, RaysAndSweepsOfferTheLeavesBulletsWalkOffers) {
    std::size_t offered = 0;
    for (int ray = 0; ray < 400; ++ray) {
        const btVector3 from = somewhere();
        btVector3 to = from + btVector3(place(random), place(random), place(random) * 0.1f);
        if (ray % 4 == 1) to = btVector3(from.x(), to.y(), from.z());  // straight down or up
        if (ray % 4 == 2) to = btVector3(to.x(), from.y(), from.z());  // along x
        Cast c = castOf(from, to);
        if (ray % 2) {  // a swept box
            const btVector3 half(size(random), size(random), size(random));
            c.sweptMin = -half;
            c.sweptMax = half;
        }
        Offered byBullet(c), byOurs(c);
        reference.rayTest(from, to, byBullet, c.sweptMin, c.sweptMax);
        walked.rayTest(from, to, byOurs, c.sweptMin, c.sweptMax);
        ASSERT_EQ(byOurs.ids, byBullet.ids) << "ray " << ray;
        offered += byBullet.ids.size();
    }
    EXPECT_GT(offered, 2000u);  // the rays cross many boxes, in both trees
}

// Every box query meets the same leaves in the same order in both.
TEST_F(BroadphaseTest, BoxQueriesOfferTheLeavesBulletsWalkOffers) {
    std::size_t offered = 0;
    for (int query = 0; query < 400; ++query) {
        const btVector3 lo = somewhere();
        const btVector3 hi = lo + btVector3(size(random), size(random), size(random)) * 2;
        Offered byBullet, byOurs;
        reference.aabbTest(lo, hi, byBullet);
        walked.aabbTest(lo, hi, byOurs);
        ASSERT_EQ(byOurs.ids, byBullet.ids) << "query " << query;
        offered += byBullet.ids.size();
    }
    EXPECT_GT(offered, 1000u);
}

}  // namespace
}  // namespace tiltline_test
