/*
 * Turns a controls file into actions whose key and button slots are checked by name, and keeps the
 * player's current bindings beside those defaults. loadControls builds the ControlsFile; Controls
 * takes its actions into play and derives the key map's bindings from them through bindingsOf.
 * Changes to the actions go through setActions, so the action list and the key map stay in step.
 * The codec pair controlCode and controlName serves the loader as a validity test and rebind as a
 * way to bring a name to SDL's spelling.
 */
#include "engine/input/Controls.h"

#include <SDL_gamecontroller.h>
#include <SDL_keyboard.h>

#include <algorithm>
#include <cctype>

#include "engine/content/DataFile.h"

namespace engine::input {

namespace {

constexpr std::string_view kPad = "pad:";
// Controller buttons are -1 - button; a stick direction is kAxisBase - 2 * axis, less one for "-".
constexpr std::int32_t kAxisBase = -1000;

// Compares ignoring case; names of different length are unequal. The characters go through
// unsigned char because tolower is undefined for negative values.
bool sameName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

// A starts-with test that heeds case. An empty name therefore counts as a keyboard one.
Device deviceOf(const std::string& control) {
    return control.rfind(kPad, 0) == 0 ? Device::Gamepad : Device::Keyboard;
}

// The empty slot yields a present value of 0, so callers that need a real control must also test
// for an empty name; a bare check of the optional lets it through.
std::optional<std::int32_t> controlCode(const std::string& control) {
    if (control.empty()) return 0;
    if (deviceOf(control) == Device::Keyboard) {
        const SDL_Keycode key = SDL_GetKeyFromName(control.c_str());
        if (key == SDLK_UNKNOWN) return std::nullopt;
        return static_cast<std::int32_t>(key);
    }
    std::string name = control.substr(kPad.size());
    // A trailing sign marks a stick direction. It is looked at only after the keyboard names have
    // returned, so the keys "-" and "+" are not mistaken for one.
    if (!name.empty() && (name.back() == '+' || name.back() == '-')) {
        const bool minus = name.back() == '-';
        name.pop_back();
        const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
        if (axis == SDL_CONTROLLER_AXIS_INVALID) return std::nullopt;
        // Each axis takes two neighbouring numbers, plus first: "pad:leftx+" (axis 0) gives -1000,
        // "pad:leftx-" gives -1001, and "pad:lefty+" (axis 1) gives -1002.
        return kAxisBase - 2 * static_cast<std::int32_t>(axis) - (minus ? 1 : 0);
    }
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID) return std::nullopt;
    return -1 - static_cast<std::int32_t>(button);
}

// Undoes controlCode by number range: above 0 a key, -1 to -999 a button, -1000 and below a stick
// direction.
std::optional<std::string> controlName(std::int32_t code) {
    if (code == 0) return std::string();
    if (code > 0) {
        const char* name = SDL_GetKeyName(static_cast<SDL_Keycode>(code));
        if (!name || !*name) return std::nullopt;
        // Only a name that leads back to the same key: SDL names some codes it cannot read back.
        if (controlCode(name) != code) return std::nullopt;
        return std::string(name);
    }
    if (code > kAxisBase) {
        const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(-1 - code));
        if (!name) return std::nullopt;
        return std::string(kPad) + name;
    }
    // Halving drops the sign bit and the remainder brings it back: -1003 is 3 below the base, so
    // axis 1 with remainder 1, "pad:lefty-". The range is checked before the cast, so a number too
    // far down gives nothing.
    const std::int32_t axis = (kAxisBase - code) / 2;
    if (axis >= SDL_CONTROLLER_AXIS_MAX) return std::nullopt;
    const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis));
    if (!name) return std::nullopt;
    return std::string(kPad) + name + ((kAxisBase - code) % 2 ? "-" : "+");
}

// The device is the outermost loop: the keys of all actions come first, then the buttons. Throttle
// on W and Up with pad:a, then brake on S, gives W, Up, S, pad:a.
std::vector<KeyBinding> bindingsOf(const std::vector<ControlAction>& actions) {
    std::vector<KeyBinding> out;
    for (const Device device : {Device::Keyboard, Device::Gamepad})
        for (const ControlAction& a : actions)
            for (int i = 0; i < kSlots; ++i)
                if (const std::string& key = a.slot(device, i); !key.empty())
                    out.push_back({key, a.kind, a.target, a.arg});
    return out;
}

