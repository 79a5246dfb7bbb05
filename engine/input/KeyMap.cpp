/*
 * Turns held keys into presses, releases and clicks by comparing Input with the state of the last
 * update. Clicks are tracked by binding in wasHeld_, holds by control name in controlsOn_, so
 * several keys can share one control.
 */
#include "engine/input/KeyMap.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace engine::input {

KeyMap::KeyMap(std::vector<KeyBinding> bindings)
    : bindings_(std::move(bindings)), wasHeld_(bindings_.size(), false) {}

// controlsOn_ is kept so the next update can release what is no longer held, while a click key
// held through the change clicks again.
void KeyMap::setBindings(std::vector<KeyBinding> bindings) {
    bindings_ = std::move(bindings);
    wasHeld_.assign(bindings_.size(), false);
}

void KeyMap::reset() {
    std::fill(wasHeld_.begin(), wasHeld_.end(), false);
    controlsOn_.clear();
}

std::vector<KeyAction> KeyMap::update(const Input& input) {
    std::vector<KeyAction> actions;
    std::vector<std::string> controlsHeld;
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        const KeyBinding& b = bindings_[i];
        const bool held = input.held(b.key);
        if (b.kind == KeyBinding::Kind::Click) {
            // Holding the key on gives no further clicks.
            if (held && !wasHeld_[i]) actions.push_back({KeyAction::Kind::Click, b.name, b.arg});
        } else if (held && std::find(controlsHeld.begin(), controlsHeld.end(), b.name) == controlsHeld.end()) {
            controlsHeld.push_back(b.name);
        }
        wasHeld_[i] = held;
    }
    // A control is pressed when its first key goes down and released when its last key comes up.
    for (const std::string& c : controlsOn_)
        if (std::find(controlsHeld.begin(), controlsHeld.end(), c) == controlsHeld.end())
            actions.push_back({KeyAction::Kind::Release, c, {}});
    // If A and Left both hold one control, lifting A while Left stays down changes nothing, as the
    // name is still in both lists.
    for (const std::string& c : controlsHeld)
        if (std::find(controlsOn_.begin(), controlsOn_.end(), c) == controlsOn_.end())
            actions.push_back({KeyAction::Kind::Press, c, {}});
    controlsOn_ = std::move(controlsHeld);
    return actions;
}

}  // namespace engine::input
