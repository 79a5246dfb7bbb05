/*
 * Turns held keys into single focus presses. The update asks Input about each binding's key and
 * compares the answer with wasHeld_ from the call before, so only a change from up to down is
 * reported. A key held over three updates gives one press, in the first.
 */
#include "engine/input/FocusKeys.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace engine::input {

std::vector<FocusBinding> defaultFocusBindings() {
    using A = FocusAction;
    return {
        {"Up", A::Up},           {"Down", A::Down},          {"Left", A::Left},        {"Right", A::Right},
        {"Tab", A::Next},        {"Return", A::Activate},    {"Keypad Enter", A::Activate},
        {"Space", A::Activate},  {"Escape", A::Back},        {"AC Back", A::Back},
        {"pad:dpup", A::Up},     {"pad:dpdown", A::Down},    {"pad:dpleft", A::Left},  {"pad:dpright", A::Right},
        {"pad:lefty-", A::Up},   {"pad:lefty+", A::Down},    {"pad:leftx-", A::Left},  {"pad:leftx+", A::Right},
        {"pad:a", A::Activate},  {"pad:b", A::Back},         {"pad:start", A::Back},
    };
}

// wasHeld_ takes its size from the member bindings_, which is declared before it and so is already
// filled.
FocusKeys::FocusKeys(std::vector<FocusBinding> bindings)
    : bindings_(std::move(bindings)), wasHeld_(bindings_.size(), false) {}

// A key still held after this counts as newly pressed in the next update.
void FocusKeys::reset() { std::fill(wasHeld_.begin(), wasHeld_.end(), false); }

std::vector<FocusPress> FocusKeys::update(const Input& input) {
    std::vector<FocusPress> out;
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        const bool held = input.held(bindings_[i].key);
        if (held && !wasHeld_[i]) out.push_back({bindings_[i].action, bindings_[i].key});
        wasHeld_[i] = held;
    }
    return out;
}

}  // namespace engine::input
