// Input: SDL events become held keys, pointer movement, touches and controller state; what a frame
// reads is latched at its start.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/Input.h"

namespace {

using engine::input::Input;
using engine::input::Touch;

// Only the fields set here differ from zero, as the event is cleared first. repeat marks the
// key-down events that SDL sends while a key stays held.
SDL_Event keyEvent(SDL_Keycode key, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

// x and y are window pixels with y going down, as SDL reports them. which tells a real mouse from
// the SDL_TOUCH_MOUSEID that SDL puts on mouse events made from touches.
SDL_Event motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

SDL_Event mouseButton(int x, int y, bool down, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// Unlike the mouse, a finger's x and y are fractions of the window from 0 to 1, so the results
// depend on the screen size set in the fixture.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

class InputTest : public ::testing::Test {
protected:
    // The expected positions below follow from this size: a window y becomes 500 - y, and a touch
    // at (0.6, 0.4) becomes (600, 300).
    InputTest() { input.setScreenSize(1000, 500); }
    Input input;
};

TEST_F(InputTest, KeysAreHeldByTheirSdlNamesInAnyCase) {
    input.handleEvent(keyEvent(SDLK_LEFT, true));
    input.handleEvent(keyEvent(SDLK_SPACE, true));
    input.handleEvent(keyEvent(SDLK_a, true));
    EXPECT_TRUE(input.key("Left"));
    EXPECT_TRUE(input.key("space"));
    // held() takes the same key names as key(), and names of controller inputs as well, as the
    // controller test shows.
    EXPECT_TRUE(input.held("A"));
    EXPECT_FALSE(input.key("Right"));
    input.handleEvent(keyEvent(SDLK_LEFT, false));
    input.handleEvent(keyEvent(SDLK_SPACE, true, true));  // a repeat changes nothing
    EXPECT_FALSE(input.key("Left"));
    EXPECT_TRUE(input.key("Space"));
}

TEST_F(InputTest, PointerMovementIsLatchedOncePerFrameWithYUp) {
    // The first latch gives 100, so movement is counted from x = 0 at the start.
    input.handleEvent(motion(100, 400));
    input.beforeFixedSteps();
    input.handleEvent(motion(110, 390));
    // Two motions within one frame add up: from x = 100 through 110 to 130 is 30, and window y
    // from 400 to 380 is 20 upwards. The position becomes (130, 500 - 380).
    input.handleEvent(motion(130, 380));
    EXPECT_EQ(input.axis("Mouse X"), 100) << "not latched yet: still the last frame's";
    input.beforeFixedSteps();
    EXPECT_EQ(input.axis("Mouse X"), 30);
    EXPECT_EQ(input.axis("Mouse Y"), 20) << "moving up the window is positive";
    EXPECT_EQ(input.pointerPosition(), (glm::vec2{130, 120}));
    // A latch with no motion since the last one clears the movement, otherwise the pointer would
    // seem to go on moving.
    input.beforeFixedSteps();
    EXPECT_EQ(input.axis("Mouse X"), 0);
    EXPECT_EQ(input.axis("Horizontal"), 0);
}

TEST_F(InputTest, TouchesCarryTheirPhaseAndMovementSinceTheLastFrame) {
    // Half of the 1000 by 500 screen is (500, 250).
    input.handleEvent(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    input.beforeFixedSteps();
    ASSERT_EQ(input.touchCount(), 1);
    const Touch first = input.touches()[0];
    EXPECT_EQ(first.phase, Touch::Phase::Began);
    EXPECT_EQ(first.position, (glm::vec2{500, 250}));

    // From (500, 250) to (600, 300) is a movement of (100, 50). It is compared with a tolerance
    // because 0.6f and 0.4f are not exact.
    input.handleEvent(finger(SDL_FINGERMOTION, 77, 0.6f, 0.4f));
    input.beforeFixedSteps();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touches()[0].phase, Touch::Phase::Moved);
    EXPECT_NEAR(input.touches()[0].deltaPosition.x, 100, 1e-3);
    EXPECT_NEAR(input.touches()[0].deltaPosition.y, 50, 1e-3);
    // Compared with the id seen in the first frame and not with SDL's 77: what callers may rely on
    // is that it stays the same while the finger is down.
    EXPECT_EQ(input.touches()[0].fingerId, first.fingerId);

    // A frame without events for the finger still lists it, now as Stationary with no movement.
    input.beforeFixedSteps();
    EXPECT_EQ(input.touches()[0].phase, Touch::Phase::Stationary);
    EXPECT_EQ(input.touches()[0].deltaPosition, glm::vec2(0));

    // A lifted finger stays in the list for one frame as Ended, so that readers can see it go, and
    // is dropped at the next latch.
    input.handleEvent(finger(SDL_FINGERUP, 77, 0.6f, 0.4f));
    input.beforeFixedSteps();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touches()[0].phase, Touch::Phase::Ended);
    input.beforeFixedSteps();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, WithMultiTouchOffOnlyTheFirstFingerCounts) {
    input.multiTouchEnabled = false;
    input.handleEvent(finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f));
    input.handleEvent(finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f));
    input.beforeFixedSteps();
    EXPECT_EQ(input.touchCount(), 1);
    // The second finger is left out of the UI's events as well as the touches.
    EXPECT_EQ(input.takePointerEvents().size(), 1u);
    // Finger 1 is still down and now counts together with finger 3, giving 2. Finger 2, ignored
    // when it landed, does not come back when the switch is turned on.
    input.multiTouchEnabled = true;
    input.handleEvent(finger(SDL_FINGERDOWN, 3, 0.9f, 0.9f));
    input.beforeFixedSteps();
    EXPECT_EQ(input.touchCount(), 2);
}

