#pragma once
// What the player presses. A Button calls its handler when a press is released over it; a
// HoldButton calls its handler with 1 when a finger goes down on it and with 0 when that finger
// lifts (wherever it lifts), each finger holding its own button; a DragArea calls its handlers when
// the pointer comes in and goes out. Handlers are methods registered by name on a component of the
// target object (TypeRegistry::method).
#include <glm/vec4.hpp>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine::ui {

// The look shared by both kinds of button: a rounded background with an optional icon and text.
struct ButtonLook {
    glm::vec4 color{0.12f, 0.14f, 0.19f, 0.80f};
    glm::vec4 pressedColor{0.98f, 0.62f, 0.12f, 0.95f};
    glm::vec4 iconColor{1, 1, 1, 1};
    glm::vec4 textColor{1, 1, 1, 1};
    glm::vec4 focusColor{1.0f, 0.84f, 0.30f, 1};  // the ring around the button keys have focused
    std::string icon;         // built-in icon name, drawn over the background (left of any text)
    float cornerRadius = 14;  // reference pixels; half the smaller side makes a circle
    float fontSize = 28;      // reference pixels, the text's line height
    bool bold = true;
    void fields(FieldVisitor& v);
};

// A look shared by many buttons: a button whose `style` points at one draws with its look, and
// with its own icon where it names one.
class ButtonStyle final : public Component {
    TILT_COMPONENT(ButtonStyle)
public:
    ButtonLook look;
    void fields(FieldVisitor& v) override { look.fields(v); }
};

// Calls `handler` on the first component of `target` whose type registered it; false when none did.
bool callHandler(GameObject* target, const std::string& handler, std::optional<int> arg);

class Button final : public Component {
    TILT_COMPONENT(Button)
public:
    Ref<GameObject> target;   // whose component has the handler
    std::string handler;
    bool hasArgument = false; // pass `argument` to the handler
    int argument = 0;
    bool interactable = true;
    // Esc and the gamepad's B click the topmost button so marked that can be reached: the way back
    // out of a panel, or into the pause menu.
    bool back = false;
    bool focusable = true;    // keys may focus it (the menus' buttons, not the driving ones)
    std::string text;         // a label on the button
    Ref<ButtonStyle> style;   // the shared look; `look` when unset
    ButtonLook look;
    void fields(FieldVisitor& v) override;

    // The look it is drawn with.
    ButtonLook shownLook() const;
    std::optional<int> arg() const { return hasArgument ? std::optional<int>(argument) : std::nullopt; }
    // Calls the handler as a tap would.
    void click();
    bool pressedLook = false;  // a finger is down on it and over it
    bool hoveredLook = false;  // the mouse is over it

protected:
    void onDead() override { pressedLook = hoveredLook = false; }
};

class HoldButton final : public Component {
    TILT_COMPONENT(HoldButton)
public:
    std::string control;      // the name scripts and keys press it by: throttle, brake, left, right
    Ref<GameObject> target;
    std::string handler;      // called with 1 on press and 0 on release
    Ref<ButtonStyle> style;   // the shared look; `look` when unset
    ButtonLook look;
    void fields(FieldVisitor& v) override;

    ButtonLook shownLook() const;

    // A finger (or a key, or a script: any id) starts or stops holding it. The handler hears the
    // first holder's press and the last holder's release.
    void hold(int holder);
    void letGo(int holder);
    bool held() const { return !holders_.empty(); }
    bool heldBy(int holder) const { return holders_.count(holder) > 0; }

protected:
    // Hidden (or gone) while held: every holder lets go, so the handler hears the release.
    void onDead() override;

private:
    std::set<int> holders_;
};

class DragArea final : public Component {
    TILT_COMPONENT(DragArea)
public:
    Ref<GameObject> target;
    std::string enterHandler;  // the pointer came in
    std::string exitHandler;   // the pointer went out
    void fields(FieldVisitor& v) override;

    // The pointers inside now: the mouse while over it, a finger while down over it.
    void pointerInside(int finger, bool inside);

protected:
    void onDead() override { inside_.clear(); }

private:
    std::set<int> inside_;
};

}  // namespace engine::ui
