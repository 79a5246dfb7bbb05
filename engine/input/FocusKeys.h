#pragma once
// The keys and controller buttons that move the menus' focus: arrows, the d-pad and the left stick
// move it, Tab steps through in order, Enter, Space and A activate it, Esc, B and Start go back.
// The map only reports which of these went down; the UI decides whether a key already did
// something else this frame (drove the bike, clicked a button) and otherwise moves the focus.
#include <string>
#include <vector>

namespace engine::input {

class Input;

enum class FocusAction { Up, Down, Left, Right, Next, Activate, Back };

struct FocusBinding {
    std::string key;  // a key name or "pad:<controller name>", as Input::held reads it
    FocusAction action = FocusAction::Next;
};

struct FocusPress {
    FocusAction action = FocusAction::Next;
    std::string key;  // the binding's key
    bool operator==(const FocusPress&) const = default;
};

std::vector<FocusBinding> defaultFocusBindings();

class FocusKeys {
public:
    explicit FocusKeys(std::vector<FocusBinding> bindings = defaultFocusBindings());
    // The bindings whose key went down since the last call, in binding order.
    std::vector<FocusPress> update(const Input& input);
    void reset();

private:
    std::vector<FocusBinding> bindings_;
    std::vector<bool> wasHeld_;
};

}  // namespace engine::input
