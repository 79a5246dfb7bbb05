// The key map turns held keys into presses and releases of controls and clicks of handlers.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/KeyMap.h"

namespace {

using engine::input::KeyAction;
using K = KeyAction::Kind;

struct Step {
    const char* key;
    bool down;
    std::vector<KeyAction> actions;
};

void run(const std::vector<Step>& steps) {
    engine::input::Input input;
    engine::input::KeyMap map;
    for (const Step& s : steps) {
        input.setKey(s.key, s.down);
        EXPECT_EQ(map.update(input), s.actions) << s.key << (s.down ? " down" : " up");
    }
}

TEST(KeyMapTest, ArrowsAndWasdHoldTheDrivingControls) {
    run({
        {"Right", true, {{K::Press, "right", {}}}},
        {"D", true, {}},
        {"Right", false, {}},
        {"D", false, {{K::Release, "right", {}}}},
        {"S", true, {{K::Press, "brake", {}}}},
        {"Up", true, {{K::Press, "throttle", {}}}},
        {"S", false, {{K::Release, "brake", {}}}},
        {"A", true, {{K::Press, "left", {}}}},
    });
}

TEST(KeyMapTest, SpaceAndEscapeClickOncePerPress) {
    run({
        {"Space", true, {{K::Click, "jump", {}}}},
        {"Space", true, {}},  // still held: no second click
        {"Space", false, {}},
        {"Escape", true, {{K::Click, "OnPauseClick", {}}}},
        {"Space", true, {{K::Click, "jump", {}}}},
    });
}

TEST(KeyMapTest, ResetForgetsHeldControlsSoTheyPressAgain) {
    engine::input::Input input;
    engine::input::KeyMap map;
    input.setKey("Up", true);
    EXPECT_EQ(map.update(input).size(), 1u);
    map.reset();
    EXPECT_EQ(map.update(input), (std::vector<KeyAction>{{K::Press, "throttle", {}}}));
}

}  // namespace