// Mistakes are gathered in `problems` while reading goes on, so one load can report several. Only
// a root that is no object stops at once, since everything after it looks up members by key.
ControlsFile loadControls(const std::string& path) {
    using content::DataError;
    using content::Json;
    using content::JsonPointer;
    const content::DataFile file = content::DataFile::load(path);
    content::Problems problems;
    const Json& root = file.root();
    auto at = [&](const JsonPointer& p) { return file.at(p); };
    ControlsFile out;
    if (!root.is_object()) throw DataError(at(JsonPointer()) + "expected an object with \"format\" and \"actions\"");
    for (const auto& [key, value] : root.items())
        if (key != "format" && key != "cancel" && key != "labels" && key != "actions")
            problems.add(at(JsonPointer("/" + key)) + "unknown key \"" + key +
                         "\" (expected format, cancel, labels, actions)");
    // The contains test must come first: indexing a const Json with a missing key is not allowed.
    if (!root.contains("format") || root["format"] != 1) problems.add(at(JsonPointer("/format")) + "expected \"format\": 1");

    // A list of at most `most` names of one device, each a key or button SDL knows.
    auto names = [&](const JsonPointer& where, Device device, std::size_t most) {
        std::vector<std::string> list;
        // A missing list is no mistake and reads as empty.
        const Json* value = root.contains(where) ? &root[where] : nullptr;
        if (!value) return list;
        if (!value->is_array() || value->size() > most) {
            problems.add(at(where) + "expected a list of at most " + std::to_string(most) + " names");
            return list;
        }
        for (std::size_t i = 0; i < value->size(); ++i) {
            const JsonPointer p = where / i;
            const Json& v = (*value)[i];
            const std::string name = v.is_string() ? v.get<std::string>() : std::string();
            // The limit also tells the callers apart: an action's slots (kSlots) accept only their
            // own device, while the cancel list, read with a limit of 8, may mix keys and buttons.
            // There `device` merely picks the wording of the message.
            if (name.empty() || !controlCode(name) || (most == kSlots && deviceOf(name) != device))
                problems.add(at(p) + content::shortText(v) +
                             (device == Device::Keyboard ? " is not a key name (\"Up\", \"W\", \"Space\")"
                                                         : " is not a controller's (\"pad:a\", \"pad:leftx-\")"));
            else list.push_back(name);
        }
        return list;
    };
    for (const std::string& c : names(JsonPointer("/cancel"), Device::Keyboard, 8)) out.cancel.push_back(c);

    if (root.contains("labels")) {
        const JsonPointer p("/labels");
        if (!root["labels"].is_object()) problems.add(at(p) + "expected an object of key or button names and labels");
        else
            for (const auto& [control, label] : root["labels"].items()) {
                if (!controlCode(control) || control.empty()) problems.add(at(p / control) + "\"" + control + "\" is no key or button");
                else if (!label.is_string()) problems.add(at(p / control) + "expected a label");
                else out.labels[control] = label.get<std::string>();
            }
    }

    const JsonPointer list("/actions");
    if (!root.contains("actions") || !root["actions"].is_array()) problems.add(at(list) + "expected a list of actions");
    else
        for (std::size_t i = 0; i < root["actions"].size(); ++i) {
            const JsonPointer p = list / i;
            const Json& a = root[p];
            if (!a.is_object()) {
                problems.add(at(p) + "expected an action object");
                continue;
            }
            ControlAction action;
            for (const auto& [key, value] : a.items()) {
                const JsonPointer k = p / key;
                if (key == "name" || key == "label" || key == "hold" || key == "click") {
                    if (!value.is_string() || value.get<std::string>().empty()) {
                        problems.add(at(k) + "expected a name");
                        continue;
                    }
                    const std::string s = value.get<std::string>();
                    if (key == "name") action.name = s;
                    else if (key == "label") action.label = s;
                    else {
                        // A target already set means that the other of "hold" and "click", which
                        // share this field, came before.
                        if (!action.target.empty()) problems.add(at(k) + "an action either holds or clicks, not both");
                        action.kind = key == "hold" ? KeyBinding::Kind::Hold : KeyBinding::Kind::Click;
                        action.target = s;
                    }
                } else if (key == "argument") {
                    if (!value.is_number_integer()) problems.add(at(k) + "expected a whole number");
                    else action.arg = value.get<int>();
                } else if (key == "keys" || key == "buttons") {
                    const Device device = key == "keys" ? Device::Keyboard : Device::Gamepad;
                    const std::vector<std::string> got = names(k, device, kSlots);
                    // names returns at most kSlots entries, so the index stays within the slots;
                    // those not listed stay empty.
                    for (std::size_t s = 0; s < got.size(); ++s) action.slot(device, static_cast<int>(s)) = got[s];
                } else {
                    problems.add(at(k) + "unknown key \"" + key +
                                 "\" (expected name, label, hold or click, argument, keys, buttons)");
                }
            }
            if (action.name.empty()) problems.add(at(p) + "the action has no \"name\"");
            if (action.target.empty()) problems.add(at(p) + "the action neither holds (\"hold\") nor clicks (\"click\")");
            // Runs before the action is added, so it is not compared with itself. Names must be
            // unique because find stops at the first match.
            for (const ControlAction& before : out.actions)
                if (before.name == action.name) problems.add(at(p) + "a second action named \"" + action.name + "\"");
            if (action.label.empty()) action.label = action.name;
            out.actions.push_back(std::move(action));
        }
    // Nothing with a recorded problem gets past here, so the half-filled actions built above after
    // a mistake never reach the caller.
    problems.throwIfAny();
    return out;
}

