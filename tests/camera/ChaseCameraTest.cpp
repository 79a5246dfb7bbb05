// The chase camera: its place behind the target, the field-of-view guard, the view walks, the
// back camera switch and the change of target.
#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/trigonometric.hpp>

#include "engine/physics/RigidBody.h"
#include "game/camera/camSwitcher.h"
#include "tests/camera/CameraFixture.h"

namespace cameratest {
namespace {

using game::camSwitcher;

// Sets up one bike, a back camera and a rig with the camSwitcher script, then drives them through
// engine frames and direct calls to the script. Expected places are worked out from the rig's
// current dist and val, so they hold at any point of a view walk. The walks are followed value by
// value, with the first step taken inside the call that begins them and the later ones in the
// frames after it. Whatever the script reads at its start, such as the list of bikes and the
// stored choice, has to be set before the first frame or an explicit start().
class ChaseCamera : public CameraTest {
protected:
    ChaseCamera() {
        bike = &object("Bike", {2, 1, 0});
        back = &camera("BackCamera", {0, 4, -3});
        GameObject& rig = object("Rig");
        chase = &rig.addComponent<camSwitcher>();
        // With one bike in the list, index 0 is the only valid choice; tests that need another add
        // it before the script starts.
        chase->players = {bike->ref()};
        chase->backCamera = Ref<render::Camera>(std::static_pointer_cast<render::Camera>(back->shared_from_this()));
    }
    // Where the camera stands horizontally for a target at `aim` with the rig's dist and val.
    glm::vec2 behind(glm::vec3 aim) const {
        // val is an angle in degrees measured from the z axis: at 0 the camera stands dist away
        // toward −z, at 90 toward −x. The result's y component holds the world z.
        const float bearing = glm::radians(chase->val);
        return {aim.x - chase->dist * std::sin(bearing), aim.z - chase->dist * std::cos(bearing)};
    }
    glm::vec3 cameraAt() const { return back->transform().position(); }

