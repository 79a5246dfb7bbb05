// Delayed calls and timed sequences run in scaled time and die with their object.
#include <gtest/gtest.h>

#include "tests/core/Probe.h"

using namespace engine;
using namespace tiltline_test;

namespace {

// Gives each test a probe that has already been through one frame, so its awake and start are over
// before anything is timed. Tests then ask for a delayed call or start a sequence, move time on in
// frames of known length, and read the probe's counter, the log or the frame numbers a sequence
// wrote down. A call runs in the first frame whose time reaches its due moment, so the expected
// counts follow from adding up frame lengths.
class Timing : public ::testing::Test {
protected:
    void SetUp() override {
        calls().clear();
        registerProbe(engine);
        probe = &addProbe(engine.world.create("P"), "p");
        engine.frame(0.1f);
    }
    void run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) engine.frame(dt);
    }
    Engine engine;
    Probe* probe = nullptr;
};

TEST_F(Timing, DelayedCallsOnceRepeatingAndCancelled) {
    probe->invoke("tick", 0.25f);
    // Two frames reach 0.2 s, short of 0.25; the third reaches 0.3 and runs the call.
    run(2);
    EXPECT_EQ(probe->counter, 0);
    run(1);
    EXPECT_EQ(probe->counter, 1);
    run(5);
    EXPECT_EQ(probe->counter, 1) << "a one-shot call runs once";

    // Due at 0.05, 0.25 and 0.45 s from here, then every 0.2. The first frame sees one call, and
    // the four after it, ending at 0.5 s, see two more, taking the counter from 1 to 4.
    probe->invoke("tick", 0.05f, 0.2f);
    run(1);
    EXPECT_EQ(probe->counter, 2);
    run(4);
    EXPECT_EQ(probe->counter, 4);
    EXPECT_TRUE(probe->isInvoking("tick"));
    probe->cancelInvoke("tick");
    run(5);
    EXPECT_EQ(probe->counter, 4);
}

TEST_F(Timing, CallsDueInTheSameFrameRunEarliestFirstAndInTheOrderAskedOnATie) {
    struct Asked { const char* label; float delay; };
    const Asked asked[] = {{"late", 0.25f}, {"early", 0.05f}, {"middle", 0.15f}, {"tie", 0.05f}, {"after", 0.35f}};
    for (const Asked& a : asked) addProbe(engine.world.create(a.label), a.label).invoke("tick", a.delay);
    calls().clear();
    // One frame makes four of the five calls due together, so their order comes from the due times
    // and not from separate frames; "after", at 0.35 s, stays out.
    engine.frame(0.3f);
    std::vector<std::string> ticks;
    for (const std::string& c : calls())
        if (c.ends_with(".tick")) ticks.push_back(c);
    EXPECT_EQ(ticks, (std::vector<std::string>{"early.tick", "tie.tick", "middle.tick", "late.tick"}));
}

TEST_F(Timing, ARepeatingCallKeepsItsOwnBeatWhenFramesRunLate) {
    // Due at 0.05, 0.30, 0.55, 0.80 after now; frames of 0.1 see them at 0.1, 0.3, 0.6 and 0.8.
    probe->invoke("tick", 0.05f, 0.25f);
    std::vector<int> frames;
    for (int f = 1; f <= 9; ++f) {
        const int before = probe->counter;
        engine.frame(0.1f);
        if (probe->counter != before) frames.push_back(f);
    }
    // Counting each wait from the frame that ran the last call would drift: 0.1, then 0.35 seen at
    // 0.4, then 0.65 seen at 0.7, giving frames 1, 4 and 7.
    EXPECT_EQ(frames, (std::vector<int>{1, 3, 6, 8}));
}

TEST_F(Timing, DelayedCallsRunInScaledTime) {
    engine.time.timeScale = 0.5f;
    // At half speed a frame of 0.1 s adds 0.05, so the sixth frame, at 0.30, is the first past
    // 0.28. Unscaled time would get there in the third.
    probe->invoke("tick", 0.28f);
    run(5);  // 0.25 s of scaled time
    EXPECT_EQ(probe->counter, 0);
    run(1);
    EXPECT_EQ(probe->counter, 1);
}

TEST_F(Timing, DelayedCallsKeepRunningWhileSwitchedOffButDieWithTheObject) {
    probe->invoke("tick", 0.1f, 0.1f);
    probe->gameObject().setActive(false);
    run(2);
    EXPECT_EQ(probe->counter, 2);
    // The probe goes with its object, so the pointer must not be used after this; the check below
    // counts ticks in the log instead of reading the counter.
    engine.world.destroyImmediate(probe->gameObject());
    run(3);
    EXPECT_EQ(std::count(calls().begin(), calls().end(), "p.tick"), 2);
}

// The coroutine holds references to the probe and the vector, not copies, so both must outlive its
// last resume.
Sequence steps(Probe& p, std::vector<long long>& frames) {
    Engine& e = p.engine();
    frames.push_back(e.time.frameCount);
    co_await waitSeconds(0);  // never in the same frame
    frames.push_back(e.time.frameCount);
    co_await nextFrame();
    frames.push_back(e.time.frameCount);
    co_await waitSeconds(0.25f);
    frames.push_back(e.time.frameCount);
}

TEST_F(Timing, SequencesWaitSecondsAtLeastAFrameAndExactlyOneFrame) {
    std::vector<long long> frames;
    const long long f0 = engine.time.frameCount;
    probe->startSequence(steps(*probe, frames));
    ASSERT_EQ(frames, (std::vector<long long>{f0})) << "runs at once up to its first wait";
    run(5);
    // The last wait starts in frame f0 + 2, and 0.25 s takes three frames of 0.1 s, hence f0 + 5.
    EXPECT_EQ(frames, (std::vector<long long>{f0, f0 + 1, f0 + 2, f0 + 5}));
}

Sequence waitNoTime(Engine& e, std::vector<long long>& frames) {
    frames.push_back(e.time.frameCount);
    co_await waitSeconds(0);
    frames.push_back(e.time.frameCount);
}

TEST_F(Timing, ASequenceStartedInAnUpdateResumesNoSoonerThanTheNextFrame) {
    struct StartsInUpdate : Behaviour {
        TILT_COMPONENT(StartsInUpdate)
        std::vector<long long> frames;
        void update() override {
            // The sequence writes its first entry as soon as it is started, so the vector is no
            // longer empty at the next update and a second sequence is not started.
            if (frames.empty()) startSequence(waitNoTime(engine(), frames));
        }
    };
    auto& starter = engine.world.create("Starter").addComponent<StartsInUpdate>();
    run(3);
    ASSERT_EQ(starter.frames.size(), 2u);
    EXPECT_EQ(starter.frames[1], starter.frames[0] + 1) << "not in the step 5 of the frame it was started in";
}

TEST_F(Timing, SequencesStopWhenTheObjectIsSwitchedOff) {
    std::vector<long long> frames;
    probe->startSequence(steps(*probe, frames));
    // The sequence is at its first wait with one entry written. Switching the object on again does
    // not bring it back, so the count stays at 1.
    probe->gameObject().setActive(false);
    probe->gameObject().setActive(true);
    run(5);
    EXPECT_EQ(frames.size(), 1u);
}

}  // namespace
