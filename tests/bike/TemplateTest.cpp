// The five bike templates as a level uses them: kept out of the world, copied at run time, and the
// copy rides on its own parts.
#include <fstream>

#include "tests/bike/BikeWorld.h"

namespace biketest {
namespace {

// Loads a small level that includes one bike template, copies the template into the world, and
// checks that the copy's controller points at the copy's own parts before riding it. The parameter
// is the bike number: it picks both the included file and the template's name, so the test runs
// for bikes 1 to 5. Order matters: the level is loaded, the copy is made and handed to the HUD,
// and one frame passes before the controller's references are read.
class BikeTemplates : public ::testing::TestWithParam<int> {};

TEST_P(BikeTemplates, ACopyRidesOnItsOwnParts) {
    BikeWorld w;
    // The raw string is closed after "Bike" and reopened at ".json" to splice the number in:
    // parameter 3 includes ../bikes/Bike3.json.
    w.loadText(R"({"format": 1, "objects": [
        {"name": "Ground", "tag": "Ground", "position": [0, -1, 0], "components": [{"type": "BoxCollider", "size": [200, 2, 10]}]},
        {"name": "HUD", "components": [{"type": "GUIController"}]}],
      "templates": [{"include": "../bikes/Bike)" + std::to_string(GetParam()) + R"(.json"}]})",
               "BikeTemplate.json");
    GameObject* original = w.engine.world.templateNamed("Bike" + std::to_string(GetParam()));
    ASSERT_TRUE(original);
    GameObject& copy = w.engine.world.instantiate(*original, {0, 0.02f, 0}, glm::quat(1, 0, 0, 0));
    w.hud().Bike1 = copy.ref();
    w.frame();

    auto& c = *copy.getComponent<Motorcycle_Controller>();
    EXPECT_EQ(Motorcycle_Controller::instance.get(), &c);
    EXPECT_EQ(&c.body->gameObject(), &copy.transform().child(5)->gameObject()) << "the body is child 5";
    EXPECT_EQ(c.body->gameObject().tag(), "slack");
    EXPECT_EQ(c.body->gameObject().layer(), w.engine.layers.index("Motorcycle"));
    EXPECT_EQ(c.hips->gameObject().layer(), w.engine.layers.index("Ragdoll"));
    EXPECT_NE(c.frontWheel->gameObject().name().find("front"), std::string::npos);
    EXPECT_NE(c.rearWheel->gameObject().name().find("rear"), std::string::npos);
    // The casts give the braced list one element type, without which the loop could not deduce it
    // from different part types.
    for (Component* part : {static_cast<Component*>(c.body.get()), static_cast<Component*>(c.hips.get()),
                            static_cast<Component*>(c.leftHand.get()), static_cast<Component*>(c.rightFoot.get())})
        EXPECT_FALSE(part->gameObject().isTemplate()) << part->gameObject().name() << " belongs to the template";
    EXPECT_GE(copy.transform().find("Rider")->childCount(), 10u);

    w.hud().throttleEvent(true);
    w.runUntil(3);
    EXPECT_GT(c.body->position().x, 5);
    EXPECT_FALSE(Motorcycle_Controller::crashed);
}

// The generator replaces the plain index in the test name, so parameter 3 is reported as
// .../Bike3.
INSTANTIATE_TEST_SUITE_P(Garage, BikeTemplates, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& info) { return "Bike" + std::to_string(info.param); });

}  // namespace
}  // namespace biketest
