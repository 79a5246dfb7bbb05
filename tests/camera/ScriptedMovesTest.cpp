// The side-following camera and the set-piece move that walks it to a close view and back.
#include <algorithm>
#include <functional>

#include "game/camera/CameraControl.h"
#include "game/camera/SmoothFollow.h"
#include "tests/camera/CameraFixture.h"

namespace cameratest {
namespace {

using game::CameraControl;
using game::SmoothFollow;

// Fixture with a bike at (4, 2, 0), a camera that follows it and a separate object whose
// CameraControl moves that camera's fields. The control changes the fields of SmoothFollow, and
// the follow camera turns them into a place and a rotation in its own step of each frame.
class SideCamera : public CameraTest {
protected:
    SideCamera() {
        bike = &object("Bike", {4, 2, 0});
        cam = &camera("SideCamera", {0, 0, 0}).gameObject().addComponent<SmoothFollow>();
        cam->target = bike->ref();
        // This is the w of the orientation. With the other three values at 0 it gives no rotation;
        // at 0 as well, the four would give no orientation.
        cam->fourthValue = 1;
        control = &object("SetPiece").addComponent<CameraControl>();
        // The camera's own shared pointer is cast back to its type to make the reference. The
        // reference goes empty once the camera is destroyed, which the last tests rely on.
        control->_cam = Ref<SmoothFollow>(std::static_pointer_cast<SmoothFollow>(cam->shared_from_this()));
    }
    glm::vec3 cameraAt() const { return cam->transform().position(); }

