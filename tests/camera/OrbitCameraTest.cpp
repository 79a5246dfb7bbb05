// The showroom's orbit camera: placement, the drag gesture and its end, the pitch clamp, and the
// turning by itself.
#include <cmath>

#include "engine/core/Math.h"
#include "engine/ui/Buttons.h"
#include "engine/ui/GuiEvent.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiSystem.h"
#include "game/camera/RG_RotateAround.h"
#include "tests/camera/CameraFixture.h"

namespace cameratest {
namespace {

using game::RG_RotateAround;

// Fixture with a bike at (0, 1, 0) and a camera carrying the component, which is driven by direct
// calls and hand-made GUI events, with no UI system. Fields and the camera's rotation are set
// before the first frame(), since start reads its angles there. Tests that change a field the
// first frame uses must do so before calling frame().
class OrbitCamera : public CameraTest {
protected:
    OrbitCamera() {
        bike = &object("ShowBike", {0, 1, 0});
        GameObject& cam = camera("ShowroomCamera").gameObject();
        // Pitch 20 about x and yaw 30 about y. The component names them the other way round: its x
        // holds the yaw and its y the pitch.
        cam.transform().setRotation(fromEuler(20, 30, 0));
        orbit = &cam.addComponent<RG_RotateAround>();
        orbit->target = bike->ref();
        orbit->distance = 4;
        orbit->xSpeed = 250;
        orbit->ySpeed = 120;
        orbit->yMinLimit = -20;
        orbit->yMaxLimit = 80;
        // Leaves the turning on, so a frame without a drag moves the yaw. Tests that measure only
        // the drag or the start set this to 0 first.
        orbit->rotationSpeed = 1;
    }
    glm::vec3 cameraAt() const { return orbit->transform().position(); }
    void gui(GuiEvent::Type type, glm::vec2 position = glm::vec2(0.0f)) {
        GuiEvent e;
        e.type = type;
        e.position = position;
        orbit->onGUI(e);
    }
    // A press at `from`, a drag, and a release `by` pixels further.
    void gesture(glm::vec2 from, glm::vec2 by) {
        gui(GuiEvent::Type::Press, from);
        // Stops halfway, so a distance taken from the last drag event instead of the release would
        // come out as half of `by` and fail the checks.
        gui(GuiEvent::Type::Drag, from + by * 0.5f);
        gui(GuiEvent::Type::Release, from + by);
    }
    // Where the orbit puts the camera for yaw x and pitch y.
    glm::vec3 orbitPlace(float x, float y) const {
        // The offset is a step of `distance` back along the view direction. With yaw 0, pitch 20
        // and distance 4, that is 4 · sin 20 = 1.37 above the bike and 4 · cos 20 = 3.76 toward
        // −z.
        return bike->transform().position() + fromEuler(y, x, 0) * glm::vec3(0, 0, -orbit->distance);
    }

