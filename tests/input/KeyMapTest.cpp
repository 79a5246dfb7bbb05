// The key map turns held keys into presses and releases of controls and clicks of handlers; the
// game's controls file gives its default keys, and a binding changes by slot, swapping a key that
// was bound elsewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/DataFile.h"
#include "engine/input/Controls.h"
#include "engine/input/Input.h"
#include "engine/input/KeyMap.h"

namespace {

using engine::input::Controls;
using engine::input::Device;
using engine::input::KeyAction;
using engine::input::Rebinding;
using K = KeyAction::Kind;

// The file is read afresh on each call, so a test that has rebound its own controls can still
// compare them with untouched defaults.
engine::input::ControlsFile gameControls() {
    return engine::input::loadControls(TILTLINE_SOURCE_DIR "/assets/input/Controls.json");
}

// One key change and the exact actions the next update must return. An empty list means the change
// must report nothing, which is checked as strictly as a press.
struct Step {
    const char* key;
    bool down;
    std::vector<KeyAction> actions;
};

// Input and key map are both new here, so no key held in an earlier run carries over; `controls`
// lends only its bindings. The map is updated once after every step and the whole list is
// compared, so an extra action, a missing one or a different order fails. The step's key in the
// message tells which one it was.
void run(const std::vector<Step>& steps, const Controls& controls = Controls(gameControls())) {
    engine::input::Input input;
    engine::input::KeyMap map(controls.keyMap().bindings());
    for (const Step& s : steps) {
        input.setKey(s.key, s.down);
        EXPECT_EQ(map.update(input), s.actions) << s.key << (s.down ? " down" : " up");
    }
}

// Right and D hold the same control. The first one down presses it, the second adds nothing, and
// letting Right go reports nothing because D still holds it; the release comes only with the last
// key up.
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

// A click comes as the key goes down, and letting go reports nothing. Escape is still down when
// Space is pressed the second time, so a held key does not keep another from clicking.
TEST(KeyMapTest, SpaceAndEscapeClickOncePerPress) {
    run({
        {"Space", true, {{K::Click, "jump", {}}}},
        {"Space", true, {}},  // still held: no second click
        {"Space", false, {}},
        {"Escape", true, {{K::Click, "OnPauseClick", {}}}},
        {"Space", true, {{K::Click, "jump", {}}}},
        {"R", true, {{K::Click, "checkRespawnCount", {}}}},
    });
}

TEST(KeyMapTest, ResetForgetsHeldControlsSoTheyPressAgain) {
    engine::input::Input input;
    Controls controls(gameControls());
    engine::input::KeyMap& map = controls.keyMap();
    input.setKey("Up", true);
    EXPECT_EQ(map.update(input).size(), 1u);
    // "Up" stays down in `input` throughout, so the second press below comes from the map having
    // forgotten the key and not from a change of the key.
    map.reset();
    EXPECT_EQ(map.update(input), (std::vector<KeyAction>{{K::Press, "throttle", {}}}));
}

TEST(KeyMapTest, KeysAndButtonsBecomeNumbersAndBackAgain) {
    // The names here are in the spelling the code gives back, since each must survive the trip to
    // a number and back unchanged. Stick and trigger names carry a sign for the direction, so
    // "pad:leftx-" and "pad:leftx+" are two controls.
    for (const std::string name : {"Up", "W", "Space", "Escape", "Keypad Enter", "F5", "pad:a", "pad:start",
                                   "pad:dpleft", "pad:leftx-", "pad:leftx+", "pad:righttrigger+", "pad:righty-"}) {
        const std::optional<std::int32_t> code = engine::input::controlCode(name);
        ASSERT_TRUE(code) << name;
        // 0 is the number of an empty slot, so a real key that came out as 0 would read as nothing
        // bound.
        EXPECT_NE(*code, 0) << name;
        EXPECT_EQ(engine::input::controlName(*code), name) << name;
    }
    EXPECT_EQ(engine::input::controlCode(""), 0) << "an empty slot";
    EXPECT_EQ(engine::input::controlName(0), "");
    // What no key or button is.
    for (const std::string name : {"NoSuchKey", "pad:nosuch", "pad:nosuch+"})
        EXPECT_FALSE(engine::input::controlCode(name)) << name;
    // A number without a name must give no value at all, unlike 0, which gives the empty name. The
    // first two come to -1014 and -201, so both signs are tried.
    for (const std::int32_t code : {-1000 - 2 * 6 - 2, -1 - 200, 0x7fffffff, 0x40000000 + 9999})
        EXPECT_FALSE(engine::input::controlName(code)) << code;
}

// A slot bound anew: the key map follows at once, a key bound elsewhere swaps, the other device's
// keys are refused, and the defaults come back.
TEST(KeyMapTest, RebindingASlotSwapsAClashAndResetBringsTheDefaultsBack) {
    Controls controls(gameControls());
    // These are positions in the action list, used to look the actions up again after each change;
    // rebinding and resetting must therefore keep the list's order.
    const std::size_t throttle = *controls.find("throttle"), jump = *controls.find("jump");
    // Slot 1 is the second of an action's two keys. It held W, which drops out, and T was bound to
    // no other action, so the outcome is a plain Bound.
    EXPECT_EQ(controls.rebind(throttle, Device::Keyboard, 1, "T").outcome, Rebinding::Outcome::Bound);
    EXPECT_EQ(controls.actions()[throttle].keys, (std::array<std::string, 2>{"Up", "T"}));
    run({{"W", true, {}}, {"T", true, {{K::Press, "throttle", {}}}}}, controls);

    // Space was jump's: it moves to throttle, and jump takes throttle's old Up.
    const Rebinding swap = controls.rebind(throttle, Device::Keyboard, 0, "Space");
    EXPECT_EQ(swap.outcome, Rebinding::Outcome::Swapped);
    EXPECT_EQ(swap.other, jump);
    // Only the slot that lost its key is filled: Space leaves jump's slot 0, Up comes into it, and
    // jump's slot 1 stays empty.
    EXPECT_EQ(controls.actions()[jump].keys, (std::array<std::string, 2>{"Up", ""}));
    run({{"Space", true, {{K::Press, "throttle", {}}}}, {"Up", true, {{K::Click, "jump", {}}}}}, controls);

    EXPECT_EQ(controls.rebind(throttle, Device::Keyboard, 0, "space").outcome, Rebinding::Outcome::Unchanged)
        << "key names are read without case";
    EXPECT_EQ(controls.rebind(jump, Device::Keyboard, 1, "q").outcome, Rebinding::Outcome::Bound);
    EXPECT_EQ(controls.actions()[jump].keys[1], "Q") << "kept by SDL's name, as the store gives it back";
    // From here the three refusals: a name that is no key at all is Unknown, while a real name in
    // the other device's slot is WrongDevice, in both directions. The two checks after them show
    // that a refusal leaves the slots as they were.
    EXPECT_EQ(controls.rebind(jump, Device::Keyboard, 1, "NoSuchKey").outcome, Rebinding::Outcome::Unknown);
    EXPECT_EQ(controls.rebind(throttle, Device::Keyboard, 0, "pad:x").outcome, Rebinding::Outcome::WrongDevice);
    EXPECT_EQ(controls.rebind(throttle, Device::Gamepad, 0, "Q").outcome, Rebinding::Outcome::WrongDevice);
    EXPECT_EQ(controls.actions()[throttle].keys, (std::array<std::string, 2>{"Space", "T"})) << "refused: unchanged";
    EXPECT_EQ(controls.actions()[jump].keys, (std::array<std::string, 2>{"Up", "Q"}));

    controls.resetToDefaults();
    EXPECT_EQ(controls.actions(), gameControls().actions);
    run({{"Up", true, {{K::Press, "throttle", {}}}}, {"Space", true, {{K::Click, "jump", {}}}}}, controls);
    EXPECT_TRUE(controls.cancels("escape"));
    EXPECT_TRUE(controls.cancels("pad:b"));
    EXPECT_FALSE(controls.cancels("pad:a"));
}

TEST(KeyMapTest, AControlsFileWithMistakesNamesEachWithItsLine) {
    // The process id keeps test processes running at the same time from writing over each other's
    // file.
    const std::string path = testing::TempDir() + "/controls-" + std::to_string(::getpid()) + ".json";
    std::ofstream(path) << "{ \"format\": 1,\n"
                           "  \"actions\": [\n"
                           "    { \"name\": \"go\", \"hold\": \"throttle\", \"keys\": [\"NoSuchKey\"] },\n"
                           "    { \"name\": \"jump\", \"click\": \"jump\", \"buttons\": [\"Space\"] },\n"
                           "    { \"name\": \"x\", \"keys\": [\"A\", \"B\", \"C\"], \"colour\": 1 }\n"
                           "  ] }\n";
    try {
        engine::input::loadControls(path);
        ADD_FAILURE() << "a broken controls file loaded";
    } catch (const engine::content::DataError& e) {
        const std::string m = e.what();
        for (const std::string words : {":3: \"NoSuchKey\" is not a key name", ":4: \"Space\" is not a controller's",
                                        ":5: expected a list of at most 2 names", ":5: unknown key \"colour\"",
                                        ":5: the action neither holds"})
            EXPECT_NE(m.find(words), std::string::npos) << words << " in\n" << m;
    }
    // A failed expectation above does not leave the test, so the file is removed then too.
    std::filesystem::remove(path);
}

}  // namespace
