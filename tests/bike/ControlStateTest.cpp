// The gameplay bike's frame update and life: levelling bands, flip counting, the HUD's buttons,
// the control gate, the crash transition, pause and the stored control preference.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

#include "game/bike/TiltRules.h"
#include "game/bike/WheelieBands.h"
#include "game/flow/SettingsKeys.h"
#include "tests/bike/BikeRig.h"

namespace biketest {
namespace {

using game::FlipCounted;

// Both limits belong to the outer bands: 30 still gets the full torque and 300 already gets the
// small one, while tilts strictly between them get none. The -210 is -(20 * 15 * 35 * 0.02), the
// same product the frame test below builds from the bike's own fields.
TEST(LevellingTorque, BandsAt30And300) {
    struct Case { float z; float expected; };
    // groundedWeightFactor 20, wheelieStrength 15, fixed step 0.02
    for (const Case c : {Case{0, -210}, Case{30, -210}, Case{30.01f, 0}, Case{180, 0}, Case{299.99f, 0},
                         Case{300, 14}, Case{359.9f, 14}})
        EXPECT_FLOAT_EQ(game::levellingTorque(c.z, 20, 15, 0.02f), c.expected) << "tilt " << c.z;
}

// A fresh flag for each tilt keeps one case from arming the next. The window is open at both ends,
// so exactly 210 or 220 leaves the flag off while 210.5 sets it.
TEST(FlipCounting, ArmsStrictlyBetween210And220) {
    for (const auto& [z, arms] : {std::pair{210.0f, false}, {215.0f, true}, {220.0f, false}, {210.5f, true}}) {
        bool armed = false;
        game::advanceFlip(armed, z);
        EXPECT_EQ(armed, arms) << "tilt " << z;
    }
}

// Arming and counting are separate steps: 215 arms, then the first tilt above 320 counts a back
// flip or the first below 30 a front flip. In the second path 150 and 90 change nothing and 29
// counts. Exactly 30 and 320 do not count, and a path that never enters the arming window passes
// both limits for nothing.
TEST(FlipCounting, AnArmedFlipCountsOnceWhicheverLimitComesFirst) {
    struct Case { const char* name; std::vector<float> path; FlipCounted counted; };
    const Case cases[] = {
        {"back flip past 320", {215, 250, 300, 321}, FlipCounted::Back},
        {"front flip under 30", {215, 150, 90, 29}, FlipCounted::Front},
        {"stays armed between 30 and 320", {215, 31, 319, 100, 30, 320}, FlipCounted::None},
        {"not armed at all", {200, 321, 10}, FlipCounted::None},
    };
    for (const Case& c : cases) {
        bool armed = false;
        FlipCounted last = FlipCounted::None;
        int counted = 0;
        for (float z : c.path) {
            const FlipCounted f = game::advanceFlip(armed, z);
            if (f != FlipCounted::None) { last = f; ++counted; }
        }
        EXPECT_EQ(last, c.counted) << c.name;
        EXPECT_LE(counted, 1) << c.name;
        // An armed path that counted nothing must still be armed at its end. The path starting at
        // 200 is left out because it never armed.
        if (c.counted == FlipCounted::None && c.path.front() == 215) {
            EXPECT_TRUE(armed) << c.name;
        }
    }
}

// Which side owns an edge differs from band to band: 15 and 117 belong to the band below them, 55
// to the band above. Past 117 the neutral band (target 0, factors 1, no torque) applies, and it
// still does at 350, a bike tipped 10 degrees the other way from level.
TEST(WheelieBands, EdgesFallInTheRightBand) {
    struct Case { float z; float target; float rate; float throttleFactor; bool torque; };
    for (const Case c : {Case{0, 80, 2, 1.1f, true}, Case{15, 80, 2, 1.1f, true}, Case{15.01f, 80, 3, 1.2f, true},
                         Case{30, 10, 4, 1.35f, true}, Case{54.99f, 10, 4, 1.35f, true}, Case{55, 90, 5.1f, 1.5f, true},
                         Case{85, 100, 4.9f, 2, true}, Case{117, 100, 4.9f, 2, true}, Case{117.01f, 0, 1, 1, false},
                         Case{350, 0, 1, 1, false}}) {
        const game::WheelieBand& b = game::wheelieBandOf(c.z);
        EXPECT_EQ(b.target, c.target) << "tilt " << c.z;
        EXPECT_EQ(b.rate, c.rate) << "tilt " << c.z;
        EXPECT_EQ(b.throttleFactor, c.throttleFactor) << "tilt " << c.z;
        EXPECT_EQ(b.torque, c.torque) << "tilt " << c.z;
    }
}

// The frame update's own torque and state, on a bike whose rider hangs on the world.
class FrameUpdate : public BikeRig {
protected:
    void SetUp() override {
        build({});
        w.physics.physicsStep(h());  // spends what the first frame's update added
        bike->lateUpdate();
        // With the two lengths different, a levelling torque scaled by the frame time would come
        // out smaller than one scaled by the physics step, and the tests below would notice.
        w.engine.time.deltaTime = 1.0f / 60;  // a frame shorter than the physics step
    }
    // One frame update, then the step that spends what it added: the body torque it left.
    float frameTorque() {
        // The torque has to be read after the step and before lateUpdate, because lateUpdate
        // clears the body's spin.
        spinBefore();
        bike->update();
        w.physics.physicsStep(h());
        const float torque = torqueOn(*body);
        bike->lateUpdate();
        return torque;
    }
};

// Each expected value follows from the row before it: frame 0 leans left but still levels, since
// no lean came earlier; frame 1 has let go but does not level, since frame 0 leaned; frame 2
// levels again. The last three rows repeat this for the right lean.
TEST_F(FrameUpdate, LevellingTorqueUsesThePhysicsStepAndLastFramesLeanFlags) {
    struct Frame { bool leftHeld, rightHeld; bool levels; };
    // The flags are copied after the levelling reads them, so a lean switches it off one frame late.
    const Frame frames[] = {{true, false, true}, {false, false, false}, {false, false, true},
                            {false, true, true}, {false, false, false}, {false, false, true}};
    // The tilt of 10 used below lies in the 0 to 30 band, so the full negative torque is expected,
    // built here from the bike's own factors and the physics step.
    const float noseDown = -(bike->groundedWeightFactor * bike->wheelieStrength * 35 * h());
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        hud->leftEvent(frames[i].leftHeld);
        hud->rightEvent(frames[i].rightHeld);
        // The tilt is set again before each update, so whatever the previous step turned the body
        // by cannot move it out of the band.
        setTilt(10);
        EXPECT_NEAR(frameTorque(), frames[i].levels ? noseDown : 0, 1e-2);
    }
}

// Each update covers 3 / 60 = 0.05 of the remaining way, so 0.95 of the distance is left after one
// frame, 0.9025 after two and 0.857375 after three. Meanwhile y climbs toward 2 as 0.1, 0.195 and
// 0.28525.
TEST_F(FrameUpdate, HipsRelaxTowardTheirRestAtLeanSpeedTimesTheFrameTime) {
    bike->leanSpeed = 3;
    bike->defaultTargetPosition = {0, 2, 0};
    bike->hips->setTargetPosition({1, 0, 0});
    const float keep = 1 - 3.0f / 60;
    for (int n = 1; n <= 3; ++n) {
        bike->update();
        const float k = std::pow(keep, static_cast<float>(n));
        EXPECT_NEAR(bike->hips->targetPosition().x, k, 1e-5) << n << " frames";
        EXPECT_NEAR(bike->hips->targetPosition().y, 2 * (1 - k), 1e-5) << n << " frames";
    }
}

TEST_F(FrameUpdate, EnginePitchFollowsTheRearWheelsSquaredSpinAndFallsBy6Or2ASecond) {
    const float dt = w.engine.time.deltaTime;
    struct Frame {
        const char* name;
        bool throttle, controllable;
        float rearSpin;  // rad/s about z
    };
    const Frame frames[] = {
        {"throttle, fast wheel: capped at 1.8, then lowered twice", true, true, 80},
        {"throttle, slow wheel", true, true, 10},
        {"throttle, still wheel", true, true, 0},
        {"released", false, true, 0},
        {"released", false, true, 0},
        {"control closed: lowered once", false, false, 0},
    };
    float expected = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        hud->throttleEvent(f.throttle);
        // An update re-opens the control gate while anim is off, so the closed row needs both
        // flags set or it would be treated as a released one.
        hud->anim = !f.controllable;
        Motorcycle_Controller::isControllable = f.controllable;
        rearWheel->setAngularVelocity({0, 0, f.rearSpin});
        if (!f.controllable) {
            expected -= 2 * dt;
        } else if (f.throttle) {
            // Under throttle the pitch is rebuilt from 1 instead of continuing from the last
            // frame. The cap of 1.8 applies before the two lowerings of 2 a second, so the fast
            // wheel ends at 1.8 - 4/60 = 1.733.
            const float p = 1 + (f.rearSpin * f.rearSpin / bike->speed) * 2 * dt;
            expected = std::min(p, 1.8f) - 2 * 2 * dt;
        } else {
            expected -= 3 * 2 * dt;
        }
        bike->update();
        EXPECT_NEAR(bike->pitch(), expected, 1e-5);
    }
}

