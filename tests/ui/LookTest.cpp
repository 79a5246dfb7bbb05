// What the kit draws beyond plain shapes: a button in a shared style with its own icon and label,
// a fade-in by the run's clock, a gradient, and the button under the mouse lit.
#include "tests/ui/UiFixture.h"

#include "engine/ui/DrawList.h"
#include "engine/ui/Motion.h"

namespace uitest {
namespace {

// The colour of the first shape `widget` drew of `kind`.
glm::vec4 drawnColor(const DrawList& list, const Component& widget, DrawnShape::Kind kind) {
    for (const DrawnShape& s : list.shapes())
        if (s.source == &widget && s.kind == kind) return s.color;
    ADD_FAILURE() << "nothing of that kind drawn for " << widget.gameObject().name();
    return glm::vec4{-1};
}

TEST_F(UiTest, AStyledButtonTakesTheStylesLookWithItsOwnIconAndLabel) {
    GameObject& theme = engine.world.create("Primary");
    ButtonStyle& style = theme.addComponent<ButtonStyle>();
    style.look.color = {0.9f, 0.5f, 0.1f, 1};
    style.look.textColor = {0.1f, 0.2f, 0.3f, 1};
    style.look.icon = "home";
    Button& play = button("Play", "jump", {0.5f, 0.5f}, {0, 0});
    play.style = theme.getComponentShared<ButtonStyle>();
    play.look.color = {0, 0, 1, 1};  // its own look gives way to the style
    play.look.icon = "play";
    play.text = "PLAY";
    frame();
    const DrawList list = ui.buildDrawList();
    EXPECT_EQ(drawnColor(list, play, DrawnShape::Kind::Rect), style.look.color);
    EXPECT_EQ(drawnColor(list, play, DrawnShape::Kind::Text), style.look.textColor);
    EXPECT_EQ(play.shownLook().icon, "play");
    bool label = false;
    for (const DrawnShape& s : list.shapes()) label = label || (s.source == &play && s.text == "PLAY");
    EXPECT_TRUE(label);
}

TEST_F(UiTest, AFadeInRisesWithTheRunsClockFromEachShowing) {
    GameObject& card = element("Card", {0.5f, 0.5f}, {0, 0}, {300, 200});
    Panel& panel = card.addComponent<Panel>();
    panel.color = {0.2f, 0.2f, 0.2f, 0.8f};
    card.addComponent<FadeIn>().seconds = 0.5f;
    card.setActive(false);
    frame();
    card.setActive(true);
    const double shown = engine.time.unscaledTime;
    engine.time.timeScale = 0;  // the fade runs on the run's own clock
    while (engine.time.unscaledTime < shown + 0.25 - 1e-9) engine.frame(0.125f);
    EXPECT_FLOAT_EQ(drawnColor(ui.buildDrawList(), panel, DrawnShape::Kind::Rect).a, 0.4f);
    engine.frame(0.5f);
    EXPECT_FLOAT_EQ(drawnColor(ui.buildDrawList(), panel, DrawnShape::Kind::Rect).a, 0.8f);
}

TEST_F(UiTest, AGradientRunsFromItsColourToItsEndColour) {
    for (const char* way : {"horizontal", "vertical"}) {
        SCOPED_TRACE(way);
        GameObject& shade = element(std::string("Shade-") + way, {0, 0}, {0, 0}, {400, 200});
        Image& image = shade.addComponent<Image>();
        image.gradient = way;
        image.color = {0, 0, 0, 0.8f};
        image.endColor = {0, 0, 0, 0};
        frame();
        const DrawList list = ui.buildDrawList();
        const bool vertical = std::string(way) == "vertical";
        // The corners: top-left, top-right, bottom-left.
        auto colourAt = [&](glm::vec2 p) {
            for (const UiVertex& v : list.vertices())
                if (v.position == p) return v.color.a;
            return -1.0f;
        };
        EXPECT_FLOAT_EQ(colourAt({0, 0}), 0.8f);
        EXPECT_FLOAT_EQ(colourAt({400, 0}), vertical ? 0.8f : 0.0f);
        EXPECT_FLOAT_EQ(colourAt({0, 200}), vertical ? 0.0f : 0.8f);
        shade.setActive(false);
    }
}

TEST_F(UiTest, TheButtonUnderTheMouseIsLitUntilTheMouseLeaves) {
    Button& b = button("Play", "jump", {0.5f, 0.5f}, {0, 0});
    frame();
    const Rect r = drawnRect(b);
    move(input::kMouseFinger, centre(r));
    frame();
    EXPECT_TRUE(b.hoveredLook);
    move(input::kMouseFinger, {r.x - 10, r.y - 10});
    frame();
    EXPECT_FALSE(b.hoveredLook);
}

}  // namespace
}  // namespace uitest