TEST_F(InputTest, MouseEventsMadeFromTouchesAreNotASecondFinger) {
    input.handleEvent(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    // SDL sends these mouse events besides the finger's own, so counting them would press
    // everything twice. One event remains, under the touch's finger, and the mouse button does not
    // read as held.
    input.handleEvent(mouseButton(500, 250, true, SDL_TOUCH_MOUSEID));
    input.handleEvent(motion(520, 250, SDL_TOUCH_MOUSEID));
    const auto events = input.takePointerEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].finger, engine::input::kMouseFinger);
    EXPECT_FALSE(input.pointerDown());
}

TEST_F(InputTest, TheMouseIsOneFingerForTheUi) {
    using Kind = engine::input::PointerEvent::Kind;
    input.handleEvent(mouseButton(10, 20, true));
    input.handleEvent(motion(15, 20));
    input.handleEvent(mouseButton(15, 20, false));
    // Pointer events need no beforeFixedSteps: they queue up as they arrive, and taking them
    // empties the queue, as the last check shows.
    const auto events = input.takePointerEvents();
    ASSERT_EQ(events.size(), 3u);
    const Kind kinds[] = {Kind::Down, Kind::Move, Kind::Up};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(events[i].kind, kinds[i]);
        EXPECT_EQ(events[i].finger, engine::input::kMouseFinger);
    }
    // Window y 20 is 480 counted from the bottom.
    EXPECT_EQ(events[0].position, (glm::vec2{10, 480}));
    EXPECT_TRUE(input.takePointerEvents().empty());
}

TEST_F(InputTest, ControllerButtonsAndAxesReadAsHeld) {
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    input.handleEvent(button);
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // Axis values run to 32767, so 30000 is about 0.92 of the way and counts as held.
    axis.caxis.value = 30000;
    input.handleEvent(axis);
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // About -0.61, which holds "pad:leftx-" but not "pad:leftx+": the sign at the end of the name
    // chooses the direction.
    axis.caxis.value = -20000;
    input.handleEvent(axis);

    struct Case {
        const char* name;
        bool held;
    };
    for (const Case& c : {Case{"pad:a", true}, Case{"pad:b", false}, Case{"pad:righttrigger+", true},
                          Case{"pad:leftx-", true}, Case{"pad:leftx+", false}, Case{"pad:lefttrigger+", false}})
        EXPECT_EQ(input.held(c.name), c.held) << c.name;
    button.type = SDL_CONTROLLERBUTTONUP;
    input.handleEvent(button);
    EXPECT_FALSE(input.held("pad:a"));
}

TEST_F(InputTest, LosingTheFocusLetsGoOfEverything) {
    input.handleEvent(keyEvent(SDLK_UP, true));
    input.handleEvent(mouseButton(10, 20, true));
    input.handleEvent(finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
    // Both queues are emptied first, so whatever is taken later was caused by the loss of focus.
    input.takePointerEvents();
    input.takeKeyChanges();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.handleEvent(focus);
    EXPECT_FALSE(input.key("Up"));
    EXPECT_FALSE(input.pointerDown());
    const auto changes = input.takeKeyChanges();
    // One change for the one key held: losing the focus reports the release as an ordinary key-up,
    // so users of the change list need no special case.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FALSE(changes[0].down);
    const auto events = input.takePointerEvents();
    ASSERT_EQ(events.size(), 2u) << "the mouse and the finger lift, so their buttons let go";
    for (const auto& e : events) EXPECT_EQ(e.kind, engine::input::PointerEvent::Kind::Up);
}

}  // namespace
