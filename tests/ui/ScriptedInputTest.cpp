// Scripted input and the keyboard press the same buttons a finger would.
#include "tests/ui/UiFixture.h"

#include "engine/input/InputScript.h"

namespace uitest {
namespace {

using Verb = input::ScriptEvent::Verb;

// Feeds script events to the UI system through deliver() and compares the handler calls, GUI
// events and complaints on stderr that follow. This helper fills in the verb, name and optional
// argument; tests that need a key state, a drag's coordinates or a line number set them on the
// result. Clicks, presses and releases are checked straight after delivery, while keys and drags
// need frames to take effect. The last test closes the circle: it records real fingers and keys as
// events and delivers those again.
input::ScriptEvent event(Verb verb, std::string name, std::optional<int> arg = std::nullopt) {
    input::ScriptEvent e;
    e.verb = verb;
    e.name = std::move(name);
    e.arg = arg;
    return e;
}

// A small driving screen: a throttle to hold, jump and pause to click, and a panel with two level
// buttons that share a handler and differ only in their argument. There is deliberately no brake,
// which one test asks for in vain.
class ScriptedInputTest : public UiTest {
protected:
    ScriptedInputTest() {
        holdButton("Throttle", "throttle", "throttleEvent", {1, 1}, {-20, -20});
        button("Jump", "jump", {1, 1}, {-160, -20});
        button("Pause", "OnPauseClick", {1, 0}, {-20, 20});
        GameObject& levels = element("LevelPanel", {0.5f, 0.5f}, {0, 0}, {600, 400});
        levels.addComponent<Panel>();
        for (int n : {2, 3}) {
            Button& b = button("Level" + std::to_string(n), "selectLevel", {0, 0}, {n * 130.0f, 20}, &levels);
            b.hasArgument = true;
            b.argument = n;
        }
        // Lays the buttons out once before a test looks for them or reads where they are drawn.
        frame();
    }
};

TEST_F(ScriptedInputTest, ClicksFindTheButtonByHandlerAndArgument) {
    struct Case {
        const char* handler;
        std::optional<int> arg;
        std::vector<std::string> calls;
        std::string complaint;
    };
    const Case cases[] = {
        {"jump", std::nullopt, {"jump"}, ""},
        {"selectLevel", 3, {"selectLevel 3"}, ""},
        {"selectLevel", 2, {"selectLevel 2"}, ""},
        {"selectLevel", 9, {}, "no visible button for selectLevel 9\n"},
        {"selectLevel", std::nullopt, {}, "no visible button for selectLevel\n"},
        {"OnResumeClick", std::nullopt, {}, "no visible button for OnResumeClick\n"},
    };
    // An argument has to match exactly: selectLevel with 9, or with none at all, finds nothing
    // although two buttons have that handler. The complaint names the argument only when one was
    // given.
    for (const Case& c : cases) {
        controls->calls.clear();
        ::testing::internal::CaptureStderr();
        ui.deliver(event(Verb::Click, c.handler, c.arg));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.complaint);
        EXPECT_EQ(controls->calls, c.calls) << c.handler;
    }
}

TEST_F(ScriptedInputTest, AClickOnAHiddenButtonSaysSoAndDoesNothing) {
    // The level buttons go with their panel; Jump is outside it, so its click still works and adds
    // no complaint.
    engine.world.find("LevelPanel")->setActive(false);
    ::testing::internal::CaptureStderr();
    ui.deliver(event(Verb::Click, "selectLevel", 3));
    ui.deliver(event(Verb::Click, "jump"));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "no visible button for selectLevel 3\n");
    EXPECT_EQ(controls->calls, std::vector<std::string>{"jump"});
}

TEST_F(ScriptedInputTest, PressAndReleaseHoldTheControlsButton) {
    ui.deliver(event(Verb::Press, "throttle"));
    ui.deliver(event(Verb::Release, "throttle"));
    input::ScriptEvent brake = event(Verb::Press, "brake");
    brake.line = 7;
    ::testing::internal::CaptureStderr();
    ui.deliver(brake);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "input line 7: no visible hold button for brake\n");
    EXPECT_EQ(controls->calls, (std::vector<std::string>{"throttle 1", "throttle 0"}));
}

