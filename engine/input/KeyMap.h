#pragma once
// Desktop keys and controller buttons that press the on-screen buttons, so the game plays without
// a touch screen. A binding either holds a control (the hold button bound to it is pressed while
// any of its keys is held) or clicks a handler (the button bound to it is clicked when a key goes
// down). The map only turns held keys into presses; the UI carries them out.
#include <optional>
#include <string>
#include <vector>

namespace engine::input {

class Input;

struct KeyBinding {
    enum class Kind { Hold, Click };
    std::string key;      // a key name or "pad:<controller name>", as Input::held reads it
    Kind kind = Kind::Hold;
    std::string name;     // the control (Hold) or the handler (Click)
    std::optional<int> arg;  // the click's argument
};

struct KeyAction {
    enum class Kind { Press, Release, Click };
    Kind kind = Kind::Press;
    std::string name;
    std::optional<int> arg;
    bool operator==(const KeyAction&) const = default;
};

class KeyMap {
public:
    // The game's bindings come from its controls file (see Controls.h).
    explicit KeyMap(std::vector<KeyBinding> bindings = {});
    // Other bindings from now on; controls held now are released by the next update if no key
    // holds them any more.
    void setBindings(std::vector<KeyBinding> bindings);
    // What changed since the last call: presses and releases of controls, and clicks.
    std::vector<KeyAction> update(const Input& input);
    // Forgets held state, e.g. across a scene load, so no release goes to a button that is gone.
    void reset();
    const std::vector<KeyBinding>& bindings() const { return bindings_; }

private:
    std::vector<KeyBinding> bindings_;
    std::vector<bool> wasHeld_;           // by binding
    std::vector<std::string> controlsOn_; // controls the map holds pressed now
};

}  // namespace engine::input
