// The animation player: named states of keyframed transforms and fields, played, held at the
// end, looped, and copied with their targets when an object is instantiated.
#include <gtest/gtest.h>

#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "tests/render/RenderTestWorld.h"

namespace engine::render {
namespace {

class Animations : public RenderTestWorld {
protected:
    // Values lie flat, key after key: three floats a key for a position or rotation, one for a
    // float field. Each call adds another track component, so one object can carry tracks for
    // several states. The reference returned lets a caller go on to set loop or target.
    AnimationTrack& addTrack(GameObject& o, const std::string& state, const std::string& property,
                             std::vector<float> times, std::vector<float> values) {
        auto& t = o.addComponent<AnimationTrack>();
        t.state = state;
        t.property = property;
        t.times = std::move(times);
        t.values = std::move(values);
        return t;
    }
};

TEST_F(Animations, PositionKeysBlendAndHoldTheLastKey) {
    GameObject& cam = engine.world.create("Camera");
    auto& player = cam.addComponent<AnimationPlayer>();
    addTrack(cam, "CameraAnim", "position", {0, 1}, {0, 0, 0, 10, 2, 0});
    engine.frame(1.0f / 60);
    player.play("CameraAnim");
    EXPECT_TRUE(player.isPlaying());
    run(0.5f);
    // Halfway between the keys is (5, 1, 0). At 10 and 2 units a second, both tolerances allow
    // about 0.01 s of timing error, less than one frame of 1/60 s.
    EXPECT_NEAR(cam.transform().localPosition().x, 5, 0.1f);
    EXPECT_NEAR(cam.transform().localPosition().y, 1, 0.02f);
    run(1.0f);
    EXPECT_FALSE(player.isPlaying());
    // By now 1.5 s have run against a last key at 1 s. The comparison is exact because the end
    // must be the key itself, not a blend close to it.
    EXPECT_EQ(cam.transform().localPosition(), glm::vec3(10, 2, 0));
}

TEST_F(Animations, StatesAreChosenByName) {
    GameObject& cam = engine.world.create("Camera");
    auto& player = cam.addComponent<AnimationPlayer>();
    addTrack(cam, "CameraAnim", "position", {0, 1}, {0, 0, 0, 10, 0, 0});
    // The two tracks run opposite ways, so applying CameraAnim by mistake would leave x at 10
    // instead of 0.
    addTrack(cam, "CameraReset", "position", {0, 0.5f}, {10, 0, 0, 0, 0, 0});
    engine.frame(1.0f / 60);
    player.play("CameraReset");
    run(1);
    EXPECT_EQ(cam.transform().localPosition(), glm::vec3(0, 0, 0));
    EXPECT_EQ(player.playing(), "");
    player.play("NoSuchState");
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(Animations, FieldsOfComponentsAreKeyedByTypeAndName) {
    GameObject& cam = engine.world.create("Camera");
    auto& camera = cam.addComponent<Camera>();
    auto& player = cam.addComponent<AnimationPlayer>();
    // The property is the component's type, a dot and the field's name. Half a second between 60
    // and 80 gives 70.
    addTrack(cam, "Zoom", "Camera.fieldOfView", {0, 1}, {60, 80});
    engine.frame(1.0f / 60);
    player.play("Zoom");
    run(0.5f);
    EXPECT_NEAR(camera.fieldOfView, 70, 0.5f);
}

TEST_F(Animations, RotationKeysAreEulerDegreesAndLoopingWraps) {
    GameObject& hazard = engine.world.create("Saw");
    auto& player = hazard.addComponent<AnimationPlayer>();
    addTrack(hazard, "Spin", "rotation", {0, 1}, {0, 0, 0, 0, 0, 90}).loop = true;
    engine.frame(1.0f / 60);
    player.play("Spin");
    run(1.5f);
    EXPECT_TRUE(player.isPlaying());
    // 1.5 s into a 1 s loop is 0.5 s into the second round, so z is half of 90. Without the wrap
    // it would hold at 90.
    EXPECT_NEAR(hazard.transform().localEulerAngles().z, 45, 1.0f);
}

TEST_F(Animations, EnablingAPlayerStartsItsState) {
    GameObject& hazard = engine.world.create("Hammer");
    auto& player = hazard.addComponent<AnimationPlayer>();
    player.state = "Swing";
    player.setEnabled(false);
    addTrack(hazard, "Swing", "position", {0, 1}, {0, 0, 0, 0, 4, 0});
    run(0.5f);
    EXPECT_EQ(hazard.transform().localPosition(), glm::vec3(0));
    // Time spent disabled does not count: 0.5 s after enabling, y is 2, where a clock running
    // since the start would have reached 4. The state starts within this call, before another
    // frame runs.
    player.setEnabled(true);
    EXPECT_TRUE(player.isPlaying());
    run(0.5f);
    EXPECT_NEAR(hazard.transform().localPosition().y, 2, 0.1f);
}

TEST_F(Animations, InstantiatedCopiesAnimateTheirOwnParts) {
    GameObject& original = engine.world.createTemplate("Gate");
    GameObject& bar = engine.world.createTemplate("Bar", &original);
    auto& player = original.addComponent<AnimationPlayer>();
    player.state = "Open";
    // The target is the template's own bar, so instantiating has to point the copy's track at the
    // copy's bar. Otherwise the copy would move the template's part.
    addTrack(original, "Open", "position", {0, 1}, {0, 0, 0, 0, 3, 0}).target = bar.ref();
    GameObject& copy = engine.world.instantiate(original);
    run(1.1f);
    EXPECT_EQ(copy.transform().child(0)->localPosition(), glm::vec3(0, 3, 0));
    EXPECT_EQ(bar.transform().localPosition(), glm::vec3(0)) << "the template stays as it was";
}

// What an animation's calls reach: it says its name when called.
class Bell : public Component {
    TILT_COMPONENT(Bell)
public:
    // Shared by all Bells and kept for the life of the process, so a test must clear it before
    // counting.
    static inline std::vector<std::string> rung;
    void ring() { rung.push_back(gameObject().name()); }
};

TEST_F(Animations, CallsAreMadeOnceEachWhenThePlayingReachesThem) {
    // Events name their receiver and method as strings, so both must be registered before a call
    // can find them.
    TypeRegistry::method(engine.types.add<Bell>(), "ring", &Bell::ring);
    Bell::rung.clear();
    GameObject& off = engine.world.create("Off");
    off.addComponent<Bell>();
    // Created first but inactive, this Bell must be passed over, which leaves Rig as the first
    // active one. Creating Other before Rig would change the names expected below.
    off.setActive(false);
    engine.world.create("Rig").addComponent<Bell>();
    GameObject& other = engine.world.create("Other");
    other.addComponent<Bell>();
    GameObject& piece = engine.world.create("Piece");
    auto& player = piece.addComponent<AnimationPlayer>();
    // The track ends at 0.2 s, well before the last call at 1.0 s, so the calls decide how long
    // the state plays.
    addTrack(piece, "Show", "position", {0, 0.2f}, {0, 0, 0, 1, 0, 0});
    auto call = [&](float time, GameObject* target, const std::string& method) {
        auto& e = piece.addComponent<AnimationEvent>();
        e.state = "Show";
        e.time = time;
        e.target = target ? target->ref() : nullptr;
        e.receiver = "Bell";
        e.method = method;
    };
    call(0, nullptr, "ring");     // the scene's first active Bell
    call(0.5f, &other, "ring");   // the Bell on its target
    call(1.0f, nullptr, "ring");
    call(0.7f, nullptr, "chime");  // no such method: said in the log, nothing called
    engine.frame(1.0f / 60);
    player.play("Show");
    EXPECT_EQ(Bell::rung, std::vector<std::string>{"Rig"}) << "a call at 0 is made as the state starts";
    run(0.6f);
    EXPECT_EQ(Bell::rung, (std::vector<std::string>{"Rig", "Other"}));
    // This passes 0.7 s, where the unknown method must neither add a name nor stop the playing.
    run(0.3f);
    EXPECT_TRUE(player.isPlaying()) << "past its track, a call is still to come";
    run(0.2f);
    EXPECT_EQ(Bell::rung, (std::vector<std::string>{"Rig", "Other", "Rig"}));
    EXPECT_FALSE(player.isPlaying());
    run(1);
    EXPECT_EQ(Bell::rung.size(), 3u) << "each once";
    player.play("Show");
    run(1.1f);
    EXPECT_EQ(Bell::rung.size(), 6u) << "and once more for each playing";
}

TEST_F(Animations, SampleBlendsBetweenKeys) {
    AnimationTrack t;
    t.times = {0, 2, 4};
    t.values = {0, 10, 0};
    EXPECT_EQ(t.sample(-1), std::vector<float>{0});
    // Halfway from 0 to 10 between times 0 and 2. Times outside the keys, such as -1 and 9, give
    // the nearest end key.
    EXPECT_EQ(t.sample(1), std::vector<float>{5});
    EXPECT_EQ(t.sample(3), std::vector<float>{5});
    EXPECT_EQ(t.sample(9), std::vector<float>{0});
    t.values = {0, 10};
    EXPECT_TRUE(t.sample(1).empty()) << "mismatched keys and values give nothing";
}

}  // namespace
}  // namespace engine::render