    GameObject* bike = nullptr;
    RG_RotateAround* orbit = nullptr;
};

TEST_F(OrbitCamera, StartTakesItsAnglesFromTheCameraAndFacesTheTargetFromAbove) {
    // With the turning left on, the first late update would already have moved the yaw off 30 by
    // more than the tolerance.
    orbit->rotationSpeed = 0;
    frame();
    EXPECT_NEAR(orbit->x, 30, 1e-3f);
    EXPECT_NEAR(orbit->y, 20, 1e-3f);
    EXPECT_NEAR(glm::distance(cameraAt(), bike->transform().position()), 4, 1e-4f);
    EXPECT_GT(cameraAt().y, bike->transform().position().y) << "positive pitch looks down from above";
    EXPECT_LT(cameraAt().x, 0) << "yaw 30 turns the view toward +x, so the camera sits toward −x";
}

TEST_F(OrbitCamera, ClampAngleWrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, result;
    };
    // One turn at most is added or taken: 725 becomes 365, not 5. Only angles beyond ±360 wrap, so
    // 360 stays, and 350 is not seen as −10 but clamped to 80.
    const Case cases[] = {
        {-370, -1000, 1000, -10}, {370, -1000, 1000, 10},  {725, -1000, 1000, 365},
        {-725, -1000, 1000, -365}, {350, -20, 80, 80},     {-10, -20, 80, -10},
        {-30, -20, 80, -20},       {360, -1000, 1000, 360},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(RG_RotateAround::ClampAngle(c.angle, c.min, c.max), c.result) << c.angle;
}

TEST_F(OrbitCamera, AStartPitchOf350IsClampedToTheUpperLimitNotToMinus10) {
    // A pitch of −10 reads back from the rotation as 350. That is within 360, so ClampAngle does
    // not wrap it, and the limit of 80 cuts it off.
    orbit->transform().setRotation(fromEuler(-10, 0, 0));
    frame();
    EXPECT_FLOAT_EQ(orbit->y, 80);
}

TEST_F(OrbitCamera, AReleaseEndsTheDragAtOnceOnlyWhenItMovedUnder5PixelsOnAnAxis) {
    struct Case {
        glm::vec2 by;
        bool endsAtOnce;
    };
    // One axis under 5 is enough: {3, 40} moved far on y and still ends at once. The sign does not
    // count, and exactly 5 on both axes is already a real drag.
    const Case cases[] = {
        {{3, 40}, true}, {{40, -4}, true}, {{0, 0}, true}, {{30, 40}, false}, {{-5, 5}, false},
    };
    frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.by.x << ", " << c.by.y);
        gesture({400, 300}, c.by);
        EXPECT_EQ(orbit->xMouseMoved, std::abs(c.by.x));
        EXPECT_EQ(orbit->yMouseMoved, std::abs(c.by.y));
        EXPECT_EQ(RG_RotateAround::isDrag, !c.endsAtOnce);
        frame();  // StartCounting is first due 0.02 s after the release
        EXPECT_EQ(RG_RotateAround::isDrag, !c.endsAtOnce);
        // One frame is shorter than 0.02 s and two are longer, so StartCounting has run by the end
        // of this one.
        frame();
        EXPECT_FALSE(RG_RotateAround::isDrag) << "ended by StartCounting";
        EXPECT_EQ(orbit->isInvoking("StartCounting"), !c.endsAtOnce) << "it repeats until the next drag";
        gui(GuiEvent::Type::Drag);
        EXPECT_FALSE(orbit->isInvoking("StartCounting")) << "a drag cancels it";
        EXPECT_EQ(orbit->counter, 0);
        // The last press was at {400, 300}, so this release counts as no movement and ends at once
        // what the drag event above began. The next case then starts with no drag and no
        // StartCounting due.
        gui(GuiEvent::Type::Release, {400, 300});
    }
}

TEST_F(OrbitCamera, TwoFingersStopTheDragAndTheCameraTurnsByItselfAgain) {
    orbit->touchInput = true;
    frame();
    orbit->touchEntr();
    gui(GuiEvent::Type::Drag);
    // Without a drag under way here, the check that two fingers stopped it would pass for nothing.
    ASSERT_TRUE(RG_RotateAround::isDrag);
    input.fingerDown(1, {100, 100});
    input.fingerDown(2, {300, 100});
    const float yaw = orbit->x;
    frame();
    EXPECT_FALSE(RG_RotateAround::isDrag);
    // Speed 1 · 250 · 0.02 is 5 degrees a second, scaled by the frame time. The drag ends early
    // enough in the frame for the same frame's late update to turn the camera.
    EXPECT_NEAR(orbit->x, yaw + 1 * kFrame * 250 * 0.02f, 1e-4f) << "the late update turned it by itself";
}

TEST_F(OrbitCamera, ATouchDragFollowsTheFirstFingerAndStandsStillWithoutOne) {
    orbit->touchInput = true;
    frame();
    orbit->touchEntr();
    gui(GuiEvent::Type::Drag);
    const glm::vec3 before = cameraAt();
    const float yaw = orbit->x, pitch = orbit->y;
    frame();
    EXPECT_EQ(cameraAt(), before) << "no finger down: no drag step and no turning";
    EXPECT_EQ(orbit->x, yaw);

    input.fingerDown(1, {100, 100});
    // The finger needs one frame on the screen before it moves, so that the next frame has an
    // earlier position to measure from.
    frame();
    input.fingerMove(1, {110, 94});
    frame();
    // 10 pixels · 250 · 0.02 is 50 degrees of yaw. The 6 pixels down give 14.4 degrees of pitch,
    // from 20 to 34.4, well inside the limit of 80 that would otherwise hide the step.
    EXPECT_NEAR(orbit->x, yaw + 10 * 250 * 0.02f, 1e-3f);
    EXPECT_NEAR(orbit->y, pitch + 6 * 120 * 0.02f, 1e-3f) << "moving down raises the pitch";
    EXPECT_NEAR(glm::distance(cameraAt(), orbitPlace(orbit->x, orbit->y)), 0, 1e-4f);
}

