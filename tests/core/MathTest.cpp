// Rotations in the world's conventions.
#include <gtest/gtest.h>

#include "engine/core/Math.h"

using namespace engine;

// Pins down the rotation conventions in degrees: angles read back from 0 up to but not including
// 360, +z turns +x towards +y, and +y turns +z towards +x.
TEST(Math, EulerAnglesRoundTripIntoZeroTo360) {
    struct Case { glm::vec3 in, out; };
    for (Case c : {Case{{0, 0, 30}, {0, 0, 30}}, Case{{0, 0, -30}, {0, 0, 330}}, Case{{10, 20, 30}, {10, 20, 30}},
                   Case{{-10, 200, 0}, {350, 200, 0}}, Case{{0, 0, 360}, {0, 0, 0}}}) {
        const glm::vec3 e = toEuler(fromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            // Measures the gap on the circle: 359.9999 read where 0 is expected leaves a remainder
            // of 359.9999, and the smaller of that and 0.0001 is compared.
            const float diff = std::fmod(std::abs(e[i] - c.out[i]), 360.0f);
            EXPECT_LT(std::min(diff, 360 - diff), 1e-3) << "axis " << i << " of " << c.in.x << "," << c.in.y << "," << c.in.z;
            EXPECT_GE(e[i], 0);
            EXPECT_LT(e[i], 360);
        }
    }
}

TEST(Math, PositiveTurnAboutZRaisesTheNose) {
    const glm::vec3 nose = fromEuler(0, 0, 90) * glm::vec3(1, 0, 0);
    EXPECT_NEAR(nose.y, 1, 1e-6);
    const glm::vec3 forward = fromEuler(0, 90, 0) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1, 1e-6) << "a quarter turn about y takes forward to the right";
}

TEST(Math, EasingClampsItsFactor) {
    EXPECT_FLOAT_EQ(lerp(2, 4, 0.5f), 3);
    EXPECT_FLOAT_EQ(lerp(2, 4, 7), 4);
    EXPECT_FLOAT_EQ(lerp(2, 4, -1), 2);
    // 10 and 350 are 20 degrees apart through 0, so halfway is 0, where averaging the numbers
    // would give 180.
    const glm::quat a = fromEuler(0, 0, 10), b = fromEuler(0, 0, 350);
    EXPECT_NEAR(toEuler(blend(a, b, 0.5f)).z, 0, 1e-3) << "blends the short way round";
}