class ControlState : public BikeRig {
protected:
    void SetUp() override { build({.riderOnBike = true}); }
    std::vector<std::string> logLines() {
        // Lines still held in the log's buffer would be missing from the file, so it is flushed
        // before reading.
        w.engine.log.flush();
        std::ifstream in(logPath);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Counts lines that equal the text in full; a line merely containing it does not count.
    int logLines(const std::string& text) {
        const auto lines = logLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }
    // The process id and the test's name keep tests running side by side from writing to one file.
    std::string logPath = ::testing::TempDir() + "bike-control-" + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
};

// A release that arrives during boost leaves the throttle on. The second release, sent once boost
// is off, is the one that clears it.
TEST_F(ControlState, ThrottleStaysOnUnderBoostAfterRelease) {
    hud->isBoost = true;
    hud->throttleEvent(true);
    hud->throttleEvent(false);
    EXPECT_TRUE(hud->isThrottleforward);
    hud->isBoost = false;
    hud->throttleEvent(false);
    EXPECT_FALSE(hud->isThrottleforward);
}

TEST_F(ControlState, FrameUpdateCopiesTheButtonsWhileControllable) {
    hud->throttleEvent(true);
    hud->leftEvent(true);
    hud->breakEvent(true);
    bike->update();
    EXPECT_TRUE(bike->accelerating());
    EXPECT_TRUE(bike->leaningLeft());
    EXPECT_TRUE(bike->brake);

    hud->anim = true;  // the gate stays shut only once control is closed
    Motorcycle_Controller::isControllable = false;
    hud->throttleEvent(false);
    hud->leftEvent(false);
    bike->update();
    EXPECT_TRUE(bike->accelerating()) << "flags keep their last values while control is closed";
    EXPECT_TRUE(bike->leaningLeft());
    // A single update both re-opens the gate and copies the buttons, so the throttle released
    // while control was closed is seen as released right away.
    hud->anim = false;
    bike->update();
    EXPECT_TRUE(Motorcycle_Controller::isControllable) << "the gate re-opens when anim is off";
    EXPECT_FALSE(bike->accelerating());
}

// The pressed brake reaches the HUD, but with overrideControl set the update does not copy it to
// the bike.
TEST_F(ControlState, OverrideControlLeavesTheBrakeAlone) {
    bike->overrideControl = true;
    hud->breakEvent(true);
    bike->update();
    EXPECT_FALSE(bike->brake);
}

// The second frame would show a repeated transition as a second log line. Old contents are removed
// first so that the count covers this run alone.
TEST_F(ControlState, CrashRunsOnceBreaksTheRiderLooseAndFreesTheLocks) {
    std::remove(logPath.c_str());
    ASSERT_TRUE(w.engine.log.openFile(logPath));
    Motorcycle_Controller::crash = true;
    w.engine.frame(BikeWorld::kFrame);
    w.engine.frame(BikeWorld::kFrame);
    EXPECT_TRUE(Motorcycle_Controller::crashed);
    EXPECT_FALSE(Motorcycle_Controller::isControllable);
    EXPECT_EQ(logLines("Crashed/////|"), 1);
    EXPECT_FALSE(bike->hips) << "the rider's joints are destroyed";
    EXPECT_FALSE(bike->leftHand);
    EXPECT_FALSE(bike->rightFoot);
    for (RigidBody* part : {body, frontFork, rearFork, frontWheel, rearWheel})
        EXPECT_EQ(part->constraints(), Lock::None) << part->gameObject().name();
    // The bike's start makes these two layers ignore each other; the crash has to undo that so the
    // loose rider can hit the bike.
    EXPECT_FALSE(w.physics.layerCollisionIgnored(w.engine.layers.index("Motorcycle"), w.engine.layers.index("Ragdoll")));
}

// The callbacks are called by hand, one update and one physics step per row, so the order of lines
// does not depend on how many steps the engine would fit into a frame. The texts are compared
// exactly, odd spellings and trailing marks included, so rewording a log line breaks this test.
TEST_F(ControlState, EachFrameAndStepWriteTheirDiagnosticLinesInOrder) {
    std::remove(logPath.c_str());
    ASSERT_TRUE(w.engine.log.openFile(logPath));
    hud->setControls = true;
    struct Frame {
        const char* name;
        bool throttle, right, inAir, closed;
        std::vector<std::string> lines;  // the frame update's, then the physics step's
    };
    // Row order matters, since the second row relies on the lean held in the first. It is the one
    // row without "in air//", and its "2//" stands where the grounded rows have "not in air". On
    // the ground the step ends in "give speed" with the throttle held and in "Set controls
    // now////" without it.
    const Frame frames[] = {
        {"throttle and lean right", true, true, false, false,
         {"in air//", "True", "can control", "formobile", "right", "accerate", "auto set control|", "not in air",
          "give speed"}},
        {"released in the air: last frame's lean skips the levelling torque", false, false, true, false,
         {"True", "can control", "formobile", "auto set control|", "1//", "2//"}},
        {"released on the ground", false, false, false, false,
         {"in air//", "True", "can control", "formobile", "auto set control|", "1//", "not in air",
          "Set controls now////"}},
        {"control closed", false, false, false, true,
         {"in air//", "False", "auto set control|", "1//", "not in air", "Set controls now////"}},
    };
    // The log grows through the whole test, so each row compares just the lines added since the
    // previous one.
    std::size_t seen = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        hud->throttleEvent(f.throttle);
        hud->rightEvent(f.right);
        hud->anim = f.closed;
        Motorcycle_Controller::isControllable = !f.closed;
        bike->inAir = f.inAir;
        setTilt(10);
        bike->update();
        bike->fixedUpdate();
        w.physics.physicsStep(h());
        bike->lateUpdate();
        const std::vector<std::string> all = logLines();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end()), f.lines);
        seen = all.size();
    }
}

