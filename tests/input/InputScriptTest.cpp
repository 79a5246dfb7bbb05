// Input scripts: what a line may say, what a bad one is told, and the recorder's lines read back
// as exactly what was heard.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "engine/input/InputScript.h"

using namespace engine::input;

namespace {

// Gives the message of a ScriptError, or an empty string when the text parses, so a case with an
// empty message expects success. An exception of another type passes through and fails the test.
std::string errorOf(const std::string& text) {
    try {
        parseScript(text, "s.txt");
    } catch (const ScriptError& e) {
        return e.what();
    }
    return "";
}

TEST(InputScript, ABadLineIsNamedWithWhatWasExpected) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"nan press throttle", "s.txt:1: expected a time in seconds (from 0 to 1e7) first, found \"nan press throttle\""},
        {"inf press throttle", "s.txt:1: expected a time in seconds (from 0 to 1e7) first, found \"inf press throttle\""},
        {"-0.5 press throttle", "s.txt:1: expected a time in seconds (from 0 to 1e7) first, found \"-0.5 press throttle\""},
        {"1e999 press throttle", "s.txt:1: expected a time in seconds (from 0 to 1e7) first, found \"1e999 press throttle\""},
        {"\n1 drag nan 0 0 0", "s.txt:2: expected drag X Y DX DY (four numbers of pixels, each within 1e6 either way), "
                                "found \"1 drag nan 0 0 0\""},
        {"1 drag 0 0 1e7 0", "s.txt:1: expected drag X Y DX DY (four numbers of pixels, each within 1e6 either way), "
                             "found \"1 drag 0 0 1e7 0\""},
        {"1 click selectLevel 99999999999", "s.txt:1: expected a whole number as the click's argument, found "
                                            "\"1 click selectLevel 99999999999\""},
        {"1 press\x01\x1b[2J", "s.txt:1: expected a verb (press, release, click, key, drag), found \"1 press\\x01\\x1b[2J\""},
        {"frame-dt nan", "s.txt:1: expected frame-dt SECONDS (from 0.0001 to 1), found \"frame-dt nan\""},
        {"fixed-dt 0.5", "s.txt:1: expected fixed-dt SECONDS (from 0.0001 to 0.1), found \"fixed-dt 0.5\""},
        {"1 press throttle\nframe-dt 0.02", "s.txt:2: expected frame-dt before the first event, found \"frame-dt 0.02\""},
        {"1 press " + std::string(500, 'x'), ""},  // a long name is a name
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.text), c.message) << c.text;
    // More than 5000 characters go in, yet the whole message stays under 200.
    EXPECT_LT(errorOf("1 jump " + std::string(5000, 'x')).size(), 200u) << "a long line is quoted short";
}

TEST(InputScript, TheHeaderNamesTheStepLengthsExactly) {
    // Neither length is exact in binary, so plain equality below holds only if the header writes
    // enough digits to give back the same float.
    const Script script = parseScript(formatHeader(1.0f / 60, 0.011f) + "0 press throttle\n", "s.txt");
    // Stops the test before the optionals are dereferenced, as reading an empty one would be
    // undefined.
    ASSERT_TRUE(script.frameDt && script.fixedDt);
    EXPECT_EQ(*script.frameDt, 1.0f / 60);
    EXPECT_EQ(*script.fixedDt, 0.011f);
    ASSERT_EQ(script.events.size(), 1u);
    EXPECT_EQ(script.events[0].time, 0.0);

    // Without a frame length the header leaves it out, and a header with no event after it is
    // still a valid script.
    const Script window = parseScript(formatHeader(std::nullopt, 0.02f), "s.txt");
    EXPECT_FALSE(window.frameDt) << "a window's frames vary, and no length is claimed";
    EXPECT_EQ(*window.fixedDt, 0.02f);
}

TEST(InputScript, RecordedLinesReadBackAsTheEventsThatWereHeard) {
    // A fixed seed gives the same 200 events on every run with the same library, so a failure can
    // be repeated.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> seconds(0, 1e4);
    std::uniform_real_distribution<float> pixels(-2000, 2000);
    std::vector<ScriptEvent> heard;
    for (int i = 0; i < 200; ++i) {
        ScriptEvent e;
        // The first time is the double next above 1/3, which takes 17 significant digits to write;
        // printing fewer could give back its neighbour.
        e.time = i == 0 ? std::nextafter(1.0 / 3, 1.0) : seconds(rng);
        // Goes through the five verbs in turn, 40 events of each.
        e.verb = static_cast<ScriptEvent::Verb>(i % 5);
        if (e.verb != ScriptEvent::Verb::Drag) e.name = std::string("n").append(std::to_string(i));
        // Only odd clicks get an argument, so its absence is tested too; i - 100 runs through
        // negative and positive numbers.
        if (e.verb == ScriptEvent::Verb::Click && i % 2) e.arg = i - 100;
        e.down = i % 3 == 0;
        if (e.verb == ScriptEvent::Verb::Drag) {
            e.x = pixels(rng);
            e.y = pixels(rng);
            e.dx = pixels(rng);
            e.dy = pixels(rng);
        }
        heard.push_back(e);
    }
    std::string text;
    for (const ScriptEvent& e : heard) text += formatEvent(e) + "\n";
    std::vector<ScriptEvent> read = parseScript(text, "s.txt").events;
    // The parser gives events in order of time, while these were made in random order, so they are
    // sorted before comparing by index. A stable sort keeps events with equal times in the order
    // they were written.
    std::stable_sort(heard.begin(), heard.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    ASSERT_EQ(read.size(), heard.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        const ScriptEvent &a = read[i], &b = heard[i];
        EXPECT_EQ(a.time, b.time) << formatEvent(b);
        EXPECT_EQ(a.verb, b.verb);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.arg, b.arg);
        // down was set on events of every verb, but it is compared for keys alone; for the others
        // it is not part of what must read back.
        if (a.verb == ScriptEvent::Verb::Key) {
            EXPECT_EQ(a.down, b.down);
        }
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.dx, b.dx);
        EXPECT_EQ(a.dy, b.dy);
    }
}

TEST(InputScript, AnEventIsDueAtTheFirstFrameThatStartsAtOrAfterIt) {
    // Notes the start of the frame an event arrives in, not the event's own time, since the frame
    // is what is tested.
    struct Sink : ScriptSink {
        std::vector<double> at;
        double now = 0;
        void deliver(const ScriptEvent&) override { at.push_back(now); }
    } sink;
    ScriptPlayer player(parseScript("0 press a\n0.05 press b\n0.1 press c\n", "s.txt").events);
    // The frame at 0 delivers a, the one at 0.04 nothing, 0.08 delivers b (due at 0.05) and 0.12
    // delivers c (due at 0.1). Three entries also show that no event comes twice.
    for (double start : {0.0, 0.04, 0.08, 0.12}) {
        sink.now = start;
        player.deliverDue(start, sink);
    }
    EXPECT_EQ(sink.at, (std::vector<double>{0.0, 0.08, 0.12}));
    EXPECT_TRUE(player.finished());
}

}  // namespace
