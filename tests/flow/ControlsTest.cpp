// The controls and volume panels of the settings, driven as a player would: a slot chosen, then a
// key or button pressed; what each key does afterwards, what the store keeps, and what a stored
// value does at the next start. Volumes reach the sound at once, and the sound switch stays over them.
#include <sstream>

#include "engine/audio/AudioSystem.h"
#include "engine/input/Controls.h"
#include "tests/flow/GameRun.h"

namespace flowtest {
namespace {

using engine::input::KeyAction;
using K = KeyAction::Kind;

std::int32_t code(const std::string& control) { return engine::input::controlCode(control).value(); }

// What `key` going down does now with the run's bindings.
std::vector<KeyAction> whatItDoes(GameRun& run, const std::string& key) {
    engine::input::Input input;
    engine::input::KeyMap map(run.game->ui.keyMap().bindings());
    if (key.rfind("pad:", 0) == 0) input.setGamepad(key.substr(4), true);
    else input.setKey(key, true);
    return map.update(input);
}

// One line of a case: "click HANDLER [N]" or "tap KEY".
void act(GameRun& run, const std::string& line) {
    std::istringstream in(line);
    std::string verb, name;
    in >> verb >> name;
    if (verb == "tap") return run.tap(name);
    int arg = 0;
    const bool hasArg = static_cast<bool>(in >> arg);
    EXPECT_TRUE(run.click(name, hasArg ? std::optional<int>(arg) : std::nullopt)) << line;
}

struct Case {
    const char* name;
    std::map<std::string, int> stored;  // before the menu starts
    std::vector<std::string> steps;     // on the controls panel
    std::map<std::string, std::string> keeps;  // store key → the key or button it holds ("" empty)
    std::vector<std::pair<std::string, std::vector<KeyAction>>> does;
    std::string note;            // the panel's note at the end
    bool waiting = false;        // the prompt still waits for a key
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Remapping : public ::testing::TestWithParam<Case> {};

// Slots: action * 4 + 0 and 1 for its keys, + 2 and 3 for its buttons (throttle 0, jump 4).
const Case kCases[] = {
    {"rebind", {}, {"click rebind 1", "tap T"},
     {{"Key_throttle_1", "Up"}, {"Key_throttle_2", "T"}},
     {{"T", {{K::Press, "throttle", {}}}}, {"W", {}}, {"Up", {{K::Press, "throttle", {}}}}},
     "THROTTLE: T"},
    {"clash swaps", {}, {"click rebind 0", "tap Space"},
     {{"Key_throttle_1", "Space"}, {"Key_jump_1", "Up"}},
     {{"Space", {{K::Press, "throttle", {}}}}, {"Up", {{K::Click, "jump", {}}}}},
     "SPACE moved from JUMP to THROTTLE; JUMP now has UP"},
    {"a controller button", {}, {"click rebind 2", "tap pad:x"},
     {{"Pad_throttle_1", "pad:x"}, {"Pad_throttle_2", "pad:rightshoulder"}},
     {{"pad:x", {{K::Press, "throttle", {}}}}, {"pad:righttrigger+", {}}},
     "THROTTLE: X"},
    {"the other device is refused", {}, {"click rebind 0", "tap pad:x"}, {},
     {{"Up", {{K::Press, "throttle", {}}}}, {"pad:x", {}}},
     "X is a controller button: press a key for THROTTLE", true},
    {"Esc cancels", {}, {"click rebind 0", "tap Escape"}, {},
     {{"Up", {{K::Press, "throttle", {}}}}, {"Escape", {{K::Click, "OnPauseClick", {}}}}},
     "Nothing changed"},
    {"B cancels", {}, {"click rebind 18", "tap pad:b"}, {},
     {{"pad:a", {{K::Click, "jump", {}}}}},
     "Nothing changed"},
    {"the prompt's cancel button", {}, {"click rebind 0", "click cancelRebind", "tap T"}, {},
     {{"Up", {{K::Press, "throttle", {}}}}, {"T", {}}},
     "Nothing changed"},
    {"stored bindings at start", {{"Key_throttle_1", code("T")}, {"Pad_jump_1", code("pad:x")}}, {}, {},
     {{"T", {{K::Press, "throttle", {}}}}, {"Up", {}}, {"pad:x", {{K::Click, "jump", {}}}}, {"pad:a", {}}}, ""},
    {"reset", {{"Key_throttle_1", code("T")}, {"Key_jump_1", 0}}, {"click resetControls"},
     {{"Key_throttle_1", "Up"}, {"Key_jump_1", "Space"}, {"Pad_respawn_1", "pad:y"}, {"Pad_respawn_2", ""}},
     {{"Up", {{K::Press, "throttle", {}}}}, {"T", {}}, {"Space", {{K::Click, "jump", {}}}}},
     "The default keys and buttons are back"},
    {"damaged store values", {{"Key_throttle_1", 12345678}, {"Pad_jump_1", code("W")}, {"Key_brake_2", 0}}, {}, {},
     {{"Up", {{K::Press, "throttle", {}}}}, {"pad:a", {{K::Click, "jump", {}}}}, {"W", {{K::Press, "throttle", {}}}},
      {"S", {}}}, ""},
};

TEST_P(Remapping, ChangesWhatAKeyDoes) {
    const Case& c = GetParam();
    GameRun run("MainMenu", c.stored);
    run.runUntil(0.5);
    ASSERT_TRUE(run.click("openSetting"));
    ASSERT_TRUE(run.click("openControls"));
    ASSERT_TRUE(run.shown("UI/PlayerPanels/controlsPanel"));
    for (const std::string& step : c.steps) act(run, step);
    for (const auto& [key, control] : c.keeps) {
        EXPECT_TRUE(run.has(key)) << key;
        EXPECT_EQ(run.setting(key), code(control)) << key << " holds " << control;
    }
    if (c.keeps.empty() && c.stored.empty()) {
        for (const auto& [key, value] : run.game->store.all())
            EXPECT_TRUE(key.rfind("Key_", 0) != 0 && key.rfind("Pad_", 0) != 0) << "nothing stored, yet " << key;
    }
    for (const auto& [key, actions] : c.does) EXPECT_EQ(whatItDoes(run, key), actions) << key;
    EXPECT_EQ(run.text("UI/PlayerPanels/controlsPanel/Note"), c.note);
    EXPECT_EQ(run.shown("UI/PlayerPanels/keyPrompt"), c.waiting);
    EXPECT_EQ(run.game->ui.capturing(), c.waiting);
}

INSTANTIATE_TEST_SUITE_P(Settings, Remapping, ::testing::ValuesIn(kCases));

// The panels by keys alone, and by a controller alone: there, a slot chosen, bound, and out again.
TEST(Remapping, KeysAloneOrAControllerAloneReachAndBindASlot) {
    struct Device {
        const char *down, *left, *right, *activate, *back, *pressed, *slot;
    };
    for (const Device& d : {Device{"Down", "Left", "Right", "Return", "Escape", "T", "Key_throttle_1"},
                            Device{"pad:dpdown", "pad:dpleft", "pad:dpright", "pad:a", "pad:b", "pad:x", "Pad_throttle_1"}}) {
        GameRun run("MainMenu");
        run.runUntil(0.5);
        ASSERT_TRUE(run.click("openSetting"));
        run.tap(d.down);  // shows the focus on the sound switch
        run.tap(d.down);
        EXPECT_EQ(run.focused(), "Volume") << "straight down from the switch";
        run.tap(d.left);
        EXPECT_EQ(run.focused(), "Controls") << d.activate;
        run.tap(d.activate);
        ASSERT_TRUE(run.shown("UI/PlayerPanels/controlsPanel")) << d.activate;
        EXPECT_EQ(run.focused(), "Key1") << "the focus starts on the first row's first key";
        if (d.pressed == std::string("pad:x")) {
            run.tap(d.right);
            run.tap(d.right);
            EXPECT_EQ(run.focused(), "Pad1");
        }
        run.tap(d.activate);
        EXPECT_TRUE(run.shown("UI/PlayerPanels/keyPrompt"));
        run.tap(d.pressed);
        EXPECT_EQ(run.setting(d.slot), code(d.pressed));
        EXPECT_FALSE(run.shown("UI/PlayerPanels/keyPrompt"));
        EXPECT_TRUE(run.shown("UI/PlayerPanels/controlsPanel")) << "the key bound did nothing else";
        run.tap(d.back);
        EXPECT_FALSE(run.shown("UI/PlayerPanels/controlsPanel"));
        EXPECT_TRUE(run.shown("UI/settingPanel"));
        EXPECT_EQ(run.focused(), "Controls");
    }
}

TEST(Remapping, ADamagedStoredBindingIsNamedInTheLogAndTheRowsShowTheDefaults) {
    GameRun run("MainMenu", {{"Key_throttle_1", 12345678}, {"Pad_jump_1", code("W")}});
    run.runUntil(0.5);
    const std::string log = run.file("engine.log");
    EXPECT_NE(log.find("stored Key_throttle_1 = 12345678 is no key; the default is used"), std::string::npos) << log;
    EXPECT_NE(log.find("stored Pad_jump_1 = " + std::to_string(code("W")) + " is no controller button"),
              std::string::npos) << log;
    auto* key1 = run.at("UI/PlayerPanels/controlsPanel/Rows/throttle/Key1")->getComponent<engine::ui::Button>();
    ASSERT_NE(key1, nullptr);
    EXPECT_EQ(key1->text, "UP");
}

// In a level, the key the player chose drives the bike's throttle button and the old one does not.
TEST(Remapping, AStoredKeyDrivesTheThrottleInALevel) {
    GameRun run("GamePlay", {{"Key_throttle_1", code("T")}});
    run.runUntil(1.0);
    engine::ui::HoldButton* throttle = nullptr;
    for (const auto& o : run.game->engine.world.objects())
        for (auto* h : o->getComponents<engine::ui::HoldButton>())
            if (h->control == "throttle") throttle = h;
    ASSERT_NE(throttle, nullptr);
    run.set("Up", true);
    run.frame();
    EXPECT_FALSE(throttle->held());
    run.set("Up", false);
    run.set("T", true);
    run.frame();
    EXPECT_TRUE(throttle->held());
    run.set("T", false);
    run.frame();
    EXPECT_FALSE(throttle->held());
}

// Each channel's volume reaches the sound exactly, is stored, and is read back at the next start;
// with the sound switched off the listener stays silent whatever the channels are set to.
TEST(Volume, ChannelsAreStoredAndHeardAndTheSoundSwitchStaysOverThem) {
    GameRun run("MainMenu", {{"Volume_effects", 40}, {"Volume_music", 250}});
    run.runUntil(0.5);
    engine::audio::AudioSystem& audio = run.game->audio;
    EXPECT_EQ(audio.channelVolume("effects"), 0.4f);
    EXPECT_EQ(audio.channelVolume("music"), 1.0f) << "250 is no volume: full volume";
    EXPECT_NE(run.file("engine.log").find("stored Volume_music = 250 is no volume (0 to 100); full volume is used"),
              std::string::npos);
    ASSERT_TRUE(run.click("openSetting"));
    ASSERT_TRUE(run.click("soundOff"));
    ASSERT_TRUE(run.click("openVolume"));
    struct Step {
        const char* handler;
        int channel;
        const char* name;
        int stored;
        const char* shown;
    };
    for (const Step& s : {Step{"volumeDown", 0, "engine", 90, "90%"}, Step{"volumeDown", 0, "engine", 80, "80%"},
                          Step{"volumeUp", 1, "effects", 50, "50%"}, Step{"volumeUp", 2, "music", 100, "100%"},
                          Step{"volumeDown", 2, "music", 90, "90%"}}) {
        ASSERT_TRUE(run.click(s.handler, s.channel));
        EXPECT_EQ(run.setting(std::string("Volume_") + s.name), s.stored) << s.handler << ' ' << s.name;
        EXPECT_EQ(audio.channelVolume(s.name), static_cast<float>(s.stored) / 100) << s.name;
        EXPECT_EQ(audio.listenerVolume(), 0) << "the sound switch is off: nothing is heard";
    }
    const char* values[] = {"Engine", "Effects", "Music"};
    const char* shown[] = {"80%", "50%", "90%"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(run.text(std::string("UI/PlayerPanels/volumePanel/") + values[i] + "/Value"), shown[i]);
    // The bar is as long as the volume: 80% of its 260 pixels.
    auto* fill = run.at("UI/PlayerPanels/volumePanel/Engine/Track/Fill")->getComponent<engine::ui::UiRect>();
    EXPECT_EQ(fill->size.x, 208);
    for (int i = 0; i < 10; ++i) run.click("volumeDown", 1);
    EXPECT_EQ(run.setting("Volume_effects"), 0) << "never below 0";
    EXPECT_FALSE(run.on("UI/PlayerPanels/volumePanel/Effects/Track/Fill")) << "an empty bar is hidden";
    ASSERT_TRUE(run.click("closeVolume"));
    ASSERT_TRUE(run.click("soundOn"));
    EXPECT_EQ(audio.listenerVolume(), 1);
    EXPECT_EQ(audio.channelVolume("engine"), 0.8f) << "the switch leaves the channels as they were";
}

}  // namespace
}  // namespace flowtest