TEST_F(ControlState, ADeadEngineStopsSmokingInTheFrameOfTheCrash) {
    auto& exhaust = w.engine.world.create("Exhaust", &body->gameObject()).addComponent<render::ParticleEmitter>();
    // Without this the emitter could start by itself, and the first assertion would prove nothing
    // about the throttle.
    exhaust.playOnAwake = false;
    bike->exhaust = Ref<render::ParticleEmitter>(exhaust.gameObject().getComponentShared<render::ParticleEmitter>());
    hud->throttleEvent(true);
    w.engine.frame(BikeWorld::kFrame);
    ASSERT_TRUE(exhaust.isPlaying()) << "smokes on the throttle";
    Motorcycle_Controller::crash = true;
    w.engine.frame(BikeWorld::kFrame);
    ASSERT_TRUE(Motorcycle_Controller::crashed);
    EXPECT_FALSE(exhaust.isPlaying()) << "the throttle is still held, but the wreck's engine is dead";
    // One more frame with the throttle still held checks that the exhaust is not started again
    // after the crash.
    w.engine.frame(BikeWorld::kFrame);
    EXPECT_FALSE(exhaust.isPlaying());
}

// The counterpart of the crash test above: with is2D set the crash still happens, but the parts
// stay locked to the riding plane.
TEST_F(ControlState, CrashOfA2DBikeKeepsItsLocks) {
    bike->is2D = true;
    Motorcycle_Controller::crash = true;
    w.engine.frame(BikeWorld::kFrame);
    EXPECT_TRUE(Motorcycle_Controller::crashed);
    EXPECT_EQ(body->constraints(), Lock::Plane);
    EXPECT_EQ(frontFork->constraints(), Lock::Plane);
}

