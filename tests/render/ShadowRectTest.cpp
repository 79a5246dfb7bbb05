// The part of the sun's square that its shadow map holds: what the casters cover, a texel to spare
// and the clear ring round it, in whole steps of 32 texels, never beyond the square.
#include <gtest/gtest.h>

#include "engine/render/ShadowMap.h"

namespace engine::render {
namespace {

TEST(ShadowRect, CoversTheCastersWithATexelToSpareAndAClearRing) {
    struct Case {
        const char* what;
        glm::vec2 low, high;
        ShadowRect rect;
    };
    const Case cases[] = {
        // Texels 100.4..130.6: 99..132 with the spare texel, 98..133 with the ring, 35 wide: 64.
        {"a caster in the middle", {100.4f, 500}, {130.6f, 540}, {98, 498, 162, 562}},
        {"casters over the whole square", {-50, -50}, {1100, 1100}, {0, 0, 1024, 1024}},
        {"against the far edge: grown toward the near side", {1000, 10}, {1010, 20}, {992, 8, 1024, 40}},
        {"beyond the square: a small empty map at its edge", {2000, 2000}, {2100, 2100}, {992, 992, 1024, 1024}},
        {"nothing casts", {0, 0}, {0, 0}, {0, 0, 32, 32}},
    };
    for (const Case& c : cases) EXPECT_EQ(fitShadowRect(c.low, c.high, 1024), c.rect) << c.what;
}

// On the whole square the projection is the square's own, so a map of the whole square is drawn
// as it was before the map was fitted to its casters; a part of it keeps the square's texels.
TEST(ShadowRect, APartOfTheSquareKeepsTheSquaresTexels) {
    const glm::mat4 whole = lightProjection(20, 1024, {0, 0, 1024, 1024});
    const glm::mat4 part = lightProjection(20, 1024, {256, 512, 320, 544});
    const glm::vec4 p(-9.0f, 2.5f, 30.0f, 1.0f);  // in the light's view
    const glm::vec4 w = whole * p, q = part * p;
    EXPECT_FLOAT_EQ(w.z, q.z) << "the same depth";
    // Texel coordinates in the square from each map's own 0..1 coordinates.
    EXPECT_NEAR((w.x * 0.5f + 0.5f) * 1024, (q.x * 0.5f + 0.5f) * 64 + 256, 1e-3f);
    EXPECT_NEAR((w.y * 0.5f + 0.5f) * 1024, (q.y * 0.5f + 0.5f) * 32 + 512, 1e-3f);
    EXPECT_NEAR((w.x * 0.5f + 0.5f) * 1024, (-9.0f + 20) / 40 * 1024, 1e-3f);
}

}  // namespace
}  // namespace engine::render