// The label lookup heeds case. Without an entry, "pad:leftshoulder" reads "LEFTSHOULDER" and
// "Space" reads "SPACE".
std::string ControlsFile::labelOf(const std::string& control) const {
    if (const auto it = labels.find(control); it != labels.end()) return it->second;
    std::string shown = deviceOf(control) == Device::Gamepad ? control.substr(kPad.size()) : control;
    std::transform(shown.begin(), shown.end(), shown.begin(), [](unsigned char c) { return std::toupper(c); });
    return shown;
}

Controls::Controls(ControlsFile defaults) { setDefaults(std::move(defaults)); }

// The actions are copied out of defaults_, so later rebinding leaves the defaults intact for
// resetToDefaults. The cancel names and labels stay there too, untouched by rebinding.
void Controls::setDefaults(ControlsFile defaults) {
    defaults_ = std::move(defaults);
    setActions(defaults_.actions);
}

void Controls::setActions(std::vector<ControlAction> actions) {
    actions_ = std::move(actions);
    // Built from the member, as the parameter has been moved from by now.
    keyMap_.setBindings(bindingsOf(actions_));
}

// The index fits rebind's `action`, and rebinding keeps it good, since it changes slots but not
// the order of the actions.
std::optional<std::size_t> Controls::find(const std::string& name) const {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i].name == name) return i;
    return std::nullopt;
}

bool Controls::cancels(const std::string& control) const {
    return std::any_of(defaults_.cancel.begin(), defaults_.cancel.end(),
                       [&](const std::string& c) { return sameName(c, control); });
}

// Works on a copy that replaces the actions only at the end, so a refused or unchanged binding
// leaves actions and key map alone. A wrong action or slot index throws from at().
Rebinding Controls::rebind(std::size_t action, Device device, int index, const std::string& name) {
    if (deviceOf(name) != device) return {Rebinding::Outcome::WrongDevice};
    // Kept by the name SDL gives it ("t" becomes "T"), as the store gives it back.
    const std::optional<std::int32_t> code = controlCode(name);
    const std::optional<std::string> known = code ? controlName(*code) : std::nullopt;
    // An empty keyboard name codes to 0 and comes back empty, so it is refused here: rebind cannot
    // clear a slot.
    if (!known || known->empty()) return {Rebinding::Outcome::Unknown};
    const std::string& control = *known;
    std::vector<ControlAction> next = actions_;
    std::string& slot = next.at(action).slot(device, index);
    if (sameName(slot, control)) return {Rebinding::Outcome::Unchanged};
    Rebinding result{Rebinding::Outcome::Bound};
    // The slot must keep its old control until the loop is done, as that is what the other slot
    // receives. With throttle on W and brake on S, binding throttle to "s" gives brake W, then
    // throttle S, and reports Swapped with brake's index. If the slot was empty, the other becomes
    // empty. The other slot may belong to the same action.
    for (std::size_t a = 0; a < next.size(); ++a)
        for (int i = 0; i < kSlots; ++i)
            if (std::string& other = next[a].slot(device, i); sameName(other, control)) {
                other = slot;
                result = {Rebinding::Outcome::Swapped, a};
            }
    slot = control;
    setActions(std::move(next));
    return result;
}

}  // namespace engine::input
