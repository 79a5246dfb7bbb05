#pragma once
// The player's controls: named actions, each held (a driving control) or clicked (a handler), with
// a few keyboard keys and a few controller buttons that do it. The defaults come from a content
// file (loadControls); the player may bind any slot to another key or button (rebind), and a
// binding also stored as a number (controlCode / controlName) for the settings store.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/KeyMap.h"

namespace engine::input {

enum class Device { Keyboard, Gamepad };
inline constexpr int kSlots = 2;  // keys (and buttons) an action may have

struct ControlAction {
    std::string name;   // how the game and the store name it: "throttle", "pause"
    std::string label;  // what the player reads: "THROTTLE"
    KeyBinding::Kind kind = KeyBinding::Kind::Hold;
    std::string target;  // the control held (Hold) or the handler clicked (Click)
    std::optional<int> arg;
    std::array<std::string, kSlots> keys;     // key names; "" is an empty slot
    std::array<std::string, kSlots> buttons;  // "pad:<controller name>"; "" is an empty slot

    std::string& slot(Device device, int index) { return (device == Device::Keyboard ? keys : buttons).at(index); }
    const std::string& slot(Device device, int index) const {
        return (device == Device::Keyboard ? keys : buttons).at(index);
    }
    bool operator==(const ControlAction&) const = default;
};

struct ControlsFile {
    std::vector<ControlAction> actions;
    std::vector<std::string> cancel;  // keys and buttons that give up waiting for a new binding
    std::map<std::string, std::string> labels;  // what the player reads for a key or button ("pad:a": "A")

    // The label of a key or button: its own from `labels`, else the key's name in capitals.
    std::string labelOf(const std::string& control) const;
};

// Reads a controls file; throws content::DataError naming the file and line of what is wrong (an
// unknown key name, a button name that is not a controller's, too many keys for an action).
ControlsFile loadControls(const std::string& path);

// The device a control name belongs to: "pad:..." is a controller's, anything else a key.
Device deviceOf(const std::string& control);
// A key or controller name as a number and back: SDL key codes for keys, negative numbers for
// controller buttons and stick directions, 0 for an empty slot. Nothing for a name, or a number,
// that is no key or button.
std::optional<std::int32_t> controlCode(const std::string& control);
std::optional<std::string> controlName(std::int32_t code);

// The key map's bindings for a set of actions: every filled slot, in action order.
std::vector<KeyBinding> bindingsOf(const std::vector<ControlAction>& actions);

struct Rebinding {
    enum class Outcome { Bound, Swapped, Unchanged, WrongDevice, Unknown };
    Outcome outcome = Outcome::Bound;
    // Swapped: the action that had the control, now holding the slot's old key (maybe none).
    std::size_t other = 0;
};

// The actions in play and their defaults, with the key map made from them: every change of a
// binding reaches the keys at once.
class Controls {
public:
    explicit Controls(ControlsFile defaults = {});
    // New defaults, which are also the actions in play from now on.
    void setDefaults(ControlsFile defaults);
    const ControlsFile& defaults() const { return defaults_; }
    const std::vector<ControlAction>& actions() const { return actions_; }
    void setActions(std::vector<ControlAction> actions);
    // The action's index by name.
    std::optional<std::size_t> find(const std::string& name) const;
    // Whether `control` gives up waiting for a new binding (Esc, the controller's B).
    bool cancels(const std::string& control) const;

    // Binds slot `index` of `device` of action `action` to `control`. A control already bound
    // elsewhere moves here, and the slot's old one takes its place there (a swap), so no key does
    // two things and none is lost; a control of the other device, or one SDL cannot name, is
    // refused. The control is kept by SDL's own name for it.
    Rebinding rebind(std::size_t action, Device device, int index, const std::string& control);
    void resetToDefaults() { setActions(defaults_.actions); }

    KeyMap& keyMap() { return keyMap_; }
    const KeyMap& keyMap() const { return keyMap_; }

private:
    ControlsFile defaults_;
    std::vector<ControlAction> actions_;
    KeyMap keyMap_;
};

}  // namespace engine::input
