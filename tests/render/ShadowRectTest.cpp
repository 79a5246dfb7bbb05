// The part of the sun's square that its shadow map holds: what the casters cover, a texel to spare
// and the clear ring round it, in whole steps of 32 texels, never beyond the square; the light's
// view on a grid fixed in the world, and the part of it whose static depth is kept.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/mat3x3.hpp>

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

// A part of the light's grid keeps the grid's texels: a map of the whole square and a map of a part
// of it (or a bigger map round it, as the kept depth is) put a point on the same texel, at the same
// depth.
TEST(ShadowRect, APartOfTheSquareKeepsTheSquaresTexels) {
    const LightView light = fitLightView({0.3f, -0.8f, 0.5f}, {12, 3, 40}, 20, 1024);
    const ShadowRect whole{light.squareX, light.squareY, light.squareX + 1024, light.squareY + 1024};
    const ShadowRect part{whole.x0 + 256, whole.y0 + 512, whole.x0 + 320, whole.y0 + 544};
    const ShadowRect bigger = keptRect(whole, 1024);
    const glm::vec4 p = light.view * glm::vec4(8.0f, 5.5f, 38.0f, 1.0f);  // in the light's view
    const glm::vec4 w = lightProjection(light, whole) * p;
    for (const ShadowRect& r : {part, bigger}) {
        const glm::vec4 q = lightProjection(light, r) * p;
        EXPECT_FLOAT_EQ(w.z, q.z) << "the same depth";
        // Texel coordinates on the grid from each map's own 0..1 coordinates.
        EXPECT_NEAR((w.x * 0.5f + 0.5f) * 1024 + whole.x0, (q.x * 0.5f + 0.5f) * (r.x1 - r.x0) + r.x0, 2e-3f);
        EXPECT_NEAR((w.y * 0.5f + 0.5f) * 1024 + whole.y0, (q.y * 0.5f + 0.5f) * (r.y1 - r.y0) + r.y0, 2e-3f);
    }
    EXPECT_NEAR((w.x * 0.5f + 0.5f) * 1024 + whole.x0, p.x / light.texel, 2e-3f) << "texel 0 at the world's origin";
}

// The light's view follows the camera in whole texels across the light and in whole steps of an
// eighth of the square along it: a camera's small move keeps every texel's place and every depth's
// bits, so the kept depth of the static casters serves on.
TEST(ShadowRect, TheLightsViewMovesInWholeTexelsAndDepthSteps) {
    const glm::vec3 sun(0.66f, -0.64f, 0.38f);
    const LightView at = fitLightView(sun, {100, 2, 20}, 20, 1024);
    const LightView near = fitLightView(sun, {100.01f, 2, 20}, 20, 1024);
    EXPECT_EQ(at.view, near.view);
    EXPECT_FLOAT_EQ(at.texel, 40.0f / 1024);
    EXPECT_FLOAT_EQ(at.range, 160);
    // The square's corner: the centre's texel less half the square.
    const glm::vec3 c = glm::mat3(at.view) * glm::vec3(100, 2, 20);
    EXPECT_EQ(at.squareX, static_cast<int>(std::floor(c.x / at.texel)) - 512);
    EXPECT_EQ(at.squareY, static_cast<int>(std::floor(c.y / at.texel)) - 512);
    // The centre lies between 80 + 40 and that plus a step (5) from the plane depth is measured from.
    const float depth = (at.view * glm::vec4(100, 2, 20, 1)).z;
    EXPECT_GE(depth, 120.0f);
    EXPECT_LT(depth, 125.0f);
    for (float x = 100; x < 140; x += 0.5f) {
        const LightView moved = fitLightView(sun, {x, 2, 20}, 20, 1024);
        const float shift = (moved.view * glm::vec4(0, 0, 0, 1)).z - (at.view * glm::vec4(0, 0, 0, 1)).z;
        EXPECT_NEAR(std::fmod(std::abs(shift) + 0.001f, 5.0f), 0.001f, 0.002f) << "at x = " << x;
    }
}

// The kept part: the needed part and an eighth of the square more, on whole eighths of the grid
// (negative places too), so that it serves until the needed part has moved out of it.
TEST(ShadowRect, TheKeptPartHoldsTheNeededPartOnWholeEighths) {
    struct Case {
        ShadowRect needed, kept;
    };
    const Case cases[] = {
        {{0, 0, 1024, 1024}, {0, 0, 1152, 1152}},
        {{127, 300, 1151, 332}, {0, 256, 1152, 416}},
        {{-1, -129, 63, -97}, {-128, -256, 64, -96}},
    };
    for (const Case& c : cases) {
        const ShadowRect k = keptRect(c.needed, 1024);
        EXPECT_EQ(k, c.kept) << c.needed.x0 << "," << c.needed.y0;
        EXPECT_TRUE(k.x0 <= c.needed.x0 && k.y0 <= c.needed.y0 && k.x1 >= c.needed.x1 && k.y1 >= c.needed.y1);
    }
}

}  // namespace
}  // namespace engine::render