    GameObject* bike = nullptr;
    SmoothFollow* cam = nullptr;
    CameraControl* control = nullptr;
};

TEST_F(SideCamera, HoldsItsPlaneFollowsXAndEasesItsHeight) {
    frame();
    EXPECT_EQ(cameraAt().z, 10) << "distance is the plane's z, not an offset";
    EXPECT_EQ(cameraAt().x, 4);
    // The camera starts at height 0 and aims for the bike's 2 plus 5 above it. In one frame it
    // covers 2 · kFrame of that way.
    EXPECT_NEAR(cameraAt().y, (2 + 5) * 2 * kFrame, 1e-5f);
}

TEST_F(SideCamera, MinLeftPullsXTowardMaxRightClampedToOneAndZero) {
    struct Case {
        float minLeft, x;
    };
    cam->MaxRight = -6;
    // MinLeft is the share of the way from the bike's x of 4 to −6: 0.5 gives 4 − 5 = −1. Going
    // from −1 back to 4 in the next case shows that x is worked out afresh from the bike and does
    // not build on the last frame.
    const Case cases[] = {{1, -6}, {3, -6}, {0.5f, -1}, {0, 4}, {-0.01f, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minLeft);
        cam->MinLeft = c.minLeft;
        frame();
        EXPECT_NEAR(cameraAt().x, c.x, 1e-5f);
    }
}

TEST_F(SideCamera, OrientationIsTheFourValuesScaledToUnitLength) {
    cam->firstValue = 0;
    cam->secondValue = 2;
    cam->angleValue = 0;
    cam->fourthValue = 2;
    frame();
    const glm::quat q = cam->transform().rotation();
    // The four values (0, 2, 0, 2) have length √8, and 2 / √8 is √0.5, about 0.707, for both y and
    // w.
    EXPECT_NEAR(q.y, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-5f);
}

TEST_F(SideCamera, AllZeroOrientationKeepsTheLastOneAndLogsOnce) {
    frame();
    // Turns the camera away from its first orientation, so that keeping the last one can be told
    // from falling back to no rotation.
    cam->secondValue = 0.5f;
    frame();
    const glm::quat kept = cam->transform().rotation();
    cam->secondValue = 0;
    cam->fourthValue = 0;
    frames(5);
    EXPECT_EQ(cam->transform().rotation(), kept);
    // Five frames ran with the same four zeros, so a message logged per frame would be counted
    // five times.
    EXPECT_EQ(countOf(logText(), "give no orientation"), 1) << logText();
}

TEST_F(SideCamera, WithoutATargetTheCameraStays) {
    cam->target = nullptr;
    // The z of 3 matters too: the camera is not even pulled to its plane at z = 10.
    cam->transform().setPosition({1, 2, 3});
    frames(3);
    EXPECT_EQ(cameraAt(), glm::vec3(1, 2, 3));
}

// Runs frames until every walk has ended, recording how far `read` went either way.
struct Reach {
    float lowest, highest;
};

class SetPiece : public SideCamera {
protected:
    // The frame count is fixed and nothing checks that the walks are over, so it must outlast the
    // longest one. The angle from 2 to −35 takes 62 steps at one a frame, well within 200. The
    // range starts with the value read before the first frame.
    Reach runWalks(const std::function<float()>& read, int count = 200) {
        Reach r{read(), read()};
        for (int i = 0; i < count; ++i) {
            frame();
            r.lowest = std::min(r.lowest, read());
            r.highest = std::max(r.highest, read());
        }
        return r;
    }
};

TEST_F(SetPiece, TheSetViewWalksDistanceAndHeightToTheirMarks) {
    cam->distance = -10;
    cam->height = 5;
    frame();
    control->floatingBarrelCamera();
    EXPECT_EQ(control->defaultDistance, -10);
    EXPECT_EQ(control->defaultHeight, 5);
    float highestDistance = cam->distance, lowestHeight = cam->height;
    for (int i = 0; i < 150; ++i) {
        frame();
        // The walk ends by setting distance to −7, so how far it ran past shows only in the
        // highest value seen on the way.
        highestDistance = std::max(highestDistance, cam->distance);
        if (cam->height != 3) lowestHeight = std::min(lowestHeight, cam->height);  // the last step before the set
    }
    // Distance runs past −7 to −6.8 or beyond; height stops within 0.2 short of 3, at 3.2 or less.
    EXPECT_GE(highestDistance, -6.8f - 1e-4f);
    // From −10, 32 steps of 0.1 reach −6.8. Rounding may cost one step more, to −6.7, and the
    // bound lies half a step beyond that.
    EXPECT_LT(highestDistance, -6.65f);
    EXPECT_LE(lowestHeight, 3.2f + 1e-4f);
    // From 5, 18 steps reach 3.2 and one more, if rounding asks for it, 3.1. A walk that went on
    // to 3 would fall below this bound.
    EXPECT_GT(lowestHeight, 3.05f);
    EXPECT_FLOAT_EQ(cam->distance, -7);
    EXPECT_FLOAT_EQ(cam->height, 3);
    EXPECT_FLOAT_EQ(cam->secondValue, -35);
    EXPECT_FLOAT_EQ(cam->MinLeft, -0.01f);
}

TEST_F(SetPiece, EachWalkTakesItsOwnStepAndEndsWhereItsRuleSays) {
    struct Walk {
        const char* name;
        std::function<void()> start;
        float SmoothFollow::*field;
        float from, target;
        float step;
        int steps;
    };
    using Cam = SmoothFollow;
    // Distances run 0.2 past their target, heights stop within 0.2 short of it, the angle stops at it.
    const Walk walks[] = {
        {"distance down by 0.1", [&] { control->setCamDistance(-7); }, &Cam::distance, 0.05f, -7, -0.1f, 73},  // to −7.25
        {"distance up by 0.1", [&] { control->setCamDistance(-7); }, &Cam::distance, -10.05f, -7, 0.1f, 33},   // to −6.75
        {"height down by 0.1", [&] { control->setCamheight(3); }, &Cam::height, 5.05f, 3, -0.1f, 19},          // to 3.15
        {"height up by 0.1", [&] { control->setCamheight(3); }, &Cam::height, 0.05f, 3, 0.1f, 28},             // to 2.85
        {"angle down by 0.6", [&] { control->startSequence(control->setFirstAngle(-35, -0.01f)); },
         &Cam::secondValue, 0.3f, -35, -0.6f, 59},  // to −35.1
        {"angle up by 0.6", [&] { control->startSequence(control->setFirstAngleOut(0.3f, 0.01f)); },
         &Cam::secondValue, -35, 0.3f, 0.6f, 59},   // to 0.4
        // MinLeft moves 0.0001 a step while the angle walks: set to its mark at the end on the way
        // in, left where the last step put it on the way back.
        {"MinLeft with the angle down", [&] {
             // `from` sets only the field that is watched, here MinLeft. The angle decides how
             // many steps the walk has, so it is put at its own start here.
             cam->secondValue = 0.3f;
             control->startSequence(control->setFirstAngle(-35, -0.01f));
         }, &Cam::MinLeft, 0, -0.01f, -0.0001f, 59},
        {"MinLeft with the angle up", [&] {
             // The 59 steps the angle needs from −35 to 0.4 also carry MinLeft from −0.01 to
             // −0.0041, and there it stays.
             cam->secondValue = -35;
             control->startSequence(control->setFirstAngleOut(0.3f, 0.01f));
         }, &Cam::MinLeft, -0.01f, -0.01f + 59 * 0.0001f, 0.0001f, 59},
    };
    frame();
    for (const Walk& c : walks) {
        SCOPED_TRACE(c.name);
        cam->*c.field = c.from;
        // Three values more than the walk has steps are asked for, so that its end falls inside
        // what is recorded.
        expectWalk(walkValues(c.start, [&] { return cam->*c.field; }, c.steps + 3), c.from, c.step, c.steps, c.target);
    }
}

TEST_F(SetPiece, TheWalksStepEveryHundredthOfASecond) {
    cam->distance = -10;
    cam->height = 5;
    frame();
    control->floatingBarrelCamera();  // one step of each at once
    // These frames end at 0.006, 0.012, 0.018 and 0.024 s. A step falls due in the second and the
    // fourth, which with the one taken at the call makes three.
    frames(4, 0.006f);                // and one every second frame of 0.006 s
    EXPECT_NEAR(cam->distance, -10 + 3 * 0.1f, 1e-4f);
    EXPECT_NEAR(cam->height, 5 - 3 * 0.1f, 1e-4f);
    EXPECT_NEAR(cam->secondValue, -3 * 0.6f, 1e-4f);
}

TEST_F(SetPiece, TheWayBackBeforeAnySetViewReturnsToTheStartDistanceAndToZero) {
    cam->distance = -10;
    cam->height = 5;
    cam->secondValue = -3;
    frame();  // start saves the distance
    // Moved after the start has saved −10, so the walk back has a way to go and cannot end at the
    // distance it began from.
    cam->distance = -8;
    control->floatingBarrelCameraOut();
    runWalks([&] { return cam->distance; });
    EXPECT_FLOAT_EQ(cam->distance, -10);
    // No set view has saved a height or an angle, so both walk to 0, although height was 5 and the
    // angle −3 when the scene started.
    EXPECT_FLOAT_EQ(cam->height, 0);
    EXPECT_FLOAT_EQ(cam->secondValue, 0);
}

TEST_F(SetPiece, SetFirstAngleFromAtOrBelowItsMarkSetsAtOnce) {
    // One start exactly on the mark and one beyond it. From either, a walk downward has nowhere to
    // go, so both fields are set without a frame passing.
    const float startValues[] = {-35, -50};
    frame();
    for (float start : startValues) {
        SCOPED_TRACE(start);
        cam->secondValue = start;
        // A value far from the mark, which shows that MinLeft is set as well even when the angle
        // needs no walk.
        cam->MinLeft = 0.7f;
        control->startSequence(control->setFirstAngle(-35, -0.01f));
        EXPECT_EQ(cam->secondValue, -35);
        EXPECT_EQ(cam->MinLeft, -0.01f);
    }
}

TEST_F(SetPiece, TheAngleWalkStepsSecondValueAndNudgesMinLeft) {
    frame();
    cam->secondValue = 0;
    cam->MinLeft = 0;
    control->startSequence(control->setFirstAngle(-35, -0.01f));
    EXPECT_NEAR(cam->secondValue, -0.6f, 1e-5f) << "the first step is taken at once";
    EXPECT_NEAR(cam->MinLeft, -0.0001f, 1e-7f);
    frame();
    EXPECT_NEAR(cam->secondValue, -1.2f, 1e-5f) << "one step a frame";
    const Reach r = runWalks([&] { return cam->secondValue; });
    // From 0, 58 steps reach −34.8 and the 59th −35.4, after which the angle is set to −35. It can
    // pass the mark by less than one step of 0.6.
    EXPECT_GE(r.lowest, -35.6f);
    EXPECT_FLOAT_EQ(cam->secondValue, -35);
    EXPECT_FLOAT_EQ(cam->MinLeft, -0.01f);

    // On the way back MinLeft is only stepped, never set: it rises 0.0001 a step toward 0.01.
    control->startSequence(control->setFirstAngleOut(0, 0.01f));
    runWalks([&] { return cam->secondValue; });
    EXPECT_FLOAT_EQ(cam->secondValue, 0);
    EXPECT_LT(cam->MinLeft, 0) << "59 steps of 0.0001 from −0.01";
    EXPECT_GT(cam->MinLeft, -0.01f);
}

TEST_F(SetPiece, TheWayBackReturnsToTheValuesSavedByTheSetView) {
    cam->distance = -10;
    cam->height = 5;
    // Not 0, so that a way back to the saved angle differs from the way back to 0 that is taken
    // when nothing was saved.
    cam->secondValue = 2;
    frame();
    control->floatingBarrelCamera();
    // Lets the walks into the set view end first, so that none of them is still moving the same
    // fields when the way back starts.
    runWalks([&] { return cam->distance; });
    control->floatingBarrelCameraOut();
    runWalks([&] { return cam->distance; });
    EXPECT_FLOAT_EQ(cam->distance, -10);
    EXPECT_FLOAT_EQ(cam->height, 5);
    EXPECT_FLOAT_EQ(cam->secondValue, 2);
}

TEST_F(SetPiece, MovesWithoutACameraDoNothingAndWalksEndWhenItGoes) {
    frame();
    control->floatingBarrelCamera();
    // Destroyed with the walks halfway, so their next step finds the reference empty. The calls
    // further down then start with no camera.
    engine.world.destroy(cam->gameObject());
    frames(3);  // the walks find no camera and end
    control->floatingBarrelCameraOut();
    control->floatingBarrelCamera();
    frames(3);
    EXPECT_FALSE(control->_cam);
}

TEST_F(SetPiece, TimeStoodStillHaltsTheWalks) {
    cam->distance = -10;
    frame();
    control->floatingBarrelCamera();
    // Read after the call, because the first step is taken at once and does not wait for time to
    // pass.
    const float distance = cam->distance;
    engine.time.timeScale = 0;
    // The walks wait in scaled time. With the scale at 0, the 0.01 s until the next step does not
    // pass, however many frames run.
    frames(20);
    EXPECT_EQ(cam->distance, distance);
}

}  // namespace
}  // namespace cameratest
