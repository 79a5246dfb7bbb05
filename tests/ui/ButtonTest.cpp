// Buttons answer where they are drawn, at any window size; clicks need press and release on the
// same button; each finger holds its own hold button.
#include "tests/ui/UiFixture.h"

namespace uitest {
namespace {

struct Resolution {
    int width, height;
};

class ButtonHitTest : public UiTest, public ::testing::WithParamInterface<Resolution> {};

TEST_P(ButtonHitTest, ButtonsAreHitWhereTheyAreDrawn) {
    const Resolution r = GetParam();
    ui.setScreenSize(r.width, r.height);
    Button& corner = button("Pause", "OnPauseClick", {1, 0}, {-20, 20});
    Button& middle = button("Jump", "jump", {0.5f, 0.5f}, {0, 0});
    Button& bottomLeft = button("Level", "selectLevel", {0, 1}, {20, -20});
    bottomLeft.hasArgument = true;
    bottomLeft.argument = 4;
    frame();

    const float scale = std::min(r.width / 1280.0f, r.height / 720.0f);
    // The corner button keeps its margin to the window's corner whatever the aspect.
    const Rect c = drawnRect(corner);
    EXPECT_NEAR(c.x + c.z, r.width - 20 * scale, 0.5f);
    EXPECT_NEAR(c.y, 20 * scale, 0.5f);
    EXPECT_NEAR(c.z, 120 * scale, 0.5f);

    struct Case {
        Button* button;
        const char* call;
    };
    for (const Case& k : {Case{&corner, "pause"}, Case{&middle, "jump"}, Case{&bottomLeft, "selectLevel 4"}}) {
        const Rect d = drawnRect(*k.button);
        controls->calls.clear();
        // Just inside each corner of the drawn face, then just outside it.
        for (glm::vec2 p : {glm::vec2{d.x + 1, d.y + 1}, glm::vec2{d.x + d.z - 1, d.y + d.w - 1}, centre(d)}) {
            tap(p);
            ASSERT_EQ(controls->calls.size(), 1u) << k.call << " at " << p.x << "," << p.y;
            EXPECT_EQ(controls->calls.back(), k.call);
            controls->calls.clear();
        }
        for (glm::vec2 p : {glm::vec2{d.x - 2, d.y + d.w / 2}, glm::vec2{d.x + d.z / 2, d.y + d.w + 2}}) tap(p);
        EXPECT_TRUE(controls->calls.empty()) << k.call << " answered outside its face";
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ButtonHitTest,
                         ::testing::Values(Resolution{1920, 1080}, Resolution{800, 600}, Resolution{1280, 720},
                                           Resolution{720, 1280}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(UiTest, AClickNeedsTheReleaseOverThePressedButton) {
    Button& b = button("Jump", "jump", {0.5f, 0.5f}, {0, 0});
    frame();
    const Rect d = drawnRect(b);
    const glm::vec2 off{d.x - 50, d.y};

    down(input::kMouseFinger, centre(d));
    frame();
    EXPECT_TRUE(b.pressedLook);
    move(input::kMouseFinger, off);
    frame();
    EXPECT_FALSE(b.pressedLook) << "dragged off, the button no longer looks pressed";
    up(input::kMouseFinger, off);
    frame();
    EXPECT_TRUE(controls->calls.empty()) << "released off the button: no click";

    // Off and back on again before the release still clicks.
    down(input::kMouseFinger, centre(d));
    move(input::kMouseFinger, off);
    move(input::kMouseFinger, centre(d));
    up(input::kMouseFinger, centre(d));
    frame();
    EXPECT_EQ(controls->calls, std::vector<std::string>{"jump"});

    // Pressed elsewhere and released over the button is no click either.
    controls->calls.clear();
    down(input::kMouseFinger, off);
    up(input::kMouseFinger, centre(d));
    frame();
    EXPECT_TRUE(controls->calls.empty());
}

TEST_F(UiTest, TwoFingersHoldTwoButtonsAtOnce) {
    HoldButton& throttle = holdButton("Throttle", "throttle", "throttleEvent", {1, 1}, {-20, -20});
    HoldButton& left = holdButton("Left", "left", "leftEvent", {0, 1}, {20, -20});
    frame();
    const glm::vec2 t = centre(drawnRect(throttle)), l = centre(drawnRect(left));

    down(1, t);
    down(2, l);
    frame();
    EXPECT_TRUE(throttle.held());
    EXPECT_TRUE(left.held());
    EXPECT_EQ(controls->calls, (std::vector<std::string>{"throttle 1", "left 1"}));

    // A third finger on a held button neither presses it again nor takes it over.
    down(3, t);
    up(3, t);
    frame();
    EXPECT_EQ(controls->calls.size(), 2u);

    // The throttle finger slides away and lifts: only the throttle lets go.
    move(1, {t.x - 300, t.y - 200});
    up(1, {t.x - 300, t.y - 200});
    frame();
    EXPECT_FALSE(throttle.held());
    EXPECT_TRUE(left.held());
    up(2, l);
    frame();
    EXPECT_EQ(controls->calls, (std::vector<std::string>{"throttle 1", "left 1", "throttle 0", "left 0"}));
}

// Hiding a panel lets go of what is held on it: the script hears the release at once, and the
// finger that lifts later releases nothing more.
TEST_F(UiTest, AHiddenHoldButtonIsLetGoWithARelease) {
    HoldButton& throttle = holdButton("Throttle", "throttle", "throttleEvent", {1, 1}, {-20, -20});
    frame();
    const glm::vec2 t = centre(drawnRect(throttle));
    down(1, t);
    frame();
    throttle.gameObject().setActive(false);
    EXPECT_EQ(controls->calls, (std::vector<std::string>{"throttle 1", "throttle 0"}));
    up(1, t);
    frame();
    throttle.gameObject().setActive(true);
    frame();
    EXPECT_FALSE(throttle.held());
    EXPECT_EQ(controls->calls.size(), 2u);
}

}  // namespace
}  // namespace uitest