TEST_F(ControlState, StartClearsTheCrashFlagsButKeepsTheScore) {
    EXPECT_EQ(Motorcycle_Controller::instance.get(), bike);
    Motorcycle_Controller::score = 250;
    Motorcycle_Controller::crash = Motorcycle_Controller::crashed = true;
    bike->start();
    EXPECT_FALSE(Motorcycle_Controller::crash);
    EXPECT_FALSE(Motorcycle_Controller::crashed);
    EXPECT_EQ(Motorcycle_Controller::score, 250);
}

TEST_F(ControlState, StartSetsTheBodyUpAndCapsTheWheels) {
    EXPECT_FLOAT_EQ(body->mass(), 2);
    EXPECT_FLOAT_EQ(body->drag(), 1);
    EXPECT_FLOAT_EQ(body->angularDrag(), 2);
    // Masking checks that the plane locks are among the body's constraints without ruling out
    // further ones.
    EXPECT_EQ(body->constraints() & Lock::Plane, Lock::Plane);
    EXPECT_FLOAT_EQ(frontWheel->maxAngularVelocity(), 88);
    EXPECT_FLOAT_EQ(rearWheel->maxAngularVelocity(), 88);
    EXPECT_TRUE(w.physics.layerCollisionIgnored(w.engine.layers.index("Motorcycle"), w.engine.layers.index("Motorcycle")));
    EXPECT_TRUE(w.physics.layerCollisionIgnored(w.engine.layers.index("Motorcycle"), w.engine.layers.index("Ragdoll")));
    const Collider& frame = *body->gameObject().getComponent<Collider>();
    for (RigidBody* wheel : {frontWheel, rearWheel})
        EXPECT_TRUE(w.physics.collisionIgnored(*wheel->gameObject().getComponent<Collider>(), frame))
            << wheel->gameObject().name() << " never touches the frame";
}

