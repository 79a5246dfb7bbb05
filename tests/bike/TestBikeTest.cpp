// The keyboard test bike on the test track: arrows lean it, and its readout shows three lines.
#include "engine/ui/GuiEvent.h"
#include "game/bike/Bike_Controller.h"
#include "tests/bike/BikeWorld.h"

namespace biketest {
namespace {

using game::Bike_Controller;

// The test bike's tilt, frame by frame, with `keys` held from the second frame on.
std::vector<float> leanWith(const std::vector<std::string>& keys) {
    BikeWorld w;
    w.load();
    RigidBody& frame = *w.engine.world.find("TestBike")->transform().find("Frame")->gameObject().getComponent<RigidBody>();
    for (const auto& k : keys) w.input.setKey(k, true);
    std::vector<float> tilts;
    w.runUntil(1.5, [&] { tilts.push_back(toEuler(frame.rotation()).z); });
    return tilts;
}

TEST(TestBike, LeftAndRightTogetherOnlyLeanLeft) {
    const auto left = leanWith({"Left"});
    const auto both = leanWith({"Left", "Right"});
    const auto right = leanWith({"Right"});
    ASSERT_EQ(left.size(), both.size());
    EXPECT_EQ(left, both);
    EXPECT_NE(left, right);
    EXPECT_NE(left.back(), leanWith({}).back()) << "the left arrow leans the bike at all";
}

TEST(TestBike, ReadoutShowsVelocitySpeedAndGround) {
    BikeWorld w;
    w.load();
    w.runUntil(1);
    auto& bike = *w.engine.world.find("TestBike")->transform().find("Frame")->gameObject().getComponent<Bike_Controller>();
    std::vector<ui::Label> labels;
    GuiEvent repaint;
    repaint.labels = &labels;
    bike.onGUI(repaint);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].text.rfind("Velocity: (", 0), 0u) << labels[0].text;
    EXPECT_EQ(labels[1].text.rfind("Speed: ", 0), 0u) << labels[1].text;
    EXPECT_EQ(labels[2].text, bike.onGround ? "On Ground: True" : "On Ground: False");
    EXPECT_TRUE(bike.onGround) << "it stands on the track";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(labels[i].rect, glm::vec4(20, 10 + 15 * i, 300, 100));

    GuiEvent press;
    press.type = GuiEvent::Type::Press;
    press.labels = &labels;
    bike.onGUI(press);
    EXPECT_EQ(labels.size(), 3u) << "only a repaint draws";
}

TEST(TestBike, ThrottleOnTheUpArrowRollsItForward) {
    BikeWorld w;
    w.load();
    RigidBody& frame = *w.engine.world.find("TestBike")->transform().find("Frame")->gameObject().getComponent<RigidBody>();
    const float startX = frame.position().x;
    w.input.setKey("Up", true);
    w.runUntil(3);
    EXPECT_GT(frame.position().x - startX, 3);
}

}  // namespace
}  // namespace biketest
