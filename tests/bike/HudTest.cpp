// The test track's HUD: five driving buttons on screen, and a finger on the throttle drives the bike
// as the scripted press and the keyboard do.
#include "engine/ui/Buttons.h"
#include "tests/bike/BikeWorld.h"

namespace biketest {
namespace {

class Hud : public ::testing::Test {
protected:
    void SetUp() override { w.load(); }
    // Where the button bound to `handler` sits on the screen now (window pixels, top-left origin).
    glm::vec2 centreOf(const std::string& handler) {
        for (const ui::UiNode& n : w.ui.layout()) {
            auto* hold = n.object->getComponent<ui::HoldButton>();
            auto* tap = n.object->getComponent<ui::Button>();
            if ((hold && hold->handler == handler) || (tap && tap->handler == handler)) return ui::centre(n.rect);
        }
        ADD_FAILURE() << "no button on screen for " << handler;
        return {-1, -1};
    }
    glm::vec2 toInput(glm::vec2 p) const { return {p.x, w.ui.screenSize().y - p.y}; }
    BikeWorld w;
};

TEST_F(Hud, ShowsTheFiveDrivingButtonsInsideTheScreen) {
    const glm::vec2 screen = w.ui.screenSize();
    for (const char* handler : {"throttleEvent", "breakEvent", "leftEvent", "rightEvent", "jump"}) {
        const glm::vec2 c = centreOf(handler);
        EXPECT_GT(c.x, 0) << handler;
        EXPECT_GT(c.y, 0) << handler;
        EXPECT_LT(c.x, screen.x) << handler;
        EXPECT_LT(c.y, screen.y) << handler;
    }
}

TEST_F(Hud, AFingerOnTheThrottleDrivesTheBike) {
    Motorcycle_Controller& bike = w.bike();
    const float startX = bike.body->position().x;
    const glm::vec2 at = toInput(centreOf("throttleEvent"));
    w.input.fingerDown(1, at);
    w.runUntil(2);
    EXPECT_TRUE(w.hud().isThrottleforward);
    EXPECT_GT(bike.body->position().x - startX, 3);
    w.input.fingerUp(1, at);
    w.frame();
    EXPECT_FALSE(w.hud().isThrottleforward);
}

TEST_F(Hud, TheUpArrowPressesTheThrottleButton) {
    w.input.setKey("Up", true);
    w.frame();
    EXPECT_TRUE(w.hud().isThrottleforward);
    w.input.setKey("Up", false);
    w.frame();
    EXPECT_FALSE(w.hud().isThrottleforward);
}

TEST_F(Hud, AClickOnJumpLiftsTheBikeOffTheGround) {
    Motorcycle_Controller& bike = w.bike();
    w.runUntil(1);
    ASSERT_TRUE(bike.onGround);
    ASSERT_TRUE(w.ui.click("jump"));
    w.frame();
    w.frame();
    EXPECT_GT(bike.body->velocity().y, 2);
}

}  // namespace
}  // namespace biketest
