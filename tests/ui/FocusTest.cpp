// Keys and controllers in the menus: the focus moves by direction or in order among the buttons
// that can be reached, the first key only shows it, activation clicks it, back clicks the topmost
// back button; a modal panel keeps input (fingers, keys, scripts) to itself and dims what is
// behind; a grid places its children cell by cell.
#include "tests/ui/UiFixture.h"

namespace uitest {
namespace {

// Drives the menus by keys, controller and fingers, and checks which button holds the focus,
// whether its ring shows and which handlers ran. Most tests lay out six buttons with levels(),
// press keys with tap() and read the result with focused(). The focus exists before its ring
// shows, and a direction key or Tab that finds the ring hidden only brings it up, so the tests
// spend one press on that before they count steps. Handlers report to the fixture's controls
// object, whose calls list shows what a press really did.
class Focus : public UiTest {
protected:
    // One frame with the key down and one with it up, so the next tap of the same key counts as a
    // new press. This hides the fixture's tap for a point, which the tests reach as UiTest::tap.
    void tap(const std::string& key) {
        input.setKey(key, true);
        frame();
        input.setKey(key, false);
        frame();
    }
    // An empty name stands for no focus at all.
    std::string focused() const { return ui.focused() ? ui.focused()->gameObject().name() : ""; }
    // A 3 × 2 block of level buttons (arguments 1..6) round the middle of the screen.
    void levels() {
        for (int i = 0; i < 6; ++i) {
            // Columns stand at -200, 0 and 200 and rows at -100 and 100 from the middle: i = 5
            // gives column 2, row 1, so L6 is at (200, 100).
            Button& b = button("L" + std::to_string(i + 1), "selectLevel", {0.5f, 0.5f},
                               {(i % 3 - 1) * 200.0f, (i / 3) * 200.0f - 100});
            b.hasArgument = true;
            b.argument = i + 1;
        }
        frame();
    }
};

TEST_F(Focus, ArrowsMoveToTheNearestButtonThatWayAndTabStepsInOrder) {
    levels();
    EXPECT_EQ(focused(), "L1") << "the focus rests on the first button";
    EXPECT_FALSE(ui.focusShown());
    tap("Right");
    EXPECT_EQ(focused(), "L1") << "the first key only shows where the focus is";
    EXPECT_TRUE(ui.focusShown());
    struct Step {
        const char* key;
        const char* to;
    };
    // Each step starts where the last one ended. Arrows stop at the edge (Right on L3, Up on L2),
    // while Tab runs on to the next row and wraps from L6 to L1.
    for (const Step& s : {Step{"Right", "L2"}, Step{"Right", "L3"}, Step{"Right", "L3"}, Step{"Down", "L6"},
                          Step{"Left", "L5"}, Step{"Up", "L2"}, Step{"Up", "L2"}, Step{"Tab", "L3"},
                          Step{"Tab", "L4"}, Step{"Tab", "L5"}, Step{"Tab", "L6"}, Step{"Tab", "L1"}}) {
        tap(s.key);
        EXPECT_EQ(focused(), s.to) << "after " << s.key;
    }
    tap("Return");
    EXPECT_EQ(controls->calls, std::vector<std::string>{"selectLevel 1"});
}

TEST_F(Focus, HiddenDisabledAndUnfocusableButtonsAreSkipped) {
    levels();
    // Three different ways to drop out of the order: switched off, not interactable, not
    // focusable.
    engine.world.find("L2")->setActive(false);
    engine.world.find("L3")->getComponent<Button>()->interactable = false;
    engine.world.find("L4")->getComponent<Button>()->focusable = false;
    // Only shows the ring on L1; the loop's taps then step over L2, L3 and L4 and wrap past the
    // end.
    tap("Tab");
    for (const char* to : {"L5", "L6", "L1", "L5"}) {
        tap("Tab");
        EXPECT_EQ(focused(), std::string(to));
    }
}

TEST_F(Focus, APointerHidesTheRingAndAKeyThatDrivesMovesNoFocus) {
    levels();
    HoldButton& throttle = holdButton("Throttle", "throttle", "throttleEvent", {1, 1}, {-20, -20});
    frame();
    tap("Tab");
    ASSERT_TRUE(ui.focusShown());
    // A finger on an empty spot. It hides the ring but leaves the focus on L1, so the next Tab
    // shows it and the one after moves to L2.
    UiTest::tap({5, 5});
    EXPECT_FALSE(ui.focusShown());
    tap("Tab");
    tap("Tab");
    EXPECT_EQ(focused(), "L2");
    // Held down rather than tapped, so that held() can be asked while the key is still down.
    input.setKey("Up", true);
    frame();
    EXPECT_TRUE(throttle.held());
    EXPECT_EQ(focused(), "L2") << "Up held the throttle";
    EXPECT_FALSE(ui.focusShown());
    input.setKey("Up", false);
    frame();
    // Without a throttle on screen the same key moves the focus.
    throttle.gameObject().setActive(false);
    // Driving hid the ring, so the first Down shows it on L2 and the second moves to L5 below.
    tap("Down");
    tap("Down");
    EXPECT_EQ(focused(), "L5");
}

TEST_F(Focus, BackClicksTheTopmostBackButtonAndTheControllerDoesAsTheKeys) {
    Button& close = button("Close", "selectLevel", {1, 0}, {-20, 20});
    close.hasArgument = true;
    close.argument = 9;
    close.back = true;
    button("Enter", "touchEntr", {0.5f, 0.5f}, {0, 0});
    frame();
    input.setGamepad("b", true);
    frame();
    input.setGamepad("b", false);
    frame();
    EXPECT_EQ(controls->calls, std::vector<std::string>{"selectLevel 9"});
    close.back = false;
    tap("Escape");
    EXPECT_EQ(controls->calls.size(), 1u) << "no back button, no back";
    // No direction key or Tab came before this, so activation works on the focus without its
    // having been moved.
    input.setGamepad("a", true);
    frame();
    input.setGamepad("a", false);
    frame();
    EXPECT_EQ(controls->calls, (std::vector<std::string>{"selectLevel 9", "selectLevel 9"}))
        << "A activates the focused button, the first";
}

TEST_F(Focus, AModalPanelKeepsFingersKeysAndScriptsToItself) {
    Button& behind = button("Jump", "jump", {0.5f, 0.5f}, {0, 0});
    HoldButton& throttle = holdButton("Throttle", "throttle", "throttleEvent", {1, 1}, {-20, -20});
    // The dialog fills only the top-left 400 × 200 and the jump button is in the middle, so the
    // tap is stopped by the modal and not by anything lying over the button.
    GameObject& dialog = element("Dialog", {0, 0}, {0, 0}, {400, 200});
    Modal& modal = dialog.addComponent<Modal>();
    dialog.addComponent<Panel>();
    button("Ok", "OnPauseClick", {0.5f, 0.5f}, {0, 0}, &dialog);
    frame();
    const glm::vec2 jumpAt = centre(drawnRect(behind));
    const glm::vec2 throttleAt = centre(drawnRect(throttle));

    UiTest::tap(jumpAt);
    EXPECT_TRUE(controls->calls.empty()) << "a tap on a covered button";
    EXPECT_FALSE(ui.click("jump"));
    EXPECT_FALSE(ui.pressControl("throttle", UiSystem::kScriptHolder));
    down(1, throttleAt);
    frame();
    EXPECT_FALSE(throttle.held());
    up(1, throttleAt);
    frame();
    tap("Tab");
    tap("Tab");
    EXPECT_EQ(focused(), "Ok") << "the only button the keys reach";
    tap("Return");
    // The full list of calls: none of the earlier attempts on the buttons behind got through late.
    EXPECT_EQ(controls->calls, std::vector<std::string>{"pause"});

    // Behind it, the screen is dimmed with the modal's scrim.
    const DrawList list = ui.buildDrawList();
    const Rect screen{0, 0, 1280, 720};
    bool dimmed = false;
    for (const DrawnShape& s : list.shapes()) dimmed = dimmed || (s.bounds == screen && s.color == modal.scrim);
    EXPECT_TRUE(dimmed);

    dialog.setActive(false);
    // Asked with no frame since the dialog went, so the block must lift at once.
    EXPECT_TRUE(ui.click("jump"));
    EXPECT_TRUE(ui.pressControl("throttle", UiSystem::kScriptHolder));
}

TEST_F(Focus, TheFocusGoesBackToWhatAModalCoveredAndToTheNearestWhenOnlyItsButtonWent) {
    levels();
    GameObject& dialog = element("Dialog", {0, 0}, {0, 0}, {400, 200});
    dialog.addComponent<Modal>();
    button("Ok", "OnPauseClick", {0.5f, 0.5f}, {0, 0}, &dialog);
    // Switched off before the next frame, so Ok does not take the focus while the tabs walk to L3.
    dialog.setActive(false);
    frame();
    tap("Tab");
    tap("Tab");
    tap("Tab");
    EXPECT_EQ(focused(), "L3");
    dialog.setActive(true);
    frame();
    EXPECT_EQ(focused(), "Ok");
    dialog.setActive(false);
    frame();
    EXPECT_EQ(focused(), "L3");
    // L3 hides and a button takes its place nearby: the focus goes to the nearest.
    engine.world.find("L3")->setActive(false);
    frame();
    // L2 and L6 both have their centres 200 pixels from where L3 was, so this also pins which one
    // wins a tie.
    EXPECT_EQ(focused(), "L2");
}

TEST_F(UiTest, AGridPlacesChildrenByTheirPlaceAndHiddenOnesKeepTheirCells) {
    GameObject& grid = element("Grid", {0.5f, 0.5f}, {0, 0}, {1280, 720});
    GridLayout& g = grid.addComponent<GridLayout>();
    g.columns = 3;
    g.cellSize = {100, 50};
    g.spacing = {10, 20};
    std::vector<GameObject*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(&engine.world.create("C" + std::to_string(i), &grid));
    // If the hidden C1 gave up its cell, C2 would move from x = 700 to 590.
    cells[1]->setActive(false);
    frame();
    auto rectOf = [&](const GameObject* o) {
        for (const UiNode& n : ui.layout())
            if (n.object == o) return n.rect;
        return Rect{-1};
    };
    // The 320 × 120 block is centred: its corner at (480, 300).
    EXPECT_EQ(rectOf(cells[0]), (Rect{480, 300, 100, 50}));
    EXPECT_EQ(rectOf(cells[2]), (Rect{700, 300, 100, 50}));
    // Index 4 is column 1, row 1: 480 + (100 + 10) = 590 and 300 + (50 + 20) = 370.
    EXPECT_EQ(rectOf(cells[4]), (Rect{590, 370, 100, 50}));
}

}  // namespace
}  // namespace uitest
