// Objects, the scene tree, templates and destruction.
#include <gtest/gtest.h>

#include "tests/core/Probe.h"

using namespace engine;
using namespace tiltline_test;

namespace {

// Builds small object trees in an engine of their own for each test, changes them, and checks the
// result through lookups, references and the hook log. The log behind calls() outlives a test, so
// SetUp empties it before the engine is used. Several changes take effect at a frame rather than
// at the call, so where a frame() stands between a change and its check is part of what is tested.
class Objects : public ::testing::Test {
protected:
    void SetUp() override {
        calls().clear();
        registerProbe(engine);
    }
    Engine engine;
};

TEST_F(Objects, InstantiatePointsReferencesIntoTheCopy) {
    GameObject& tpl = engine.world.createTemplate("Bike");
    GameObject& body = engine.world.createTemplate("Body", &tpl);
    GameObject& outside = engine.world.create("Track");
    Probe& onRoot = addProbe(tpl, "root");
    Probe& onBody = addProbe(body, "body");
    onRoot.other = body.ref();
    // shared_from_this gives a pointer to a base type, so it is cast back to Probe to fill the
    // typed reference; the cast holds because onBody is a Probe.
    onRoot.partner = Ref<Probe>(std::static_pointer_cast<Probe>(onBody.shared_from_this()));
    onBody.other = outside.ref();  // points out of the template: the copy keeps pointing there
    // Differs from the default of 1.5, so finding 7 in the copy shows that the value was carried
    // over.
    onRoot.speed = 7;

    EXPECT_TRUE(calls().empty()) << "templates never wake";
    GameObject& copy = engine.world.instantiate(tpl);
    auto* copyRoot = copy.getComponent<Probe>();
    ASSERT_NE(copyRoot, nullptr);
    EXPECT_EQ(copyRoot->speed, 7);
    // Body is the template's one child, so the copy of it must be child 0 of the new root.
    GameObject* copyBody = &copy.transform().child(0)->gameObject();
    EXPECT_EQ(copyRoot->other.get(), copyBody);
    EXPECT_EQ(copyRoot->partner.get(), copyBody->getComponent<Probe>());
    EXPECT_EQ(copyBody->getComponent<Probe>()->other.get(), &outside);
    EXPECT_EQ(calls(), (std::vector<std::string>{"root.awake", "body.awake"})) << "awake runs at once";
}

// A look-only part: kept by a copy that keeps nothing but looks.
struct Look final : Component {
    TILT_COMPONENT(Look)
    Ref<Probe> script;
    void fields(FieldVisitor& v) override { v.field("script", script); }
};

TEST_F(Objects, ACopyThatKeepsSomeTypesLeavesTheRestOutAndPointsNowhereForThem) {
    engine.types.add<Look>();
    GameObject& tpl = engine.world.createTemplate("Bike");
    GameObject& body = engine.world.createTemplate("Body", &tpl);
    Probe& script = addProbe(body, "body");
    // The reference leads to a component whose type the copy below leaves out, so there is no
    // counterpart to point it at, and it has to end up null.
    body.addComponent<Look>().script = Ref<Probe>(std::static_pointer_cast<Probe>(script.shared_from_this()));

    GameObject& copy = engine.world.instantiate(tpl, nullptr, {"Look"});
    ASSERT_NE(copy.transform().child(0), nullptr) << "every object is copied";
    GameObject& copyBody = copy.transform().child(0)->gameObject();
    EXPECT_EQ(copyBody.name(), "Body");
    EXPECT_EQ(copyBody.getComponent<Probe>(), nullptr);
    ASSERT_NE(copyBody.getComponent<Look>(), nullptr);
    EXPECT_EQ(copyBody.getComponent<Look>()->script.get(), nullptr) << "not the template's script";
    EXPECT_TRUE(calls().empty()) << "no script of the copy woke";
}

TEST_F(Objects, FindSeesActiveObjectsOnlyAndPathsSeeAll) {
    GameObject& root = engine.world.create("Level");
    GameObject& track = engine.world.create("Track", &root);
    track.setTag("Ground");
    EXPECT_EQ(engine.world.find("Track"), &track);
    EXPECT_EQ(engine.world.findWithTag("Ground"), &track);
    // Only the root is switched off. Track drops out of find and findWithTag because its parent is
    // inactive, while findPath and child() still reach it.
    root.setActive(false);
    EXPECT_EQ(engine.world.find("Track"), nullptr);
    EXPECT_EQ(engine.world.findWithTag("Ground"), nullptr);
    EXPECT_EQ(engine.world.findPath("Level/Track"), &track);
    EXPECT_EQ(root.transform().child(0), &track.transform());
    EXPECT_EQ(root.transform().child(1), nullptr);
}

TEST_F(Objects, DestroyWaitsForTheFrameEndOrItsDelay) {
    GameObject& now = engine.world.create("Now");
    GameObject& later = engine.world.create("Later");
    Ref<GameObject> nowRef = now.ref(), laterRef = later.ref();
    engine.world.destroy(now);
    engine.world.destroy(later, 0.5f);
    EXPECT_TRUE(nowRef) << "still there until the frame ends";
    engine.frame(0.1f);
    EXPECT_FALSE(nowRef) << "a reference to a destroyed object reads as null";
    EXPECT_TRUE(laterRef);
    // The first frame and these four add up to 0.5 s, which is the delay given to destroy.
    for (int i = 0; i < 4; ++i) engine.frame(0.1f);
    EXPECT_FALSE(laterRef);
}

TEST_F(Objects, SwitchingOffStopsBehavioursAndWakesLateOnesWhenOn) {
    GameObject& o = engine.world.create("Off");
    // Switched off before the probe is added, because a component added to a live object would
    // wake at once.
    o.setActive(false);
    Probe& p = addProbe(o, "p");
    engine.frame(0.01f);
    EXPECT_TRUE(calls().empty()) << "an inactive object neither wakes nor updates";
    o.setActive(true);
    // Awake has run inside setActive, with no frame in between; start waits for the next frame,
    // which is why started() is checked after it.
    EXPECT_EQ(calls(), (std::vector<std::string>{"p.awake"}));
    engine.frame(0.01f);
    EXPECT_TRUE(p.started());
    p.setEnabled(false);
    calls().clear();
    engine.frame(0.01f);
    EXPECT_TRUE(calls().empty()) << "a disabled behaviour gets no hooks";
}

TEST_F(Objects, KeptObjectsSurviveASceneLoad) {
    engine.scenes.add("S", [](World& w) { w.create("Fresh"); });
    GameObject& kept = engine.world.create("Log");
    GameObject& child = engine.world.create("Child", &kept);
    child.keepOnLoad();  // keeping a child keeps its root
    engine.world.create("Temporary");
    engine.world.createTemplate("Template");
    // The load is carried out at the start of the next frame, so both the clearing of the old
    // objects and the building of Fresh happen in the frame() below.
    engine.scenes.load("S");
    engine.frame(0.01f);
    EXPECT_NE(engine.world.find("Log"), nullptr);
    EXPECT_NE(engine.world.find("Child"), nullptr);
    EXPECT_EQ(engine.world.find("Temporary"), nullptr);
    EXPECT_EQ(engine.world.templateNamed("Template"), nullptr);
    EXPECT_NE(engine.world.find("Fresh"), nullptr);
}

TEST_F(Objects, DestroyImmediateIsRefusedWhileScriptsRun) {
    struct Eager : Behaviour {
        // Calls destroyImmediate on its own object from inside update. Carried out there, it would
        // destroy the behaviour whose method is still running.
        TILT_COMPONENT(Eager)
        void update() override { world().destroyImmediate(gameObject()); }
        World& world() { return engine().world; }
    };
    engine.world.create("E").addComponent<Eager>();
    engine.frame(0.01f);
    EXPECT_NE(engine.world.find("E"), nullptr) << "the refused call leaves the object alone";
}

TEST_F(Objects, ParentingKeepsTheWorldPose) {
    GameObject& a = engine.world.create("A");
    GameObject& b = engine.world.create("B");
    a.transform().setPosition({1, 2, 0});
    a.transform().setEulerAngles({0, 0, 90});
    b.transform().setPosition({3, 0, 0});
    // The world position (3, 0) has to survive, so the local one is worked out from it: the offset
    // from the parent at (1, 2) is (2, -2), which turned back by 90 degrees is (-2, -2).
    b.transform().setParent(&a.transform());
    EXPECT_NEAR(b.transform().position().x, 3, 1e-5);
    EXPECT_NEAR(b.transform().localPosition().x, -2, 1e-5);  // (2, −2) turned back by 90°
    EXPECT_NEAR(b.transform().localPosition().y, -2, 1e-5);
    // The parent keeps its 90 degree turn, so the local (-2, -2) now lands at (2, -2) in the
    // world; y goes from 0 to -2.
    a.transform().setPosition({0, 0, 0});
    EXPECT_NEAR(b.transform().position().y, -2, 1e-5) << "the child moves with its parent";
}

}  // namespace
