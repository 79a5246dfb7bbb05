/*
 * Builds one row of key and button slots per input action and lets the player rebind each slot. A
 * press on a slot runs rebind, which records the slot in waiting_ and asks the UI for the next
 * control; the UI hands that control to captured, which binds it, asks again or cancels. waiting_
 * is the one sign that a rebind is open, and both captured and cancelRebind do nothing without it.
 * Finished rebinds and resets go through storeControls and then refresh, so the rows show what was
 * stored.
 */
#include "game/flow/ControlsMenu.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/ui/Buttons.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/PlayerSettings.h"
#include "game/flow/Steps.h"

namespace game {

namespace {

using engine::input::Device;
using engine::input::Rebinding;

// The order carries meaning: a name's position is its slot number within the row, keyboard slots
// first and gamepad slots after them. Each name must match a child of the row template.
constexpr const char* kSlotNames[ControlsMenu::kSlotsPerRow] = {"Key1", "Key2", "Pad1", "Pad2"};

// Throws instead of returning null, so callers need no check of their own; they all run inside an
// attempt, which ends the operation.
engine::GameObject& child(engine::GameObject& row, const std::string& name) {
    if (engine::Transform* t = row.transform().find(name)) return t->gameObject();
    throw std::runtime_error("no " + name + " in the controls row " + row.name());
}

}  // namespace

// made_ and waiting_ are left out on purpose: start and rebind fill them while the game runs, the
// scene does not set them.
void ControlsMenu::fields(engine::FieldVisitor& v) {
    v.field("controlsPanel", controlsPanel);
    v.field("rows", rows);
    v.field("rowTemplate", rowTemplate);
    v.field("prompt", prompt);
    v.field("promptText", promptText);
    v.field("note", note);
}

bool ControlsMenu::attempt(const char* name, const std::function<void()>& body) {
    return attemptOperation(engine(), "ControlsMenu", name, body);
}

engine::ui::UiSystem& ControlsMenu::ui() {
    auto* system = engine().system<engine::ui::UiSystem>();
    if (!system) throw std::runtime_error("no UI to read keys with");
    return *system;
}

void ControlsMenu::start() {
    attempt("start", [&] {
        engine::GameObject& parent = need(rows, "rows");
        engine::GameObject& row = need(rowTemplate, "rowTemplate");
        const auto& actions = ui().controls().actions();
        for (std::size_t a = 0; a < actions.size(); ++a) {
            engine::GameObject& made = engine().world.instantiate(row, &parent);
            made.setName(actions[a].name);
            // The copy is switched on explicitly, so the template itself may sit inactive in the
            // scene.
            made.setActive(true);
            for (int s = 0; s < kSlotsPerRow; ++s) {
                auto* button = child(made, kSlotNames[s]).getComponent<engine::ui::Button>();
                if (!button) throw std::runtime_error(std::string("no button on ") + kSlotNames[s] + " of the controls row");
                button->hasArgument = true;
                // Packs action and slot into one number that rebind splits again: action 2 with
                // Pad1 (s = 2) gives 2 * 4 + 2 = 10, and 10 / 4 = 2, 10 % 4 = 2.
                button->argument = static_cast<int>(a) * kSlotsPerRow + s;
            }
            // Pushed in action order, because refresh pairs made_[a] with actions[a].
            made_.push_back(made.ref());
        }
        refresh();
    });
}

std::string ControlsMenu::labelOf(const std::string& control) {
    return control.empty() ? "-" : ui().controls().defaults().labelOf(control);
}

void ControlsMenu::refresh() {
    const auto& actions = ui().controls().actions();
    // The double bound covers a start that failed part way: made_ is then shorter than the action
    // list, and only the finished rows are updated.
    for (std::size_t a = 0; a < made_.size() && a < actions.size(); ++a) {
        engine::GameObject& row = need(made_[a], "controls row " + actions[a].name);
        if (auto* label = child(row, "Label").getComponent<engine::ui::Text>()) label->text = actions[a].label;
        for (int s = 0; s < kSlotsPerRow; ++s) {
            // With two slots per device, s = 3 is not below 2, so it means the gamepad, and 3 % 2
            // = 1 picks its second slot, shown on Pad2.
            const Device device = s < engine::input::kSlots ? Device::Keyboard : Device::Gamepad;
            if (auto* button = child(row, kSlotNames[s]).getComponent<engine::ui::Button>())
                button->text = labelOf(actions[a].slot(device, s % engine::input::kSlots));
        }
    }
}

void ControlsMenu::say(const std::string& text) { need(note, "note").text = text; }

void ControlsMenu::openControls() {
    attempt("openControls", [&] {
        say("");
        setShown(controlsPanel, "controlsPanel", true);
    });
}

void ControlsMenu::closeControls() {
    // An open rebind ends before the panel goes, so a key pressed afterwards cannot change a
    // binding the player no longer sees.
    cancelRebind();
    attempt("closeControls", [&] { setShown(controlsPanel, "controlsPanel", false); });
}

void ControlsMenu::rebind(int slot) {
    attempt("rebind", [&] {
        const auto& actions = ui().controls().actions();
        // Must come before the split below, since the action index taken from slot is then used on
        // actions without another check.
        if (slot < 0 || slot >= static_cast<int>(actions.size()) * kSlotsPerRow)
            throw std::runtime_error("no controls slot " + std::to_string(slot));
        const int s = slot % kSlotsPerRow;
        waiting_ = Waiting{static_cast<std::size_t>(slot / kSlotsPerRow),
                           s < engine::input::kSlots ? Device::Keyboard : Device::Gamepad, s % engine::input::kSlots};
        const bool keyboard = waiting_->device == Device::Keyboard;
        need(promptText, "promptText").text = std::string(keyboard ? "PRESS A KEY" : "PRESS A BUTTON") + " FOR " +
                                              actions[waiting_->action].label + "\n" +
                                              (keyboard ? "Esc cancels" : "B cancels");
        setShown(prompt, "prompt", true);
        wait();
    });
}

// Asks for a single control, so captured has to call this again whenever it wants another press.
void ControlsMenu::wait() {
    // The menu may be gone when the key comes (a scene load ends the wait, but be sure).
    ui().captureNextControl([self = gameObject().ref()](const std::string& control) {
        if (engine::GameObject* o = self.get())
            if (auto* menu = o->getComponent<ControlsMenu>()) menu->captured(control);
    });
}

void ControlsMenu::captured(const std::string& control) {
    attempt("captured", [&] {
        if (!waiting_) return;
        engine::input::Controls& controls = ui().controls();
        // Tested before the binding is tried, so a cancel control can never be bound from this
        // panel.
        if (controls.cancels(control)) {
            cancelRebind();
            return;
        }
        const Waiting w = *waiting_;
        const auto& actions = controls.actions();
        const std::string action = actions[w.action].label;
        // Copied before controls.rebind changes the table, because the swap message still needs
        // the control this slot held.
        const std::string old = actions[w.action].slot(w.device, w.index);
        const Rebinding r = controls.rebind(w.action, w.device, w.index, control);
        switch (r.outcome) {
        case Rebinding::Outcome::Unknown:
            // waiting_ and the prompt stay as they are: the same slot remains open and only a new
            // capture starts.
            say("That key cannot be used: press another for " + action);
            wait();
            return;
        case Rebinding::Outcome::WrongDevice:
            say(w.device == Device::Keyboard ? labelOf(control) + " is a controller button: press a key for " + action
                                             : labelOf(control) + " is a key: press a controller button for " + action);
            wait();
            return;
        case Rebinding::Outcome::Unchanged:
            say(action + " already has " + labelOf(control));
            break;
        case Rebinding::Outcome::Bound:
            say(action + ": " + labelOf(control));
            break;
        case Rebinding::Outcome::Swapped: {
            const std::string other = controls.actions()[r.other].label;
            // Say action A holds W and the player presses S. If S was A's other slot, the note
            // reads "A: S and W swapped"; if it was B's, "S moved from B to A; B now has W". With
            // A's slot empty before, B gets nothing back and the last part is dropped.
            say(r.other == w.action ? action + ": " + labelOf(control) + " and " + labelOf(old) + " swapped"
                : old.empty()       ? labelOf(control) + " moved from " + other + " to " + action
                                    : labelOf(control) + " moved from " + other + " to " + action + "; " + other +
                                    " now has " + labelOf(old));
            break;
        }
        }
        // The refused presses have returned above, so from here on the rebind is over.
        waiting_.reset();
        setShown(prompt, "prompt", false);
        storeControls(engine());
        refresh();
    });
}

void ControlsMenu::cancelRebind() {
    attempt("cancelRebind", [&] {
        if (!waiting_) return;
        // Cleared before the capture is cancelled: should a control still arrive, captured finds
        // no open slot and returns.
        waiting_.reset();
        ui().cancelCapture();
        setShown(prompt, "prompt", false);
        say("Nothing changed");
    });
}

void ControlsMenu::resetControls() {
    attempt("resetControls", [&] {
        ui().controls().resetToDefaults();
        storeControls(engine());
        refresh();
        // Said last, so a scene without a note still gets its defaults stored and shown.
        say("The default keys and buttons are back");
    });
}

}  // namespace game