TEST_F(ScriptedInputTest, KeysPressTheButtonsByName) {
    struct Step {
        const char* key;
        bool down;
        std::vector<std::string> calls;  // new calls after this key and one frame
    };
    const Step steps[] = {
        {"Up", true, {"throttle 1"}},
        {"W", true, {}},               // a second key on the same control keeps it held
        {"Up", false, {}},
        {"W", false, {"throttle 0"}},  // the last key up lets go
        {"Space", true, {"jump"}},
        {"Space", false, {}},
        {"Escape", true, {"pause"}},
    };
    // The keys stay down from one step to the next, so the order matters: W goes down while Up
    // still holds the throttle, and only the release of both ends it.
    for (const Step& s : steps) {
        controls->calls.clear();
        input::ScriptEvent e = event(Verb::Key, s.key);
        e.down = s.down;
        ui.deliver(e);
        frame();
        EXPECT_EQ(controls->calls, s.calls) << s.key << (s.down ? " down" : " up");
    }
}

TEST_F(ScriptedInputTest, ADragPressesMovesOverFramesAndReleases) {
    input::ScriptEvent e = event(Verb::Drag, "");
    e.x = 100;
    e.y = 200;
    e.dx = 50;
    e.dy = -20;
    ui.setScreenSize(1920, 1080);  // reference pixels are scaled by 1.5
    // In screen pixels the drag starts at (150, 300), moves by (75, -30) and ends at (225, 270).
    ui.deliver(e);
    for (int i = 0; i < 15; ++i) frame();

    ASSERT_GE(controls->gui.size(), 3u);
    std::vector<GuiEvent> pointer;
    // Repaints come in among the pointer events and are left out, so that the first, the last and
    // those between can be checked by place.
    for (const GuiEvent& g : controls->gui)
        if (g.type != GuiEvent::Type::Repaint) pointer.push_back(g);
    // Fatal, because front() and back() below need events to be there, and a drag needs at least
    // one move between press and release.
    ASSERT_GE(pointer.size(), 3u);
    EXPECT_EQ(pointer.front().type, GuiEvent::Type::Press);
    EXPECT_EQ(pointer.front().position, (glm::vec2{150, 300}));
    EXPECT_EQ(pointer.back().type, GuiEvent::Type::Release);
    EXPECT_EQ(pointer.back().position, (glm::vec2{225, 270}));
    glm::vec2 moved{0};
    // Skips the press and the release. The moves between must add up to the whole way, however
    // many frames they were spread over.
    for (std::size_t i = 1; i + 1 < pointer.size(); ++i) {
        EXPECT_EQ(pointer[i].type, GuiEvent::Type::Drag);
        moved += pointer[i].delta;
    }
    EXPECT_NEAR(moved.x, 75, 1e-3);
    EXPECT_NEAR(moved.y, -30, 1e-3);
}

TEST_F(ScriptedInputTest, WhatTheRecorderHeardReplaysToTheSameCalls) {
    std::vector<input::ScriptEvent> heard;
    ui.addRecorder([&](const input::ScriptEvent& e) { heard.push_back(e); });
    const glm::vec2 throttle = centre(drawnRect(*engine.world.find("Throttle")->getComponent<HoldButton>()));
    const glm::vec2 jump = centre(drawnRect(*engine.world.find("Jump")->getComponent<Button>()));
    down(1, throttle);
    frame();
    // A second finger taps while the first still holds the throttle; neither may disturb the
    // other.
    tap(jump);
    input.setKey("Space", true);
    frame();
    input.setKey("Space", false);
    up(1, throttle);
    frame();
    // Outside the level panel too, which starts at x = 340 and ends at y = 560. It calls no
    // handler and so shows only in the recording.
    down(2, {300, 600});  // off every button: a drag
    move(2, {340, 580});
    up(2, {340, 580});
    frame();
    ui.deliver(event(Verb::Click, "selectLevel", 2));
    // A copy, since the controls' own list is emptied before the replay.
    const std::vector<std::string> calls = controls->calls;
    ASSERT_EQ(calls, (std::vector<std::string>{"throttle 1", "jump", "jump", "throttle 0", "selectLevel 2"}));

    std::vector<std::string> lines;
    for (const input::ScriptEvent& e : heard) {
        std::string line = input::formatEvent(e);
        // Drops everything up to the first space, so the first field of the line is not compared.
        lines.push_back(line.substr(line.find(' ') + 1));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"press throttle", "click jump", "key Space down", "key Space up",
                                               "release throttle", "drag 300 600 40 -20", "click selectLevel 2"}));

    controls->calls.clear();
    // Delivered events are recorded as well, as the click above shows. A recorder left in place
    // would append to heard while the loop below walks it, which can invalidate the loop's
    // iterators.
    ui.clearRecorders();
    for (const input::ScriptEvent& e : heard) {
        ui.deliver(e);
        // Gives each event frames of its own before the next one, since a key is acted on in a
        // frame and a drag takes several.
        for (int i = 0; i < 12; ++i) frame();
    }
    EXPECT_EQ(controls->calls, calls);
}

}  // namespace
}  // namespace uitest
