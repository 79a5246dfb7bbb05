// The two simple follow cameras.
#include "game/camera/CameraFollow.h"
#include "game/camera/CameraFollow2D.h"
#include "tests/camera/CameraFixture.h"

namespace cameratest {
namespace {

using game::CameraFollow;
using game::CameraFollow2D;

// Checks two follow scripts, one that eases toward its target and one that copies the target's x
// and y. Each test places a target, adds the script to a new camera, runs frames and compares the
// camera's position with values worked out by hand. Targets and settings are given before the
// first frame, because the easing script places the camera and looks for a tagged player when it
// starts.
class FollowCamera : public CameraTest {
protected:
    // fourthValue is set to 1 because the four orientation values must not all be zero: such a set
    // gives no orientation, and the script would log that.
    CameraFollow& follower(glm::vec3 at = glm::vec3(0.0f)) {
        CameraFollow& f = camera("FollowCamera", at).gameObject().addComponent<CameraFollow>();
        f.fourthValue = 1;
        return f;
    }
    static glm::vec3 at(const Component& c) { return c.transform().position(); }
};

TEST_F(FollowCamera, StartPlacementAndFrameDepthDifferWhenDepthIsNotFollowed) {
    struct Case {
        float targetZ;
        bool followZ;
        float startZ, frameZ;
    };
    const Case cases[] = {
        {0, false, 5, 5},  // target at z 0: both agree
        {4, false, 9, 5},  // elsewhere in z: the first frame update jumps to the plane z = 5
        {4, true, 9, 9},   // followed depth stays at target z + 5
        {-2, false, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "target z " << c.targetZ << (c.followZ ? ", depth followed" : ""));
        GameObject& bike = object("Bike", {1, 2, c.targetZ});
        CameraFollow& f = follower({20, 20, 20});
        f.target = bike.ref();
        f.FollowZAxis = c.followZ;
        // Called directly so that its placement can be read before a frame update moves the
        // camera. The camera begins far off at (20, 20, 20), so it is start() that brings it to
        // the target.
        f.start();
        EXPECT_EQ(at(f), glm::vec3(1, 2 - 5, c.startZ)) << "5 below the target with the default heightOffset";
        frame();
        EXPECT_NEAR(at(f).z, c.frameZ, 1e-5f);
        // Both objects go before the next case, which makes its own pair under the same names.
        engine.world.destroyImmediate(f.gameObject());
        engine.world.destroyImmediate(bike);
    }
}

TEST_F(FollowCamera, EasesXHeightAndFollowedDepthAtTheirOwnRates) {
    GameObject& bike = object("Bike", {0, 0, 0});
    CameraFollow& f = follower();
    f.target = bike.ref();
    f.DampX = 6;
    f.DampY = 1.5f;
    f.DampZ = 4.5f;
    f.FollowZAxis = true;
    frame();  // start: at (0, −5, 5)
    // The goals become x 10, y 8 − 5 = 3 and z 2 + 5 = 7. With three different rates one frame
    // gives x 1, y −4.8 and z 5.15, so a rate used on the wrong axis would show.
    bike.transform().setPosition({10, 8, 2});
    frame();
    EXPECT_NEAR(at(f).x, 10 * 6 * kFrame, 1e-5f);
    EXPECT_NEAR(at(f).y, -5 + (3 - -5) * 1.5f * kFrame, 1e-5f);
    EXPECT_NEAR(at(f).z, 5 + (7 - 5) * 4.5f * kFrame, 1e-5f);
}

TEST_F(FollowCamera, MinLeftPullsXToMaxRightWhateverTheTargetDoes) {
    struct Case {
        float minLeft;
        bool onMaxRight;
    };
    // Only a MinLeft above 0 pulls the camera over; 0 and −1 leave it to the target.
    const Case cases[] = {{1, true}, {2, true}, {0, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minLeft);
        GameObject& bike = object("Bike", {3, 0, 0});
        CameraFollow& f = follower();
        f.target = bike.ref();
        f.MinLeft = c.minLeft;
        // −20 lies far from every target x used below, so easing toward the target cannot be
        // mistaken for it.
        f.MaxRight = -20;
        frame();
        for (float x : {3.0f, 12.0f, -7.0f}) {
            bike.transform().setPosition({x, 0, 0});
            const float before = at(f).x;
            frame();
            if (c.onMaxRight) EXPECT_FLOAT_EQ(at(f).x, -20);
            else EXPECT_NEAR(at(f).x, before + (x - before) * 3 * kFrame, 1e-4f) << "the target alone";
        }
        engine.world.destroyImmediate(f.gameObject());
        engine.world.destroyImmediate(bike);
    }
}

TEST_F(FollowCamera, LooksForThePlayerTagOnlyWhenItStarts) {
    GameObject& early = object("Early", {7, 0, 0});
    early.setTag("Player");
    CameraFollow& f = follower();
    frame();
    EXPECT_EQ(f.target.get(), &early);

    CameraFollow& late = camera("LateCamera").gameObject().addComponent<CameraFollow>();
    late.fourthValue = 1;
    late.transform().setPosition({0, 1, 2});
    // The tag is taken away before the late camera's first frame, so its one search finds nothing.
    early.setTag("Untagged");
    frame();  // starts with nothing tagged
    GameObject& player = object("Player", {9, 9, 9});
    // Tagged only after the late camera has started; five more frames must not make it search
    // again.
    player.setTag("Player");
    frames(5);
    EXPECT_FALSE(late.target);
    EXPECT_EQ(at(late), glm::vec3(0, 1, 2)) << "without a target it does nothing in any frame";
}

TEST_F(FollowCamera, AGivenTargetIsKeptOverThePlayerTag) {
    GameObject& player = object("Tagged");
    player.setTag("Player");
    GameObject& bike = object("Bike", {2, 0, 0});
    CameraFollow& f = follower();
    // Given before the first frame, so the script already has a target when it would look for the
    // tag.
    f.target = bike.ref();
    frame();
    EXPECT_EQ(f.target.get(), &bike);
}

TEST_F(FollowCamera, AllZeroOrientationKeepsTheLastOneAndLogsOnce) {
    GameObject& bike = object("Bike");
    CameraFollow& f = follower();
    f.target = bike.ref();
    // Together with fourthValue 1 this is a set of length about 1.04, so the unit length below
    // shows that the script normalises it. It also turns the camera, so the kept rotation differs
    // from an untouched one.
    f.firstValue = 0.3f;
    frame();
    const glm::quat kept = f.transform().rotation();
    EXPECT_NEAR(glm::length(kept), 1, 1e-5f);
    f.firstValue = 0;
    f.fourthValue = 0;
    // Several frames meet the same all-zero values, yet the log may hold the message only once.
    frames(4);
    EXPECT_EQ(f.transform().rotation(), kept);
    EXPECT_EQ(countOf(logText(), "CameraFollow on FollowCamera: firstValue, secondValue, angleValue and "
                                 "fourthValue give no orientation"), 1) << logText();
}

TEST_F(FollowCamera, Follow2DTakesXAndYAndKeepsItsDepth) {
    GameObject& bike = object("Bike", {1, 2, 3});
    CameraFollow2D& f = camera("Camera2D", {0, 0, -12}).gameObject().addComponent<CameraFollow2D>();
    f.target = bike.ref();
    // The target's z changes from 3 to 20 to −5 while the camera stays at −12, and x and y match
    // exactly after one frame, so nothing is eased.
    for (glm::vec3 p : {glm::vec3(1, 2, 3), glm::vec3(-4, 6, 20), glm::vec3(30, -1, -5)}) {
        bike.transform().setPosition(p);
        frame();
        EXPECT_EQ(at(f), glm::vec3(p.x, p.y, -12));
    }
    // With the target gone, the camera must keep the last place it was given, from the third
    // position.
    f.target = nullptr;
    frame();
    EXPECT_EQ(at(f), glm::vec3(30, -1, -12)) << "without a target the camera stays";
}

}  // namespace
}  // namespace cameratest
