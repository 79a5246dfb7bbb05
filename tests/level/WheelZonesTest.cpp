// What the track's zones do when a wheel meets them, on small fixture tracks ridden with the
// throttle: the crash rule, the boost, the control lock, glass, end blocks, floors that give way,
// blasts, hazards, camera cues, stop lines and checkpoints; with sound effects on and off.
#include "engine/render/Animation.h"
#include "engine/render/MeshRenderer.h"
#include "game/camera/SmoothFollow.h"
#include "tests/level/Riding.h"

namespace leveltest {
namespace {

// Each case builds a fresh LevelWorld and, in all but one test, loads a small named fixture track.
// Most then ride until a condition on wheel position or object state holds, and read the result
// from the objects, the HUD flags and the static state of Triggers and Motorcycle_Controller.
// Settings such as a zone's tag or the sound switch are changed after the load and before the
// wheel arrives, because the zone acts on what it finds at contact. Timed effects are measured
// from the engine time noted when the condition first held, mostly with a tolerance of 0.02 s.
audio::AudioSource* soundOf(GameObject& o) { return o.getComponent<audio::AudioSource>(); }
// An object with no audio source counts as silent, so a check for silence passes without one.
bool sounding(GameObject& o) { return soundOf(o) && soundOf(o)->isPlaying(); }

TEST(WheelZones, AWheelInAnUnknownOrCoinVolumeCrashesTheRiderAndOnlyBeforeTheFinishStartsTheFailCheck) {
    struct Case { const char* tag; bool finished, sfx, crash, failCheck; };
    // DoNothing is the one tag here that lets the wheel through. The fourth case still crashes and
    // sounds after the finish but leaves no fail check pending, and the fifth crashes without a
    // sound.
    for (const Case c : {Case{"Coin", false, true, true, true}, Case{"Untagged", false, true, true, true},
                         Case{"DoNothing", false, true, false, false}, Case{"Coin", true, true, true, false},
                         Case{"Coin", false, false, true, true}}) {
        LevelWorld w;
        w.load("zone");
        w.frame();  // the bike's wheels have started (and cleared the finish)
        w.object("Track/Zone").setTag(c.tag);
        w.hud().isSfxSound = c.sfx;
        // This has to follow the first frame, since the starting wheels clear the flag and would
        // wipe a value set earlier.
        Triggers::finish = c.finished;
        const std::string what = std::string(c.tag) + (c.finished ? " after the finish" : "") + (c.sfx ? "" : " silent");
        // Two ways out are needed: a crashing case ends at the crash, while the DoNothing case can
        // only end by passing x = 7.
        ride(w, 4, [&] { return frontX(w) > 7 || Motorcycle_Controller::crash; }, what.c_str());
        w.frame();
        EXPECT_EQ(Motorcycle_Controller::crash, c.crash) << what;
        EXPECT_EQ(failCheckPending(), c.failCheck) << what;
        EXPECT_EQ(crashSounds(w, wheel(w, true)), c.crash && c.sfx) << what;
    }
}

TEST(WheelZones, ABoostGivesTheSameUpwardChangeOfSpeedToAnyMassForOneStep) {
    struct Case { float mass, step; };
    // The first three cases vary the mass 80-fold at one step length and must all gain 5400 * 0.02
    // = 108 units/s. The last halves the step and must gain 54.
    for (const Case c : {Case{0.5f, 0.02f}, Case{2, 0.02f}, Case{40, 0.02f}, Case{2, 0.01f}}) {
        LevelWorld w;
        w.engine.time.fixedDeltaTime = c.step;
        // Without gravity, the boost is the only thing that can change the body's vertical speed,
        // so the exact comparisons below hold.
        w.physics.setGravity({0, 0, 0});
        GameObject& root = w.engine.world.create("Bike");
        auto& bike = root.addComponent<Motorcycle_Controller>();
        bike.setEnabled(false);  // holds the body, rides nothing
        GameObject& frame = w.engine.world.create("Body", &root);
        // The frame is lifted away from the wheel and the pad, which are both left where they were
        // created, so it is the wheel that meets the pad while the frame's body takes the boost.
        frame.transform().setPosition({0, 5, 0});
        auto& body = frame.addComponent<RigidBody>();
        body.setMass(c.mass);
        frame.addComponent<BoxCollider>();
        bike.body = Ref<RigidBody>(frame.getComponentShared<RigidBody>());
        GameObject& wheelObject = w.engine.world.create("Wheel_front", &root);
        // A kinematic wheel is not moved by forces, so it stays inside the pad for all three
        // steps. A boost repeated on each step of contact would therefore show up in the last
        // check.
        wheelObject.addComponent<RigidBody>().setKinematic(true);
        wheelObject.addComponent<SphereCollider>();
        wheelObject.addComponent<Triggers>();
        GameObject& pad = w.engine.world.create("Pad");
        pad.setTag("Boost");
        pad.addComponent<BoxCollider>().setIsTrigger(true);
        w.engine.frame(0);  // wake and start, no step
        w.physics.physicsStep(c.step);  // the wheel enters the pad
        EXPECT_EQ(body.velocity().y, 0) << "it acts on the next step";
        w.physics.physicsStep(c.step);
        EXPECT_FLOAT_EQ(body.velocity().y, Triggers::kBoostAcceleration * c.step) << "mass " << c.mass << ", step " << c.step;
        // The check above is written in terms of the constant and would follow it if it changed;
        // this one pins its value.
        EXPECT_FLOAT_EQ(Triggers::kBoostAcceleration, 5400);
        w.physics.physicsStep(c.step);
        // With a step of 0.02 the speed must still be 108 and not 216, although the wheel has not
        // left the pad.
        EXPECT_FLOAT_EQ(body.velocity().y, Triggers::kBoostAcceleration * c.step) << "for one step only";
    }
}

TEST(WheelZones, ABoostPadSoundsOnlyWithSoundEffectsOn) {
    for (bool sfx : {true, false}) {
        LevelWorld w;
        w.load("boost");
        w.hud().isSfxSound = sfx;
        GameObject& pad = w.object("Track/Boost");
        ride(w, 4, [&] { return frontX(w) > 5.2f; }, "the pad");
        w.run(0.1);
        EXPECT_EQ(sounding(pad), sfx);
        EXPECT_FALSE(Motorcycle_Controller::crash);
    }
}

TEST(WheelZones, AControlLockTakesTheButtonsForTwoSecondsFromTheFirstAndIgnoresASecondWithin) {
    LevelWorld w;
    w.load("lock");
    // Counts whole log lines. The newline on both sides keeps "disable" from matching inside
    // "disable1", and resuming at at + 1 lets the newline that ends one match begin the next, so
    // two equal lines in a row count as two.
    const auto count = [&](const std::string& line) {
        const std::string text = w.logText();
        std::size_t n = 0;
        for (std::size_t at = text.find("\n" + line + "\n"); at != std::string::npos; at = text.find("\n" + line + "\n", at + 1)) ++n;
        return n;
    };
    ASSERT_TRUE(w.runUntil(1, [&] { return w.hud().noControls; })) << "the lock at the start";
    const double locked = w.engine.time.time;
    EXPECT_FALSE(w.shown("HUD/Controls/dashBoard_Panel"));
    EXPECT_FALSE(w.hud().isThrottleforward);
    w.run(1);
    // A second lock, 1 s into the first: moved under the front wheel.
    const std::size_t entered = count("disable");
    // The log tells the two events apart: "disable" is written on each entry of the front wheel,
    // "disable1" only when a lock takes hold.
    EXPECT_EQ(count("disable1"), 1u);
    GameObject& second = w.object("Track/Second");
    second.transform().setPosition({frontX(w), 0, 0});
    // The zone was moved through its transform after its collider was set up, so the collider is
    // refreshed before the next step looks for contacts.
    second.getComponent<BoxCollider>()->refresh();
    w.run(0.1);
    EXPECT_EQ(count("disable"), entered + 1) << "the front wheel entered it";
    EXPECT_EQ(count("disable1"), 1u) << "the second lock did nothing";
    EXPECT_FALSE(w.shown("HUD/Controls/dashBoard_Panel"));
    // About 1.1 s of the lock has passed here, so some 0.9 s remain. Had the second lock restarted
    // the count, this wait would run out at about 2.1 s with the controls still off, and the check
    // on 2 s would fail.
    w.runUntil(1, [&] { return !w.hud().noControls; });
    EXPECT_NEAR(w.engine.time.time - locked, 2, 0.02) << "the controls come back 2 s after the first";
    EXPECT_TRUE(w.shown("HUD/Controls/dashBoard_Panel"));
    EXPECT_TRUE(Motorcycle_Controller::isControllable);
}

TEST(WheelZones, ControlsThatComeBackAfterACrashLeaveTheWreckOutOfControl) {
    LevelWorld w;
    w.load("lock");
    ASSERT_TRUE(w.runUntil(1, [&] { return w.hud().noControls; }));
    w.run(0.5);
    // The crash is set by hand 0.5 s into the lock. The 2 s run that follows goes past the lock's
    // end at 2 s, so the controls return to a bike that is already wrecked.
    Motorcycle_Controller::crash = true;
    w.run(2);
    EXPECT_FALSE(w.hud().noControls);
    EXPECT_TRUE(Motorcycle_Controller::crashed);
    EXPECT_FALSE(Motorcycle_Controller::isControllable);
}

TEST(WheelZones, GlassTurnsLooseAsAWheelEntersOrLeavesIt) {
    struct Case { const char* tag; bool kinematicIn, triggerIn, gravityIn, kinematicOut, triggerOut; };
    // Glass comes loose and turns solid on entry. GlassDowm also comes loose but stays a trigger
    // and gains gravity. GlassBreak stays a kinematic trigger while the wheel is inside and is
    // released only as the wheel leaves, so the two out values are checked for it alone.
    for (const Case c : {Case{"Glass", false, false, true, false, false}, Case{"GlassDowm", false, true, true, false, true},
                         Case{"GlassBreak", true, true, true, false, false}}) {
        LevelWorld w;
        w.load("pane");
        GameObject& pane = w.object("Track/Pane");
        pane.setTag(c.tag);
        auto& body = *pane.getComponent<RigidBody>();
        auto& box = *pane.getComponent<BoxCollider>();
        // Gravity starts off in every case, so finding it on later shows that the wheel's entry
        // switched it on.
        body.setUseGravity(false);
        ride(w, 4, [&] { return frontX(w) > 5.8f; }, c.tag);
        w.frame();
        EXPECT_EQ(body.isKinematic(), c.kinematicIn) << c.tag << " entered";
        EXPECT_EQ(box.isTrigger(), c.triggerIn) << c.tag << " entered";
        // The tag is a char pointer, so one side is made a std::string to compare the text and not
        // the addresses.
        EXPECT_EQ(body.useGravity(), c.tag == std::string("GlassDowm")) << c.tag << " entered";
        if (c.tag == std::string("GlassBreak")) {
            ride(w, 2, [&] { return frontX(w) > 6.9f; }, "out of the pane");
            EXPECT_EQ(body.isKinematic(), c.kinematicOut) << c.tag << " left";
            EXPECT_EQ(box.isTrigger(), c.triggerOut) << c.tag << " left";
        }
        EXPECT_FALSE(Motorcycle_Controller::crash) << c.tag;
    }
}

TEST(WheelZones, AnEndBlockStopsTheBikeOnceAndSoundsWithSoundEffectsOn) {
    for (bool sfx : {true, false}) {
        LevelWorld w;
        w.load("endcube");
        w.hud().isSfxSound = sfx;
        GameObject& block = w.object("Track/EndCube");
        Motorcycle_Controller& bike = w.controller();
        ride(w, 5, [&] { return bike.body->isKinematic(); }, "the end block");
        EXPECT_TRUE(bike.frontWheel->isKinematic());
        EXPECT_TRUE(bike.rearWheel->isKinematic());
        EXPECT_FALSE(bike.frontFork->isKinematic()) << "the forks stay simulated";
        // Changing its own tag is what keeps the block from acting again.
        EXPECT_EQ(block.tag(), "Untagged") << "it acts once";
        w.frame();
        EXPECT_EQ(sounding(block), sfx);
        // The bike is released beside the block and runs on for half a second. If the block still
        // acted, the body would be kinematic again by the check below.
        bike.unPauseBike();
        w.run(0.5);
        EXPECT_FALSE(bike.body->isKinematic()) << "a second touch does nothing";
    }
}

TEST(WheelZones, ABreakableFloorBreaksWhenTheRearWheelLeavesItAndIsGone15sLater) {
    for (bool sfx : {true, false}) {
        LevelWorld w;
        w.load("breakable");
        w.hud().isSfxSound = sfx;
        // A Ref turns false once its object is destroyed, so it can be tested after the piece has
        // gone, where a plain reference would dangle.
        Ref<GameObject> piece = w.object("Track/Piece").ref();
        ride(w, 5, [&] { return frontX(w) > 10.6f || !piece; }, "the front wheel off the floor");
        ASSERT_TRUE(piece);
        EXPECT_LT(rearX(w), 10) << "the rear wheel is still on it";
        // The piece has no rigid body until it breaks, so the appearance of one marks the moment
        // of breaking.
        EXPECT_FALSE(piece->getComponent<RigidBody>()) << "the front wheel leaving breaks nothing";
        ride(w, 2, [&] { return piece->getComponent<RigidBody>() != nullptr; }, "the rear wheel off the floor");
        EXPECT_GT(rearX(w), 9.9f);
        EXPECT_EQ(piece->getComponent<RigidBody>()->mass(), Triggers::kBrokenMass);
        const double broke = w.engine.time.time;
        w.run(0.35);
        EXPECT_EQ(sounding(*piece), sfx) << "it cracks 0.3 s on";
        w.runUntil(2, [&] { return !piece; });
        // The lifetime counts from the break, so it includes the 0.35 s already run for the sound.
        EXPECT_NEAR(w.engine.time.time - broke, Triggers::kBrokenLifetime, 0.02);
        EXPECT_FALSE(Motorcycle_Controller::crash);
    }
}

TEST(WheelZones, AFloorThatGivesWayDropsAtTheFirstTouch) {
    for (bool sfx : {true, false}) {
        LevelWorld w;
        w.load("breaksudden");
        w.hud().isSfxSound = sfx;
        GameObject& piece = w.object("Track/Piece");
        auto& box = *piece.getComponent<BoxCollider>();
        // The collider being switched off is the sign of the first touch, and it lets the bike
        // fall through along with the piece.
        ride(w, 5, [&] { return !box.enabled(); }, "the first touch");
        const double touched = w.engine.time.time;
        EXPECT_TRUE(piece.getComponent<RigidBody>()->useGravity());
        EXPECT_LT(frontX(w), 6.5f) << "at the first touch";
        w.frame();
        EXPECT_EQ(sounding(piece), sfx);
        Ref<GameObject> gone = piece.ref();
        w.runUntil(2, [&] { return !gone; });
        EXPECT_NEAR(w.engine.time.time - touched, Triggers::kBrokenLifetime, 0.02);
    }
}

TEST(WheelZones, ABlastBurstsItsBoxIntoItsEffectAndIsGoneTwoSecondsLater) {
    for (bool sfx : {true, false}) {
        LevelWorld w;
        w.load("blast");
        w.hud().isSfxSound = sfx;
        GameObject& blast = w.object("Track/BlastTrigger");
        GameObject& effect = blast.transform().child(0)->gameObject();
        ride(w, 4, [&] { return effect.activeSelf(); }, "the blast");
        const double burst = w.engine.time.time;
        // Only the renderer is switched off. The object has to live on for a while, because its
        // sound and its effect child would be destroyed with it.
        EXPECT_FALSE(blast.getComponent<render::MeshRenderer>()->enabled());
        w.frame();
        EXPECT_EQ(sounding(blast), sfx);
        Ref<GameObject> gone = blast.ref();
        w.runUntil(3, [&] { return !gone; });
        EXPECT_NEAR(w.engine.time.time - burst, Triggers::kBlastLifetime, 0.02);
        EXPECT_FALSE(Motorcycle_Controller::crash) << "a blast is harmless";
    }
}

TEST(WheelZones, AHazardsZoneSetsItSwingingAndSounding) {
    LevelWorld w;
    w.load("anim");
    GameObject& hazard = w.object("Track/AnimHazard");
    GameObject& zone = w.object("Track/AnimHazard/Zone");
    auto& player = *hazard.getComponent<render::AnimationPlayer>();
    const glm::quat still = w.object("Track/AnimHazard/Arm").transform().localRotation();
    ride(w, 5, [&] { return !zone.activeSelf(); }, "the hazard's zone");
    // Letting go of the throttle and braking keeps the bike from riding on at speed while the
    // hazard swings for 0.3 s.
    w.hold("throttle", false);
    w.hold("brake", true);
    w.run(0.3);
    EXPECT_TRUE(player.enabled());
    EXPECT_EQ(player.playing(), "Swing");
    EXPECT_NE(w.object("Track/AnimHazard/Arm").transform().localRotation(), still);
    EXPECT_TRUE(sounding(hazard));
    EXPECT_FALSE(Motorcycle_Controller::crash);
}

TEST(WheelZones, CameraCuesPullTheChaseCameraBackAndBringItIn) {
    LevelWorld w;
    w.load("camcues");
    auto& rig = *game::camSwitcher::instance;
    ride(w, 4, [&] { return frontX(w) > 4; }, "the far cue");
    // One second is enough for the camera to arrive: the values are compared as equal floats, so a
    // move still under way would fail.
    w.run(1);
    EXPECT_FLOAT_EQ(rig.dist, 11);
    EXPECT_FLOAT_EQ(rig.height, 3);
    ride(w, 4, [&] { return frontX(w) > 24; }, "the near cue");
    w.run(1);
    EXPECT_FLOAT_EQ(rig.dist, 6);
    EXPECT_FLOAT_EQ(rig.height, 1.6f);
}

// The set piece as the level scene wires it: the zone's calls cut to the side camera, which walks to
// the close view beside the bike and back out, and then to the chase camera again.
TEST(WheelZones, TheCloseUpCutsToTheSideCameraItsMoveAndBack) {
    LevelWorld w;
    w.load("closeup");
    auto& rig = *game::camSwitcher::instance;
    GameObject& side = w.object("Cameras/ChaseRig/SideCamera");
    auto& follow = *side.getComponent<game::SmoothFollow>();
    ride(w, 4, [&] { return !w.object("Track/CloseUp/Zone").activeSelf(); }, "the set piece's zone");
    const double cued = w.engine.time.time;
    w.hold("throttle", false);
    w.hold("brake", true);
    EXPECT_EQ(&w.render.mainCamera()->gameObject(), &side) << "the chase camera is off";
    EXPECT_EQ(rig.counter, 1);
    EXPECT_EQ(follow.target.get(), &w.body().gameObject()) << "the side camera follows the rig's bike";
    w.run(1.2);
    EXPECT_FLOAT_EQ(follow.distance, -7);
    EXPECT_FLOAT_EQ(follow.height, 3);
    EXPECT_FLOAT_EQ(follow.secondValue, -35);
    EXPECT_FLOAT_EQ(side.transform().position().z, -7) << "the camera in the close plane";
    // Runs to 3.7 s after the cue however long the steps before took; with 1.2 s used, about 2.5 s
    // remain.
    w.run(3.7 - (w.engine.time.time - cued));
    // The counter goes up by one at each cut: 1 for the side camera, 2 for the return to the chase
    // camera.
    EXPECT_EQ(rig.counter, 2);
    EXPECT_EQ(&w.render.mainCamera()->gameObject(), &w.object("Cameras/ChaseRig/BackCamera"));
    EXPECT_FLOAT_EQ(follow.distance, -12) << "back where the scene put it";
    EXPECT_FLOAT_EQ(follow.height, 2);
    EXPECT_FLOAT_EQ(follow.secondValue, 0);
    EXPECT_FALSE(Motorcycle_Controller::crash);
}

TEST(WheelZones, AStopLineTakesTheBikeAwayAndFreezesItASecondLater) {
    LevelWorld w;
    w.load("stop");
    Motorcycle_Controller& bike = w.controller();
    ride(w, 4, [&] { return !bike.enabled(); }, "the stop line");
    const double stopped = w.engine.time.time;
    // The stop has two stages: the controller is disabled at the line, and the body turns
    // kinematic only after the delay, so the bike is still simulated in between.
    w.runUntil(2, [&] { return bike.body->isKinematic(); });
    EXPECT_NEAR(w.engine.time.time - stopped, Triggers::kStopDelay, 0.02);
    EXPECT_FALSE(Motorcycle_Controller::crash);
}

TEST(WheelZones, CheckpointsRecordWhereTheBikeComesBackAndChimeWhenPassed) {
    LevelWorld w;
    w.load("checkpoints");
    GameObject& first = w.object("Track/First");
    EXPECT_FALSE(soundOf(first)->enabled());
    ride(w, 4, [&] { return frontX(w) > 4; }, "the first checkpoint");
    w.frame();
    // The front wheel is already a little past 4 when the ride ends, so an exact 4 shows that the
    // recorded place is not the wheel's own position. The second checkpoint then replaces it with
    // 10.
    EXPECT_EQ(w.level().checkpointPos, glm::vec3(4, 0, 0));
    EXPECT_TRUE(sounding(first));
    ride(w, 4, [&] { return frontX(w) > 10; }, "the second checkpoint");
    w.frame();
    EXPECT_EQ(w.level().checkpointPos, glm::vec3(10, 0, 0));
    EXPECT_FALSE(Motorcycle_Controller::crash);
}

}  // namespace
}  // namespace leveltest
