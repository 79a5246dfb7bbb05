// Panels, text, drag areas and the immediate-mode GUI.
#include "tests/ui/UiFixture.h"

#include "engine/ui/DrawList.h"
#include "engine/ui/Icons.h"

namespace uitest {
namespace {

// Builds small element trees on the fixture's canvas, runs frames, then asks the UI system what
// came of them: shownPanels for names, layout for rects, buildDrawList for the shapes. Handler
// calls and GUI events end up in the fixture's controls object, which the pointer tests read back.
// Positions and sizes are in reference pixels, equal to screen pixels at 1280 × 720. In a Rect, x
// and y are the top-left corner, z the width and w the height. Several checks ask again right
// after a change with no frame between, so the answers must come from the tree as it stands.
TEST_F(UiTest, ShownPanelsFollowTheirObjectsAndTheCanvas) {
    GameObject& pause = element("PauseMenu", {0.5f, 0.5f}, {0, 0}, {400, 300});
    pause.addComponent<Panel>();
    GameObject& inner = element("Confirm", {0.5f, 0.5f}, {0, 0}, {200, 100}, &pause);
    inner.addComponent<Panel>();
    element("Dashboard", {0.5f, 1}, {0, 0}, {0, 160}).addComponent<Panel>();
    frame();
    EXPECT_EQ(ui.shownPanels(), (std::vector<std::string>{"PauseMenu", "Confirm", "Dashboard"}));
    // Only the parent is switched off, yet Confirm must go with it; Dashboard hangs directly on
    // the canvas and stays.
    pause.setActive(false);
    EXPECT_EQ(ui.shownPanels(), std::vector<std::string>{"Dashboard"});
    canvas->gameObject().setActive(false);
    EXPECT_TRUE(ui.shownPanels().empty());
}

// The canvases laid out are found again whenever the tree changes between two layouts: a canvas
// switched off, turned off or removed, one put inside another (it becomes part of the outer one),
// one moved under a switched-off object, one added to a running object, one made afresh.
TEST_F(UiTest, TheCanvasesLaidOutFollowEveryChangeOfTheTree) {
    element("Dashboard", {0.5f, 1}, {0, 0}, {0, 160}).addComponent<Panel>();
    GameObject& overlay = engine.world.create("Overlay");
    Canvas& overlayCanvas = overlay.addComponent<Canvas>();
    // The higher order puts Shade after Dashboard.
    overlayCanvas.order = 1;
    engine.world.create("Shade", &overlay).addComponent<Panel>();
    frame();
    using Names = std::vector<std::string>;
    EXPECT_EQ(ui.shownPanels(), (Names{"Dashboard", "Shade"}));
    overlayCanvas.setEnabled(false);
    EXPECT_EQ(ui.shownPanels(), Names{"Dashboard"});
    overlayCanvas.setEnabled(true);
    overlayCanvas.order = 0;  // a field, read at every layout: the walk order decides the tie
    EXPECT_EQ(ui.shownPanels(), (Names{"Dashboard", "Shade"}));
    overlay.transform().setParent(&canvas->transform());
    EXPECT_EQ(ui.shownPanels(), (Names{"Dashboard", "Shade"})) << "inside the first canvas, after its dashboard";
    GameObject& away = engine.world.create("Away");
    frame();
    away.setActive(false);
    overlay.transform().setParent(&away.transform());
    EXPECT_EQ(ui.shownPanels(), Names{"Dashboard"}) << "under a switched-off object";
    away.setActive(true);
    EXPECT_EQ(ui.shownPanels(), (Names{"Dashboard", "Shade"}));
    GameObject& box = engine.world.create("Box");
    engine.world.create("Note", &box).addComponent<Panel>();
    frame();
    EXPECT_EQ(ui.shownPanels(), (Names{"Dashboard", "Shade"})) << "no canvas above the note yet";
    // The canvas arrives on an object that is already running, and the note that was below no
    // canvas appears without another frame.
    box.addComponent<Canvas>();
    EXPECT_EQ(ui.shownPanels(), (Names{"Dashboard", "Shade", "Note"}));
    // Overlay still has its own enabled canvas, but it now sits inside Away's. Box is a root of
    // its own, so Note stays.
    away.addComponent<Canvas>().setEnabled(false);
    EXPECT_EQ(ui.shownPanels(), (Names{"Dashboard", "Note"})) << "an outer canvas switched off hides the inner one";
    engine.world.destroy(box);
    frame();
    EXPECT_EQ(ui.shownPanels(), Names{"Dashboard"});
}

TEST_F(UiTest, StretchedRectsFillTheirParentLessTheInset) {
    // One and a half times the reference size: the 600 × 400 panel becomes 900 × 600, with its
    // corner at (510, 240).
    ui.setScreenSize(1920, 1080);
    GameObject& panel = element("Panel", {0.5f, 0.5f}, {0, 0}, {600, 400});
    // A size of zero or less is taken from the parent's: -40 wide gives 900 - 40 × 1.5 = 840, 30
    // pixels in on each side, and 0 high gives the full 600.
    GameObject& fill = element("Fill", {0.5f, 0.5f}, {0, 0}, {-40, 0}, &panel);
    frame();
    std::vector<UiNode> nodes = ui.layout();
    const auto at = [&](GameObject& o) {
        for (const UiNode& n : nodes)
            if (n.object == &o) return n.rect;
        // No element here has such a rect, so an object left out of the layout fails the
        // comparison.
        return Rect{-1};
    };
    EXPECT_EQ(at(panel), (Rect{960 - 450, 540 - 300, 900, 600}));
    EXPECT_EQ(at(fill), (Rect{960 - 420, 540 - 300, 840, 600}));
}

TEST_F(UiTest, TextIsDrawnInsideItsRectWithTheAskedAlignment) {
    struct Case {
        const char* align;
        float share;  // the point of the glyph run, 0..1 of its width, that sits at that point of the rect
    };
    for (const Case& c : {Case{"left", 0}, Case{"center", 0.5f}, Case{"right", 1}}) {
        GameObject& o = element(std::string("Label-") + c.align, {0, 0}, {100, 100}, {400, 80});
        Text& t = o.addComponent<Text>();
        t.text = "Level 12";
        t.fontSize = 32;
        t.align = c.align;
        frame();
        Rect run{-1};
        // Kept in a local for the loop below: before C++23, a list made inside the range
        // expression would be gone before the first pass.
        const DrawList list = ui.buildDrawList();
        for (const DrawnShape& s : list.shapes())
            if (s.source == &t) run = s.bounds;
        ASSERT_GT(run.z, 40) << "a readable run of glyphs";
        EXPECT_NEAR(run.w, 32, 0.5f);
        EXPECT_NEAR(run.y, 100 + (80 - 32) / 2.0f, 0.5f) << "centred vertically";
        // The same share is taken of the run and of the rect: left compares at x = 100, center at
        // 300, right at 500, whatever the width of the glyphs.
        EXPECT_NEAR(run.x + run.z * c.share, 100 + 400 * c.share, 0.5f) << c.align;
        o.setActive(false);
    }
}

TEST_F(UiTest, DragAreaHearsThePointerComeAndGo) {
    // Covers x 440 to 840 and y 160 to 560, so (640, 360) is inside and (10, 10) outside.
    DragArea& area = element("Showroom", {0.5f, 0.5f}, {0, 0}, {400, 400}).addComponent<DragArea>();
    area.target = controls->gameObject().ref();
    area.enterHandler = "touchEntr";
    area.exitHandler = "touchLeft";
    frame();
    move(input::kMouseFinger, {640, 360});  // the mouse counts while it hovers
    frame();
    // Still inside, so this move must add no second "enter".
    move(input::kMouseFinger, {650, 370});
    frame();
    move(input::kMouseFinger, {10, 10});
    frame();
    down(1, {640, 360});  // a finger counts while it is down
    // Down and up fall between the same two frames, and both must still be heard.
    up(1, {640, 360});
    frame();
    EXPECT_EQ(controls->calls, (std::vector<std::string>{"enter", "leave", "enter", "leave"}));
}

TEST_F(UiTest, GuiEventsReachOnGuiAndLabelsAreDrawn) {
    controls->labelsToDraw = {{{20, 10, 300, 100}, "Speed: 12"}};
    frame();
    down(input::kMouseFinger, {30, 40});
    move(input::kMouseFinger, {35, 50});
    up(input::kMouseFinger, {35, 50});
    // Cleared after the pointer moved but before the frame, so what is compared next was delivered
    // by that frame: the three pointer events in order, then one repaint.
    controls->gui.clear();
    frame();
    std::vector<GuiEvent::Type> types;
    for (const GuiEvent& g : controls->gui) types.push_back(g.type);
    using T = GuiEvent::Type;
    EXPECT_EQ(types, (std::vector<T>{T::Press, T::Drag, T::Release, T::Repaint}));
    // The drag went from (30, 40) to (35, 50).
    EXPECT_EQ(controls->gui[1].delta, (glm::vec2{5, 10}));

    bool drawn = false;
    const DrawList list = ui.buildDrawList();
    for (const DrawnShape& s : list.shapes())
        drawn |= s.kind == DrawnShape::Kind::Text && s.text == "Speed: 12" && s.bounds.x == 20 && s.bounds.y == 10;
    EXPECT_TRUE(drawn);
}

TEST_F(UiTest, ANoticeShowsAtTheTopForItsTimeThenGoes) {
    // Where the notice's text is drawn, if it is.
    auto shownAt = [&]() -> std::optional<Rect> {
        const DrawList list = ui.buildDrawList();
        std::optional<Rect> at;
        for (const DrawnShape& s : list.shapes())
            if (s.kind == DrawnShape::Kind::Text && s.text == "Settings cannot be saved") at = s.bounds;
        return at;
    };
    ui.showNotice("Settings cannot be saved", 0.5);
    struct Step {
        int frames;  // of 1/60 s, run before looking
        bool shown;
    };
    // The looks come after 1, 29, 31 and 91 frames in all. 29 frames are about 0.483 s and 31
    // about 0.517 s, either side of the half second; frame 30 itself is left out, where rounding
    // could decide.
    for (const Step& step : {Step{1, true}, Step{28, true}, Step{2, false}, Step{60, false}}) {
        for (int i = 0; i < step.frames; ++i) frame();
        const auto at = shownAt();
        // Fatal on a mismatch, because the checks below read the rect through the optional.
        ASSERT_EQ(at.has_value(), step.shown) << engine.time.unscaledTime;
        if (!at) continue;
        EXPECT_EQ(at->y, 20) << "at the top";
        EXPECT_NEAR(at->x + at->z / 2, 640, 1) << "centred on the 1280 pixels";
        // Later shapes cover earlier ones, so being last in the list means being on top.
        EXPECT_EQ(ui.buildDrawList().shapes().back().text, "Settings cannot be saved") << "over everything";
    }
}

TEST_F(UiTest, EveryDrivingIconDrawsInsideItsBoxAndUnknownNamesAreRefused) {
    for (const char* icon : {"throttle", "brake", "leanBack", "leanForward", "jump", "pause"}) {
        DrawList list;
        EXPECT_TRUE(drawIcon(list, icon, {0, 0, 100, 100}, {1, 1, 1, 1})) << icon;
        for (const DrawnShape& s : list.shapes()) {
            // One pixel of overhang is allowed on either side of the 100 pixel box.
            EXPECT_GE(s.bounds.x, -1) << icon;
            EXPECT_LE(s.bounds.x + s.bounds.z, 101) << icon;
        }
    }
    DrawList list;
    EXPECT_FALSE(drawIcon(list, "nonesuch", {0, 0, 100, 100}, {1, 1, 1, 1}));
}

}  // namespace
}  // namespace uitest