TEST_F(OrbitCamera, TurningByItselfKeepsTheHeightAndFollowsTheTargetAcross) {
    frame();
    const float height = cameraAt().y;
    bike->transform().setPosition({2, 4, -1});
    frame();
    EXPECT_EQ(cameraAt().y, height);
    // Only x and z are compared with this place. Its y rose by 3 with the bike, while the camera
    // keeps the height it had.
    const glm::vec3 place = orbitPlace(orbit->x, orbit->y);
    EXPECT_NEAR(cameraAt().x, place.x, 1e-4f);
    EXPECT_NEAR(cameraAt().z, place.z, 1e-4f);
}

TEST_F(OrbitCamera, WithRotationSpeed0ItStandsStill) {
    orbit->rotationSpeed = 0;
    frame();
    // Read after the first frame, which puts the camera on its orbit even when it does not turn.
    const glm::vec3 at = cameraAt();
    const glm::quat facing = orbit->transform().rotation();
    frames(30);
    EXPECT_EQ(cameraAt(), at);
    EXPECT_EQ(orbit->transform().rotation(), facing);
}

TEST_F(OrbitCamera, WithoutATargetItNeverMoves) {
    // Cleared before any frame has run, so the start also finds no target and must leave the
    // camera where it is.
    orbit->target = nullptr;
    orbit->transform().setPosition({5, 5, 5});
    frames(3);
    EXPECT_EQ(cameraAt(), glm::vec3(5, 5, 5));
}

// Through the UI: a drag area calls touchEntr and touchLeft, and the pointer's press, drag and
// release arrive as GUI events.
class OrbitCameraInTheShowroom : public OrbitCamera {
protected:
    OrbitCameraInTheShowroom() {
        engine.addSystem(ui);
        GameObject& canvas = object("Canvas");
        canvas.addComponent<ui::Canvas>();
        GameObject& area = engine.world.create("DragArea", &canvas);
        auto& rect = area.addComponent<ui::UiRect>();
        rect.size = {0, 0};  // the whole screen
        auto& drag = area.addComponent<ui::DragArea>();
        drag.target = orbit->gameObject().ref();
        // The handlers are given as names, so renaming these methods on the orbit camera needs the
        // same change here.
        drag.enterHandler = "touchEntr";
        drag.exitHandler = "touchLeft";
    }
    ui::UiSystem ui{engine, input};
};

TEST_F(OrbitCameraInTheShowroom, APointerDragTurnsTheCameraByTheMouseAxes) {
    orbit->rotationSpeed = 0;
    frame();
    input.fingerMove(input::kMouseFinger, {600, 300});
    // The pointer has to come over the area before it is pressed: entering is what calls
    // touchEntr, and isMove shows that it arrived.
    frame();
    ASSERT_TRUE(orbit->isMove) << "the pointer came over the drag area";
    input.fingerDown(input::kMouseFinger, {600, 300});
    frame();
    input.fingerMove(input::kMouseFinger, {640, 330});
    frame();  // the drag event arrives after this frame's late update
    ASSERT_TRUE(RG_RotateAround::isDrag);
    // The 40 by 30 pixels moved so far have not turned the camera yet, so the angles read here are
    // the base for the next move alone.
    const float yaw = orbit->x, pitch = orbit->y;
    input.fingerMove(input::kMouseFinger, {660, 340});
    frame();
    EXPECT_NEAR(orbit->x, yaw + 20 * 250 * 0.02f, 1e-3f);
    // The pointer went up by 10 pixels, which lowers the pitch by 10 · 120 · 0.02 = 24, from 20 to
    // −4, still above the limit of −20.
    EXPECT_NEAR(orbit->y, pitch - 10 * 120 * 0.02f, 1e-3f);

    input.fingerUp(input::kMouseFinger, {660, 340});
    // Enough frames for the release to arrive and for the 0.02 s until StartCounting to pass.
    frames(3);
    EXPECT_FALSE(RG_RotateAround::isDrag) << "60 and 40 pixels moved: ended by StartCounting";
    EXPECT_EQ(orbit->xMouseMoved, 60);
    EXPECT_EQ(orbit->yMouseMoved, 40);
}

}  // namespace
}  // namespace cameratest
