// What the solid statics hide of a backdrop: the columns made of each shape, and the cut below
// which nothing of a box can be seen, checked against rays cast one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Occluders.h"

namespace engine::render {
namespace {

ShapeDesc shape(const std::string& name, glm::vec3 size, std::vector<float> profile = {}) {
    ShapeDesc d;
    d.shape = name;
    d.size = size;
    d.profile = std::move(profile);
    return d;
}

glm::mat4 at(glm::vec3 p) { return glm::translate(glm::mat4(1), p); }

TEST(Occluders, ColumnsOfEachShape) {
    // A box: one column, its own extent.
    auto box = occluderOf(shape("box", {900, 0.1f, 80}), at({200, -2.05f, 40}));
    ASSERT_TRUE(box);
    EXPECT_FLOAT_EQ(box->z0, 0);
    EXPECT_FLOAT_EQ(box->z1, 80);
    ASSERT_EQ(box->columns.size(), 1u);
    EXPECT_FLOAT_EQ(box->columns[0].x0, -250);
    EXPECT_FLOAT_EQ(box->columns[0].x1, 650);
    EXPECT_FLOAT_EQ(box->columns[0].low, -2.1f);
    EXPECT_FLOAT_EQ(box->columns[0].high, -2.0f);

    // A strip: over each segment, from its higher end's underside up to its lower end's top.
    auto strip = occluderOf(shape("strip", {1, 400, 4}, {0, 10, 6, 4, 12, 7}), at({0, 0, 60}));
    ASSERT_TRUE(strip);
    EXPECT_FLOAT_EQ(strip->z0, 58);
    EXPECT_FLOAT_EQ(strip->z1, 62);
    ASSERT_EQ(strip->columns.size(), 2u);
    EXPECT_FLOAT_EQ(strip->columns[0].low, 10 - 400.0f);
    EXPECT_FLOAT_EQ(strip->columns[0].high, 4);
    EXPECT_FLOAT_EQ(strip->columns[1].x0, 6);
    EXPECT_FLOAT_EQ(strip->columns[1].low, 7 - 400.0f);
    EXPECT_FLOAT_EQ(strip->columns[1].high, 4);

    // A flat band: straight down by its thickness.
    auto band = occluderOf(shape("band", {1, 30, 12}, {0, 1, 20, 1, 50, 1}), at({0, 0, 3}));
    ASSERT_TRUE(band);
    float x = 0;
    for (const OccluderColumn& c : band->columns) {
        EXPECT_FLOAT_EQ(c.x0, x);
        EXPECT_FLOAT_EQ(c.low, -29);
        EXPECT_FLOAT_EQ(c.high, 1);
        x = c.x1;
    }
    EXPECT_FLOAT_EQ(x, 50);

    // What has no columns: a turned or mirrored placement, a closed band (a loop), a band whose
    // underside doubles back over a crest tighter than its thickness, a shape that is not solid.
    const glm::mat4 turned = glm::rotate(glm::mat4(1), 0.3f, glm::vec3(0, 0, 1));
    EXPECT_FALSE(occluderOf(shape("box", {4, 4, 4}), turned));
    EXPECT_FALSE(occluderOf(shape("box", {4, 4, 4}), glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1))));
    EXPECT_FALSE(occluderOf(shape("band", {1, 1, 4}, {0, 0, 4, 0, 4, 4, 0, 4, 0, 0}), glm::mat4(1)));
    std::vector<float> crest;  // radius 5 over the top, left to right
    for (int a = 150; a >= 30; a -= 10)
        crest.push_back(10 + 5 * std::cos(glm::radians(static_cast<float>(a)))),
            crest.push_back(5 * std::sin(glm::radians(static_cast<float>(a))));
    EXPECT_FALSE(occluderOf(shape("band", {1, 30, 4}, crest), glm::mat4(1)));
    EXPECT_TRUE(occluderOf(shape("band", {1, 2, 4}, crest), glm::mat4(1)));  // thinner than the crest's radius
    // A sharp peak whose underside still runs along +x, but whose quads fold over it.
    EXPECT_FALSE(occluderOf(shape("band", {1, 2.7876f, 4}, {0, 0, 1.4411f, 2.6807f, 4.6842f, 8.1612f, 6.72f, 1.0463f}),
                            glm::mat4(1)));
    EXPECT_FALSE(occluderOf(shape("sphere", {2, 2, 2}), glm::mat4(1)));
}