    GameObject* bike = nullptr;
    render::Camera* back = nullptr;
    camSwitcher* chase = nullptr;
};

// The horizontal place is reached in the first frame, but the height only eases: from 4 toward 2
// it gets to about 3.93.
TEST_F(ChaseCamera, StandsOnItsBearingBehindTheTargetAndLooksAtIt) {
    frame();
    EXPECT_EQ(camSwitcher::instance.get(), chase);
    EXPECT_EQ(chase->player.get(), bike);
    EXPECT_EQ(chase->cameraTarget.get(), bike);
    const glm::vec2 expected = behind(bike->transform().position());
    EXPECT_NEAR(cameraAt().x, expected.x, 1e-4f);
    EXPECT_NEAR(cameraAt().z, expected.y, 1e-4f);
    // Height eases from 4 toward the target's 1 + height 1 = 2 at 2·dt.
    EXPECT_NEAR(cameraAt().y, 4 + (2 - 4) * 2 * kFrame, 1e-4f);
    const glm::vec3 toTarget = glm::normalize(bike->transform().position() - cameraAt());
    // Both vectors have unit length, so a dot product of 1 means that the camera looks straight at
    // the target from its new place.
    EXPECT_NEAR(glm::dot(back->transform().forward(), toTarget), 1, 1e-4f);
}

TEST_F(ChaseCamera, StartFollowsTheBikeTheGarageChoseAndFreezesTheRigsSpin) {
    GameObject& second = object("SecondBike", {-5, 0, 0});
    chase->players.push_back(second.ref());
    // The body is added to the rig before the first frame, so that the script finds it when it
    // starts.
    auto& body = chase->gameObject().addComponent<RigidBody>();
    store.setInt("CurrentPlayer", 1);
    frame();
    EXPECT_EQ(chase->player.get(), &second);
    EXPECT_EQ(chase->cameraTarget.get(), &second);
    EXPECT_TRUE(body.freezeRotation());
}

TEST_F(ChaseCamera, AnUnknownBikeIndexFollowsTheFirstBikeAndSaysSo) {
    // The level manager rides bike 0 then too, so the camera must follow it.
    GameObject& second = object("SecondBike", {-5, 0, 0});
    chase->players.push_back(second.ref());
    // 2 is one past the last of the two bikes and -1 lies below the first, so both ends of the
    // range are covered. start() is called directly to repeat the choice for each value, and each
    // message names its own value, so the second search cannot match the first message.
    for (int stored : {2, -1}) {
        store.setInt("CurrentPlayer", stored);
        chase->start();
        EXPECT_EQ(chase->player.get(), bike) << stored;
        EXPECT_EQ(chase->cameraTarget.get(), bike) << stored;
        EXPECT_NE(logText().find("\"CurrentPlayer\" is " + std::to_string(stored) +
                                 " but players holds 2 bikes; bike 0 is used instead"),
                  std::string::npos)
            << logText();
    }
}

TEST_F(ChaseCamera, FieldOfViewIsHeldBetween50And85AndDriftsTo60) {
    const float drift = 10 * kFrame;
    struct Case {
        float before, after;
    };
    // The limits come first and the drift of 10/60, about 0.167, after them: 90 becomes 85 and
    // then 84.83, 40 becomes 50 and then 50.17. Just under 60, 59.92 rises to 60.08 and falls back
    // to 59.92 within the same frame.
    const Case cases[] = {
        {90, 85 - drift},            // cut to 85, then lowered in the same frame
        {40, 50 + drift},            // raised to 50, then raised again
        {70, 70 - drift},
        {55, 55 + drift},
        {60, 60},                    // left alone
        {60 - drift / 2, 60 - drift / 2},  // just under 60: the rise and the fall cancel
    };
    // Lets the script start before the first field of view is set, so each case measures an
    // ordinary frame.
    frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        back->fieldOfView = c.before;
        frame();
        EXPECT_NEAR(back->fieldOfView, c.after, 1e-4f);
    }
}

TEST_F(ChaseCamera, WithTimeStoodStillTheCameraKeepsItsPlaceBehindTheTargetAndNothingEases) {
    frame();
    back->fieldOfView = 70;
    chase->defaultCam();  // takes its first steps at once, then waits
    // Read after the walks' immediate first steps, so any later change would come from the frames
    // in which time stands still.
    const float dist = chase->dist, val = chase->val;
    const float height = cameraAt().y;
    engine.time.timeScale = 0;
    // The move changes all three coordinates: x and z must be followed at once even without time,
    // while the new height must not be, because easing needs time to pass.
    bike->transform().setPosition({6, 3, 1});
    frames(30);
    EXPECT_EQ(chase->dist, dist);
    EXPECT_EQ(chase->val, val);
    EXPECT_EQ(back->fieldOfView, 70);
    EXPECT_EQ(cameraAt().y, height);
    const glm::vec2 expected = behind(bike->transform().position());
    EXPECT_NEAR(cameraAt().x, expected.x, 1e-4f);
    EXPECT_NEAR(cameraAt().z, expected.y, 1e-4f);

    engine.time.timeScale = 1;
    // 200 frames are about 3.3 seconds, far more than the twenty-odd distance steps still to go.
    frames(200);
    EXPECT_FLOAT_EQ(chase->dist, 5) << "the walks resume with time";
}

TEST_F(ChaseCamera, ViewWalksRunPastTheTargetThenSetIt) {
    struct Case {
        const char* name;
        std::function<void(camSwitcher&)> before;  // run to its end first
        std::function<void(camSwitcher&)> act;
        // A member pointer lets one loop watch either dist or val.
        float camSwitcher::*field;
        float lowest, highest;  // the extremes the walk must reach (lowest ≤, highest ≥)
        float last;
    };
    // The marks follow from the steps. val goes down from 35 by 1.5 and is 18.5 after 11 steps,
    // not yet below 18.11, so a twelfth takes it to 17 before 18.11 is set. Asking for the current
    // distance still walks: from 3 up to 3.2, then back to 3.
    const Case cases[] = {
        {"first defaultCam walks dist up", nullptr, [](camSwitcher& c) { c.defaultCam(); }, &camSwitcher::dist,
         3, 5.2f, 5},
        {"first defaultCam walks val down", nullptr, [](camSwitcher& c) { c.defaultCam(); }, &camSwitcher::val,
         17, 35, 18.11f},
        {"defaultCam after frontCam walks dist down", [](camSwitcher& c) { c.frontCam(); },
         [](camSwitcher& c) { c.defaultCam(); }, &camSwitcher::dist, 4.8f, 10, 5},
        {"setCamDistance with the current value runs the near walk", nullptr,
         [](camSwitcher& c) { c.setCamDistance(c.dist); }, &camSwitcher::dist, 3, 3.2f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same view, since the previous one left dist and val at the
        // end of its walk.
        chase->dist = 3;
        chase->val = 35;
        frame();
        if (c.before) {
            c.before(*chase);
            // The preparing walk has to be over, or its steps would mix with those of the walk
            // under test.
            frames(200);
        }
        // Taken before the call, so the step made inside it counts toward the extremes and the
        // biggest step; the loop likewise reads the value before it runs a frame.
        float lowest = chase->*c.field, highest = lowest, previous = lowest;
        float biggestStep = 0;
        c.act(*chase);
        for (int i = 0; i < 200; ++i) {
            const float v = chase->*c.field;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
            biggestStep = std::max(biggestStep, std::abs(v - previous));
            previous = v;
            frame();
        }
        EXPECT_LE(lowest, c.lowest + 1e-4f);
        EXPECT_GE(highest, c.highest - 1e-4f);
        // One step past the mark and no further (steps are 0.1, 0.2 and 1.5): it stops once 0.2 beyond.
        EXPECT_GT(lowest, c.lowest - 0.25f);
        EXPECT_LT(highest, c.highest + 0.25f);
        EXPECT_FLOAT_EQ(chase->*c.field, c.last);
        EXPECT_LE(biggestStep, 1.5f + 1e-4f) << "at most one step a frame";
    }
}

TEST_F(ChaseCamera, EachViewWalkTakesItsOwnStepAndEndsOnlyOnceItIs02PastItsTarget) {
    struct Walk {
        const char* name;
        float camSwitcher::*field;
        float from, target;
        float step;
        int steps;
    };
    // The distances start 0.05 off the round values so that rounding cannot decide which step is
    // the last. From 10.05, 26 steps give 4.85, short of the mark at 4.8, and the 27th gives 4.65;
    // from 10 the 26th would land on the mark itself.
    const Walk walks[] = {
        {"dist down by 0.2", &camSwitcher::dist, 10.05f, 5, -0.2f, 27},  // last step to 4.65
        {"dist up by 0.1", &camSwitcher::dist, 3.05f, 5, 0.1f, 22},      // to 5.25
        {"val down by 1.5", &camSwitcher::val, 35, 18.11f, -1.5f, 12},   // to 17
        {"val up by 1.5", &camSwitcher::val, 0, 18.11f, 1.5f, 13},       // to 19.5
    };
    frame();
    for (const Walk& c : walks) {
        SCOPED_TRACE(c.name);
        chase->*c.field = c.from;
        const bool distance = c.field == &camSwitcher::dist;
        // The first value is read right after the setter, so steps + 3 frames give steps + 4
        // values: one for each step and four that must stay on the target.
        const auto values = walkValues([&] { distance ? chase->setCamDistance(c.target) : chase->setCamValue(c.target); },
                                       [&] { return chase->*c.field; }, c.steps + 3);
        expectWalk(values, c.from, c.step, c.steps, c.target);
    }
}

TEST_F(ChaseCamera, DistanceStepsEveryHundredthOfASecondAndTheBearingEveryThousandth) {
    frame();
    chase->defaultCam();  // from dist 3 and val 35: one step of each at once
    // The frames end at 6, 12, 18 and 24 ms. A wait of 10 ms is over at 12 and again at 24, which
    // with the immediate step makes three steps of dist; a wait of 1 ms is over in each frame,
    // which makes five steps of val.
    frames(4, 0.006f);    // the distance's wait is over every second frame, the bearing's every frame
    EXPECT_NEAR(chase->dist, 3 + 3 * 0.1f, 1e-4f);
    EXPECT_NEAR(chase->val, 35 - 5 * 1.5f, 1e-4f);
}

TEST_F(ChaseCamera, ToggleCamSwitchesTheBackCameraOffOnOddCalls) {
    frame();
    const bool renderingAfter[] = {false, true, false};
    for (int calls = 1; calls <= 3; ++calls) {
        chase->ToggleCam();
        EXPECT_EQ(chase->counter, calls);
        EXPECT_EQ(back->enabled(), renderingAfter[calls - 1]) << calls << " calls";
        EXPECT_EQ(chase->currentCamera.get(), back);
    }
    // After three calls the camera is off, so this move shows that the script still places a
    // disabled camera.
    bike->transform().setPosition({10, 1, 0});
    frame();
    EXPECT_NEAR(cameraAt().x, behind(bike->transform().position()).x, 1e-4f) << "it keeps moving while off";
}

TEST_F(ChaseCamera, ANewTargetIsFollowedAtOnceWithTheHeightEasingFromWhereItWas) {
    // A few frames bring the height to about 3.69, so the next step must start there and not at
    // the camera's first height of 4.
    frames(5);
    const float heightBefore = cameraAt().y;
    GameObject& respawned = object("Respawned", {40, 6, 2});
    chase->cameraTarget = respawned.ref();
    frame();
    const glm::vec2 expected = behind(respawned.transform().position());
    EXPECT_NEAR(cameraAt().x, expected.x, 1e-4f);
    EXPECT_NEAR(cameraAt().z, expected.y, 1e-4f);
    // The goal is the new target's 6 plus the height of 1. From about 3.69 one frame closes a
    // thirtieth of the gap, to about 3.80.
    EXPECT_NEAR(cameraAt().y, heightBefore + (6 + 1 - heightBefore) * 2 * kFrame, 1e-4f);
}

TEST_F(ChaseCamera, WithoutABackCameraNothingMoves) {
    // Cleared before the first frame, so the script never has a camera; the test still reads the
    // place through its own pointer.
    chase->backCamera = nullptr;
    frames(3);
    EXPECT_EQ(cameraAt(), glm::vec3(0, 4, -3));
}

}  // namespace
}  // namespace cameratest
