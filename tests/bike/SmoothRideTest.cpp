// The gameplay bike at full throttle on the flat of the test track, drawn at the frame rates of
// common displays with the 0.02 s physics step: the body and the chase camera move on every frame,
// by steps that stay even from one frame to the next.
#include <cmath>

#include "tests/bike/BikeWorld.h"

namespace biketest {
namespace {

class SmoothRide : public ::testing::TestWithParam<int> {};

TEST_P(SmoothRide, TheBodyAndTheChaseCameraAdvanceEvenlyOnEveryFrame) {
    const int rate = GetParam();
    BikeWorld w;
    w.frameSeconds = 1.0f / static_cast<float>(rate);
    w.load();
    w.play("tests/bike/scripts/full_run.txt");
    const Transform& body = w.bike().body->transform();
    const Transform& camera = w.engine.world.findPath("Cameras/ChaseRig/BackCamera")->transform();
    w.runUntil(1.5);  // under way, at 8 units a second and gaining
    std::vector<float> bodyX{body.position().x}, cameraX{camera.position().x};
    while (bodyX.back() < 74 && bodyX.size() < 400) {  // the flat ends at 80 (23 units a second by then)
        w.frame();
        bodyX.push_back(body.position().x);
        cameraX.push_back(camera.position().x);
    }
    ASSERT_GE(bodyX.size(), 200u);
    for (const auto& [what, xs] : {std::pair{"body", &bodyX}, std::pair{"camera", &cameraX}}) {
        float worst = 0;
        for (std::size_t i = 2; i < xs->size(); ++i) {
            const float before = (*xs)[i - 1] - (*xs)[i - 2];
            const float now = (*xs)[i] - (*xs)[i - 1];
            ASSERT_GT(now, 0) << what << " stood still at " << rate << " Hz, frame " << i;
            worst = std::max(worst, std::abs(now - before) / before);
        }
        EXPECT_LT(worst, 0.05f) << what << " at " << rate << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(DisplayRates, SmoothRide, ::testing::Values(60, 75, 120, 144),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

}  // namespace
}  // namespace biketest
