// The view volume test that skips drawing what a camera cannot see.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Frustum.h"

namespace engine::render {
namespace {

TEST(Frustum, KeepsWhatTouchesTheViewAndSkipsTheRest) {
    // A left-handed camera at the origin looking along +z, 90° vertical, square, 1..100.
    const glm::mat4 viewProj = glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, 1.0f, 100.0f) *
                               glm::lookAtLH(glm::vec3(0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    const Frustum f(viewProj);
    struct Case {
        glm::vec3 centre;
        float radius;
        bool mayShow;
    };
    const Case cases[] = {
        {{0, 0, 10}, 0.5f, true},      // straight ahead
        {{0, 0, -10}, 0.5f, false},    // behind
        {{0, 0, 150}, 1.0f, false},    // past the far plane
        {{0, 0, 101}, 2.0f, true},     // straddles the far plane
        {{15, 0, 10}, 1.0f, false},    // off to the right
        {{11, 0, 10}, 1.0f, true},     // pokes in from the right
        {{0, -15, 10}, 1.0f, false},   // below
        {{0, 0, 0.5f}, 1.0f, true},    // round the eye
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.mayContain(c.centre, c.radius), c.mayShow)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z << " r " << c.radius;
}

}  // namespace
}  // namespace engine::render