// While paused, the held parts are kinematic, so forces and gravity do not move them; the forks
// stay dynamic. Unpausing has to make the same three parts dynamic again.
TEST_F(ControlState, PauseHoldsTheBodyAndWheelsButNotTheForks) {
    bike->pauseBike();
    for (RigidBody* b : {body, frontWheel, rearWheel}) EXPECT_TRUE(b->isKinematic()) << b->gameObject().name();
    EXPECT_FALSE(frontFork->isKinematic());
    EXPECT_FALSE(rearFork->isKinematic());
    bike->unPauseBike();
    for (RigidBody* b : {body, frontWheel, rearWheel}) EXPECT_FALSE(b->isKinematic()) << b->gameObject().name();
}

TEST_F(ControlState, CurrentControlReadsTheStoredPreference) {
    EXPECT_TRUE(bike->isAccelerometer);
    bike->currentControl();
    EXPECT_FALSE(bike->isAccelerometer) << "no key stored reads as 0";
    w.store.setInt(game::keys::kControl, 1);
    bike->currentControl();
    EXPECT_TRUE(bike->isAccelerometer);
}

// This clearing is why the torque helper above reads the spin before calling lateUpdate.
TEST_F(ControlState, LateUpdateClearsTheBodySpin) {
    body->setAngularVelocity({0, 0, 3});
    bike->lateUpdate();
    EXPECT_FLOAT_EQ(body->angularVelocity().z, 0);
}