// Every point of a band's columns lies inside one of its segments' quads (what its front wall
// draws), on paths that slope and bend as a track does.
TEST(Occluders, BandColumnsLieWithinTheBand) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0, 1);
    int made = 0;
    for (int trial = 0; trial < 40; ++trial) {
        std::vector<glm::vec2> path{{0, 0}};
        float heading = 0;
        for (int i = 0; i < 30; ++i) {
            heading = std::clamp(heading + (unit(random) - 0.5f) * 0.1f, -0.5f, 0.5f);
            path.push_back(path.back() + (1 + 6 * unit(random)) * glm::vec2(std::cos(heading), std::sin(heading)));
        }
        const float thickness = 1 + 30 * unit(random);
        std::vector<float> profile;
        for (const glm::vec2& p : path) profile.push_back(p.x), profile.push_back(p.y);
        const auto o = occluderOf(shape("band", {1, thickness, 4}, profile), glm::mat4(1));
        if (!o) continue;
        ++made;
        const std::vector<glm::vec2> under = bandUnderside(path, thickness);
        auto inside = [&](glm::vec2 p) {
            for (std::size_t i = 0; i + 1 < path.size(); ++i) {
                const glm::vec2 q[4] = {path[i], path[i + 1], under[i + 1], under[i]};
                bool in = true;
                for (int k = 0; k < 4 && in; ++k) {
                    const glm::vec2 e = q[(k + 1) % 4] - q[k], d = p - q[k];
                    in = e.x * d.y - e.y * d.x <= 1e-3f;  // on the right of each edge: inside the clockwise quad
                }
                if (in) return true;
            }
            return false;
        };
        for (const OccluderColumn& c : o->columns)
            for (int s = 0; s < 20; ++s) {
                const glm::vec2 p(c.x0 + (c.x1 - c.x0) * unit(random), c.low + (c.high - c.low) * unit(random));
                ASSERT_TRUE(inside(p)) << "trial " << trial << " point " << p.x << ", " << p.y;
            }
    }
    EXPECT_GT(made, 20) << made;  // most of the paths make bands with columns to check
}

glm::mat4 viewProj(glm::vec3 eye, glm::quat turn, float fov = 60, float aspect = 16.0f / 9) {
    const glm::vec3 forward = turn * glm::vec3(0, 0, 1), up = turn * glm::vec3(0, 1, 0);
    return glm::perspectiveLH_NO(glm::radians(fov), aspect, 0.3f, 1000.0f) * glm::lookAtLH(eye, eye + forward, up);
}

float cutSlope(float slope) { return std::tan(std::atan(slope) - 0.002f); }

TEST(Occluders, TheCutFollowsWhatHidesTheBox) {
    const glm::vec3 eye(0, 5, 0);
    const float viewBottom = -std::tan(glm::radians(30.0f));
    struct Case {
        const char* what;
        std::vector<std::pair<glm::vec3, glm::vec3>> boxes;  // centre and size
        glm::vec3 eye;
        std::optional<float> slope;  // of the cut, before its margin
        glm::vec3 low{-20, -400, 50}, high{20, 20, 54};  // the box cut
    };
    const Case cases[] = {
        // A wall in front, across the whole view: the cut runs over its top back edge.
        {"wall", {{{0, -50, 11}, {2000, 100, 2}}}, eye, (0 - 5) / 12.0f},
        // The same wall starting at x = 5: rays to the box pass beside it, only the view's bottom is sure.
        {"wall with an end in view", {{{1005, -50, 11}, {2000, 100, 2}}}, eye, viewBottom},
        // A floor up to the box, and a wall in front of the floor that rises above its front edge:
        // their slopes join up, and the cut runs along the floor's far edge.
        {"floor beyond a wall",
         {{{0, -2.05f, 35}, {2000, 0.1f, 30}}, {{0, -20, 11}, {2000, 42, 2}}},
         eye,
         (-2 - 5) / 50.0f},
        // The floor alone: rays that pass under its front edge, above the view's bottom, reach the box.
        {"floor alone", {{{0, -2.05f, 35}, {2000, 0.1f, 30}}}, eye, viewBottom},
        // Behind the box, or round the eye: nothing.
        {"wall behind the box", {{{0, -50, 60}, {2000, 100, 2}}}, eye, viewBottom},
        {"eye beyond the box's front", {{{0, -50, 11}, {2000, 100, 2}}}, glm::vec3(0, 5, 51), std::nullopt},
        // The backdrop the box is a stretch of hides nothing of it.
        {"the box's own backdrop", {{{0, -190, 52}, {4000, 420, 4}}}, eye, viewBottom},
        // A wide box: only the rays in view need the wall, which ends just outside the view.
        {"wall ending outside the view", {{{995, -50, 11}, {2020, 100, 2}}}, eye, (0 - 5) / 12.0f, {-2000, -400, 50},
         {2000, 20, 54}},
    };
    for (const Case& c : cases) {
        OccluderSet set;
        for (const auto& [centre, size] : c.boxes) set.add(*occluderOf(shape("box", size), at(centre)));
        const auto cut = set.hiddenBelow(c.eye, viewProj(c.eye, glm::quat(1, 0, 0, 0)), c.low, c.high);
        ASSERT_EQ(cut.has_value(), c.slope.has_value()) << c.what;
        if (!cut) continue;
        const float s = cutSlope(*c.slope);
        EXPECT_FLOAT_EQ(cut->x, 0) << c.what;
        EXPECT_FLOAT_EQ(cut->y, 1) << c.what;
        // The view's bottom comes from unprojecting its corners: a few ulps off.
        EXPECT_NEAR(cut->z, -s, 1e-5f) << c.what;
        EXPECT_NEAR(cut->w, s * c.eye.z - c.eye.y, 1e-4f) << c.what;
    }
}

