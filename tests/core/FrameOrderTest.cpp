// The frame runs its steps in one documented order; these tests drive it by hand and read back
// the calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <stdexcept>
#include <vector>

#include "tests/core/Probe.h"

using namespace engine;
using namespace tiltline_test;

namespace {

class StepProbe : public EngineSystem {
public:
    void physicsStep(float h) override { calls().push_back("physics"); }
    void afterFixedSteps(float fraction) override {
        calls().push_back("afterFixedSteps");
        stepFraction = fraction;
    }
    void draw() override { calls().push_back("draw"); }
    float stepFraction = -1;
};

class FrameOrder : public ::testing::Test {
protected:
    void SetUp() override {
        calls().clear();
        registerProbe(engine);
        engine.addSystem(steps);
        engine.addSystem(steps);  // a second add is no second turn
    }
    Engine engine;
    StepProbe steps;
};

TEST_F(FrameOrder, OneFrameRunsItsStepsInOrder) {
    // Created before the first frame: wakes and starts at its start, in creation order.
    addProbe(engine.world.create("A"), "a");
    addProbe(engine.world.create("B"), "b");
    engine.time.fixedDeltaTime = 0.02f;
    engine.frame(0.02f);
    const std::vector<std::string> expected = {"a.awake", "b.awake", "a.start", "b.start",
                                               "a.fixedUpdate", "b.fixedUpdate", "physics", "afterFixedSteps",
                                               "a.update", "b.update", "a.lateUpdate", "b.lateUpdate", "draw"};
    EXPECT_EQ(calls(), expected);
}

Sequence noteNextFrame(Probe& p) {
    co_await nextFrame();
    p.note("sequence");
}

TEST_F(FrameOrder, DelayedCallsThenSequencesRunBetweenUpdateAndLateUpdate) {
    Probe& a = addProbe(engine.world.create("A"), "a");
    engine.time.fixedDeltaTime = 0.02f;
    engine.frame(0.02f);
    a.startSequence(noteNextFrame(a));
    a.invoke("tick", 0);
    calls().clear();
    engine.frame(0.02f);
    const std::vector<std::string> expected = {"a.fixedUpdate", "physics", "afterFixedSteps", "a.update",
                                               "a.tick",        "a.sequence", "a.lateUpdate",    "draw"};
    EXPECT_EQ(calls(), expected);
}

TEST_F(FrameOrder, FixedStepsFollowScaledTimeAndTheCap) {
    addProbe(engine.world.create("A"), "a");
    auto physicsSteps = [&] { return std::count(calls().begin(), calls().end(), "physics"); };
    struct Case { float frame, scale; long steps; float fraction; };
    // 0.05 s holds two whole steps of 0.02 (0.01 carried, half a step); a 1 s frame is cut to a
    // third (0.0133 carried); half speed makes 0.04 s of frame one step; time scale 0 makes none.
    for (Case c : {Case{0.05f, 1, 2, 0.5f}, Case{1.0f, 1, 16, 2.0f / 3}, Case{0.04f, 0.5f, 1, 0}, Case{0.5f, 0, 0, 0}}) {
        Engine e;
        registerProbe(e);
        StepProbe s;
        e.addSystem(s);
        addProbe(e.world.create("A"), "a");
        e.time.timeScale = c.scale;
        calls().clear();
        e.frame(c.frame);
        EXPECT_EQ(physicsSteps(), c.steps) << "frame " << c.frame << " at scale " << c.scale;
        EXPECT_NEAR(s.stepFraction, c.fraction, 1e-5f) << "frame " << c.frame << " at scale " << c.scale;
        EXPECT_FLOAT_EQ(e.time.deltaTime, std::min(c.frame, 1.0f / 3.0f) * c.scale);
    }
}

TEST_F(FrameOrder, ObjectsCreatedBetweenFramesStartOnTheNext) {
    engine.time.fixedDeltaTime = 1;  // no fixed step in these frames
    addProbe(engine.world.create("A"), "a");
    engine.frame(0.01f);
    calls().clear();
    GameObject& late = engine.world.create("Late");
    addProbe(late, "late");  // a component added to a live object wakes at once
    engine.frame(0.01f);     // and starts at the next frame start
    // No step in these frames, and the systems still hear the fraction after the fixed steps.
    const std::vector<std::string> expected = {"late.awake", "late.start", "afterFixedSteps", "a.update", "late.update",
                                               "a.lateUpdate", "late.lateUpdate", "draw"};
    EXPECT_EQ(calls(), expected);
}

// A start that switches on an object made before it (a level switching on its bike): that object
// starts in the same frame, before the frame's physics step.
class SwitchOn : public Behaviour {
    TILT_COMPONENT(SwitchOn)
public:
    Ref<GameObject> target;
    void start() override {
        calls().push_back("switch.start");
        target->setActive(true);
    }
};

TEST_F(FrameOrder, WhatAStartSwitchesOnStartsBeforeThePhysicsStep) {
    GameObject& bike = engine.world.create("Bike");
    addProbe(bike, "bike");
    bike.setActive(false);
    engine.world.create("Level").addComponent<SwitchOn>().target = bike.ref();
    engine.time.fixedDeltaTime = 0.02f;
    engine.frame(0.02f);
    const std::vector<std::string> expected = {"bike.awake", "switch.start", "bike.start", "bike.fixedUpdate",
                                               "physics", "afterFixedSteps", "bike.update", "bike.lateUpdate", "draw"};
    EXPECT_EQ(calls(), expected);
}

TEST_F(FrameOrder, SceneLoadsImmediateAndInBackground) {
    int builds = 0;
    engine.scenes.add("One", [&](World& w) { ++builds; addProbe(w.create("Root"), "one"); });
    engine.scenes.add("Two", [&](World& w) { ++builds; addProbe(w.create("Root"), "two"); });
    ASSERT_FALSE(engine.scenes.load("Nowhere"));

    engine.scenes.load("One");
    engine.frame(0.01f);  // an immediate load takes effect at the start of the next frame
    EXPECT_EQ(engine.scenes.current(), "One");
    EXPECT_EQ(builds, 1);

    engine.scenes.loadInBackground("Two");
    engine.frame(0.01f);  // the old scene runs one frame more
    EXPECT_EQ(engine.scenes.current(), "One");
    engine.frame(0.01f);
    EXPECT_EQ(engine.scenes.current(), "Two");
    EXPECT_EQ(engine.world.find("Root")->getComponent<Probe>()->label, "two");
    EXPECT_NE(std::find(calls().begin(), calls().end(), "one.onDestroy"), calls().end());
}

TEST_F(FrameOrder, AnErrorInAHookIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Behaviour {
        TILT_COMPONENT(Thrower)
        void update() override { throw std::runtime_error("boom"); }
    };
    engine.world.create("Bad").addComponent<Thrower>();
    addProbe(engine.world.create("Good"), "good");
    engine.frame(0.01f);
    EXPECT_NE(std::find(calls().begin(), calls().end(), "good.lateUpdate"), calls().end());
}

// The running engine is the latest one alive, whatever order the engines end in (an engine that
// ended before a later one once left current() naming it after the later one ended).
TEST(Engines, TheCurrentEngineIsTheLatestAliveWhateverOrderTheyEndIn) {
    Engine* outer = nullptr;  // one that a test harness may hold
    try {
        outer = &Engine::current();
    } catch (const std::logic_error&) {
    }
    const std::vector<std::vector<int>> endings = {{2, 1, 0}, {0, 1, 2}, {1, 0, 2}, {1, 2, 0}, {0, 2, 1}, {2, 0, 1}};
    for (const auto& ending : endings) {
        std::vector<std::unique_ptr<Engine>> engines;
        for (int i = 0; i < 3; ++i) engines.push_back(std::make_unique<Engine>());
        for (int gone : ending) {
            engines[static_cast<std::size_t>(gone)].reset();
            Engine* latest = outer;
            for (const auto& e : engines)
                if (e) latest = e.get();
            const std::string when = "ending " + std::to_string(ending[0]) + std::to_string(ending[1]) +
                                     std::to_string(ending[2]) + ", after " + std::to_string(gone);
            if (latest) EXPECT_EQ(&Engine::current(), latest) << when;
            else EXPECT_THROW(Engine::current(), std::logic_error) << when;
        }
    }
}

// A system is found by its type or a base of it, and not once it is gone, whatever was asked before.
TEST(Engines, SystemsAreFoundByTypeAsTheyComeAndGo) {
    Engine engine;
    EXPECT_EQ(engine.system<StepProbe>(), nullptr);
    StepProbe steps, more;
    engine.addSystem(steps);
    EXPECT_EQ(engine.system<StepProbe>(), &steps);
    EXPECT_EQ(engine.system<EngineSystem>(), &steps);
    engine.addSystem(more);
    EXPECT_EQ(engine.system<StepProbe>(), &steps) << "the first one added";
    engine.removeSystem(steps);
    EXPECT_EQ(engine.system<StepProbe>(), &more);
    engine.removeSystem(more);
    EXPECT_EQ(engine.system<StepProbe>(), nullptr);
    EXPECT_EQ(engine.system<EngineSystem>(), nullptr);
}

// Runs its action once, in the update of the frame it is armed for: a script changing the world in
// the middle of the walk.
class Meddler : public Behaviour {
    TILT_COMPONENT(Meddler)
public:
    std::function<void()> action;
    void update() override {
        if (action) std::exchange(action, nullptr)();
    }
};

// The objects the world keeps as taking part must be exactly those of the walk list with a live
// component, in the walk list's order, whatever came to life or went away.
void expectLiveObjectsMatchTheWalkList(World& world, const std::string& when) {
    std::vector<GameObject*> expected;
    for (const auto& o : world.objects())
        if (std::any_of(o->components().begin(), o->components().end(), [](const auto& c) { return c->isLive(); }))
            expected.push_back(o.get());
    EXPECT_EQ(world.liveObjects(), expected) << when;
}

TEST(LiveWalk, WhatTheUpdateWalkVisitsFollowsEveryChangeInOrder) {
    // Objects in creation order: A, M (the meddler), B with its child Bc, C, D, and E with no
    // component. `before` runs between the first and the second frame, `during` in M's update of
    // the second; the updates of the second and the third frame are compared.
    struct Objects { GameObject *a, *b, *bc, *c, *d, *e; Probe *pc, *pd; };
    struct Case {
        const char* name;
        std::function<void(World&, Objects&)> before, during;
        std::vector<std::string> second, third;
    };
    const std::vector<std::string> all = {"a", "b", "bc", "c", "d"};
    const std::vector<Case> cases = {
        {"nothing changes", nullptr, nullptr, all, all},
        {"a later object switched back on updates in the same walk",
         [](World&, Objects& o) { o.c->setActive(false); }, [](World&, Objects& o) { o.c->setActive(true); }, all, all},
        {"an earlier object switched back on waits for the next walk",
         [](World&, Objects& o) { o.a->setActive(false); }, [](World&, Objects& o) { o.a->setActive(true); },
         {"b", "bc", "c", "d"}, all},
        {"a later parent switched off takes its child with it", nullptr,
         [](World&, Objects& o) { o.b->setActive(false); }, {"a", "c", "d"}, {"a", "c", "d"}},
        {"a child switched on under a parent switched on",
         [](World&, Objects& o) { o.b->setActive(false); o.bc->setActive(false); },
         [](World&, Objects& o) { o.bc->setActive(true); o.b->setActive(true); }, all, all},
        {"behaviours disabled and enabled in the walk",
         [](World&, Objects& o) { o.pd->setEnabled(false); },
         [](World&, Objects& o) { o.pc->setEnabled(false); o.pd->setEnabled(true); }, {"a", "b", "bc", "d"},
         {"a", "b", "bc", "d"}},
        {"a behaviour added in the walk starts at the next frame", nullptr,
         [](World&, Objects& o) { addProbe(*o.e, "e"); }, all, {"a", "b", "bc", "c", "d", "e"}},
        {"the last live behaviour removed from an object", nullptr,
         [](World& w, Objects& o) { w.destroy(*o.pc); }, all, {"a", "b", "bc", "d"}},
        {"destroyed at once between frames", [](World& w, Objects& o) { w.destroyImmediate(*o.b); }, nullptr,
         {"a", "c", "d"}, {"a", "c", "d"}},
        {"destroyed in the walk goes at the frame's end", nullptr, [](World& w, Objects& o) { w.destroy(*o.b); },
         all, {"a", "c", "d"}},
        {"switched off and on again in the same walk", nullptr,
         [](World&, Objects& o) { o.d->setActive(false); o.d->setActive(true); }, all, all},
    };
    for (const Case& k : cases) {
        Engine engine;
        registerProbe(engine);
        engine.time.fixedDeltaTime = 1;  // no fixed step in these frames
        World& w = engine.world;
        Objects o{};
        o.a = &w.create("A");
        addProbe(*o.a, "a");
        auto& meddler = w.create("M").addComponent<Meddler>();
        o.b = &w.create("B");
        addProbe(*o.b, "b");
        o.bc = &w.create("Bc", o.b);
        addProbe(*o.bc, "bc");
        o.c = &w.create("C");
        o.pc = &addProbe(*o.c, "c");
        o.d = &w.create("D");
        o.pd = &addProbe(*o.d, "d");
        o.e = &w.create("E");
        engine.frame(0.01f);
        expectLiveObjectsMatchTheWalkList(w, std::string(k.name) + ", first frame");
        if (k.before) k.before(w, o);
        expectLiveObjectsMatchTheWalkList(w, std::string(k.name) + ", before");
        if (k.during)
            meddler.action = [&] {
                k.during(w, o);
                expectLiveObjectsMatchTheWalkList(w, std::string(k.name) + ", during");
            };
        auto updates = [&] {
            calls().clear();
            engine.frame(0.01f);
            std::vector<std::string> out;
            for (const std::string& c : calls())
                if (c.ends_with(".update")) out.push_back(c.substr(0, c.size() - 7));
            return out;
        };
        EXPECT_EQ(updates(), k.second) << k.name << ", second frame";
        expectLiveObjectsMatchTheWalkList(w, std::string(k.name) + ", second frame");
        EXPECT_EQ(updates(), k.third) << k.name << ", third frame";
        expectLiveObjectsMatchTheWalkList(w, std::string(k.name) + ", third frame");
    }
}

}  // namespace