// The jump shows in the velocity only after a physics step, so each press is followed by one. The
// ground flag is set by hand, which leaves it as the difference between the two presses.
TEST_F(ControlState, JumpLiftsOnlyABikeOnTheGround) {
    hud->jump();
    w.physics.physicsStep(h());
    EXPECT_NEAR(body->velocity().y, 0, 0.1);
    bike->onGround = true;
    hud->jump();
    w.physics.physicsStep(h());
    EXPECT_GT(body->velocity().y, 1);
}

// Each path goes on past its limit to show that a flip pays once: 215 arms, 330 scores 100 for the
// back flip and 340 adds nothing; in the other path 20 scores 150 and 10 adds nothing. New
// emitters and a zeroed score per case keep the counts apart.
TEST_F(ControlState, FlipsScoreAndEmitOneParticleWithoutASoundSource) {
    struct Case { const char* name; std::vector<float> path; int score; std::size_t back, front; };
    const Case cases[] = {{"back flip", {215, 280, 330, 340}, 100, 1, 0},
                          {"front flip", {215, 150, 20, 10}, 150, 0, 1}};
    for (const Case& c : cases) {
        GameObject& fx = w.engine.world.create(std::string("Fx ") + c.name);
        auto& back = w.engine.world.create("Back", &fx).addComponent<render::ParticleEmitter>();
        auto& front = w.engine.world.create("Front", &fx).addComponent<render::ParticleEmitter>();
        back.playOnAwake = front.playOnAwake = false;
        bike->backflipParticle = Ref<render::ParticleEmitter>(back.gameObject().getComponentShared<render::ParticleEmitter>());
        bike->frontflipParticle = Ref<render::ParticleEmitter>(front.gameObject().getComponentShared<render::ParticleEmitter>());
        // The flips have to score with no sound to play, so the test stops here if the bike has
        // one.
        ASSERT_FALSE(bike->audioSource);
        Motorcycle_Controller::score = 0;
        for (float z : c.path) {
            setTilt(z);
            bike->update();
        }
        EXPECT_EQ(Motorcycle_Controller::score, c.score) << c.name;
        EXPECT_EQ(back.particles().size(), c.back) << c.name;
        EXPECT_EQ(front.particles().size(), c.front) << c.name;
    }
}

TEST_F(ControlState, EngineSoundPitchStaysWithinItsRange) {
    auto& sound = body->gameObject().addComponent<audio::AudioSource>();
    // The source was added after the bike had started, so start has to run again to pick it up.
    bike->start();  // finds the sound on the body
    hud->throttleEvent(true);
    rearWheel->setAngularVelocity({0, 0, 80});
    w.engine.time.deltaTime = 1.0f / 60;
    bike->update();
    EXPECT_FLOAT_EQ(sound.pitch, 1.8f - 2 * 2.0f / 60) << "from the rear wheel's spin, then lowered twice";
    hud->throttleEvent(false);
    // Each released frame lowers the pitch by 6/60 = 0.1, so the way from 1.733 down to 0.5 takes
    // 13 frames; the rest check that it stays there.
    for (int i = 0; i < 100; ++i) bike->update();
    EXPECT_FLOAT_EQ(sound.pitch, 0.5f);
}

}  // namespace
}  // namespace biketest