// Random views (turned, tilted, rolled) of a tall box behind random boxes: every point of the box
// that the cut takes away and the view shows lies behind one of the boxes.
TEST(Occluders, WhatTheCutTakesIsHidden) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0, 1);
    auto between = [&](float a, float b) { return a + (b - a) * unit(random); };
    int checked = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const glm::vec3 eye(between(-20, 20), between(-5, 15), between(-15, -2));
        const glm::quat turn = glm::angleAxis(between(-0.8f, 0.8f), glm::vec3(0, 1, 0)) *
                               glm::angleAxis(between(-0.5f, 0.5f), glm::vec3(1, 0, 0)) *
                               glm::angleAxis(between(-0.6f, 0.6f), glm::vec3(0, 0, 1));
        const glm::mat4 vp = viewProj(eye, turn);
        OccluderSet set;
        std::vector<std::pair<glm::vec3, glm::vec3>> boxes;  // low, high
        const int count = 1 + static_cast<int>(unit(random) * 4);
        for (int i = 0; i < count; ++i) {
            const glm::vec3 size(between(20, 3000), between(0.1f, 60), between(0.1f, 60));
            const glm::vec3 centre(between(-300, 300), between(-40, 10), size.z / 2 + between(0, 40));
            set.add(*occluderOf(shape("box", size), at(centre)));
            boxes.push_back({centre - size / 2.0f, centre + size / 2.0f});
        }
        const glm::vec3 low(between(-200, 150), -400, between(30, 140));
        const glm::vec3 high(low.x + between(5, 60), between(-5, 40), low.z + 4);
        const auto cut = set.hiddenBelow(eye, vp, low, high);
        if (!cut) continue;
        auto hidden = [&](glm::vec3 p) {
            const glm::vec3 d = p - eye;
            for (const auto& [bl, bh] : boxes) {
                float t0 = 0, t1 = 1;
                for (int a = 0; a < 3; ++a) {
                    if (std::abs(d[a]) < 1e-12f) {
                        if (eye[a] < bl[a] || eye[a] > bh[a]) t0 = 2;
                        continue;
                    }
                    float ta = (bl[a] - eye[a]) / d[a], tb = (bh[a] - eye[a]) / d[a];
                    if (ta > tb) std::swap(ta, tb);
                    t0 = std::max(t0, ta), t1 = std::min(t1, tb);
                }
                if (t0 <= t1) return true;
            }
            return false;
        };
        for (int s = 0; s < 3000; ++s) {
            const glm::vec3 p(between(low.x, high.x), between(low.y, high.y), between(low.z, high.z));
            if (glm::dot(glm::vec3(*cut), p) + cut->w >= 0) continue;
            const glm::vec4 clip = vp * glm::vec4(p, 1);
            if (clip.w <= 0 || std::abs(clip.x) > clip.w || std::abs(clip.y) > clip.w || std::abs(clip.z) > clip.w) continue;
            ++checked;
            ASSERT_TRUE(hidden(p)) << "trial " << trial << " point " << p.x << ", " << p.y << ", " << p.z;
        }
    }
    EXPECT_GT(checked, 20000);  // the scenes do give cuts to check
}

}  // namespace
}  // namespace engine::render
