/*
 * Turns clicks, holds and pointer crossings into calls of methods found by name on a target
 * object's components. The button types all end in callHandler, which searches the current
 * Engine's type registry. HoldButton and DragArea keep a set of ids, so their handlers hear only
 * the changes between empty and occupied.
 */
#include "engine/ui/Buttons.h"

#include "engine/core/Engine.h"

namespace engine::ui {

void ButtonLook::fields(FieldVisitor& v) {
    v.field("color", color);
    v.field("pressedColor", pressedColor);
    v.field("iconColor", iconColor);
    v.field("textColor", textColor);
    v.field("focusColor", focusColor);
    v.field("icon", icon);
    v.field("cornerRadius", cornerRadius);
    v.field("fontSize", fontSize);
    v.field("bold", bold);
}

namespace {

// A style replaces the button's own look whole, colours and font size included; only a non-empty
// icon of its own survives.
ButtonLook styled(const Ref<ButtonStyle>& style, const ButtonLook& own) {
    const ButtonStyle* s = style.get();
    if (!s) return own;
    ButtonLook look = s->look;
    if (!own.icon.empty()) look.icon = own.icon;
    return look;
}

}  // namespace

bool callHandler(GameObject* target, const std::string& handler, std::optional<int> arg) {
    if (!target || handler.empty()) return false;
    Engine& engine = Engine::current();
    for (const auto& c : target->components()) {
        const TypeInfo* info = engine.types.find(c->typeName());
        // The first component whose type lists the method takes the call, and later ones with the
        // same method are not asked.
        if (!info || !info->methods.count(handler)) continue;
        engine.guarded(handler.c_str(), *c, [&] { engine.types.call(*c, handler, arg); });
        return true;
    }
    engine.log.line("button handler " + handler + " not found on " + target->name() +
                    ": register it with TypeRegistry::method on one of its components");
    return false;
}

void Button::fields(FieldVisitor& v) {
    v.field("target", target);
    v.field("handler", handler);
    v.field("hasArgument", hasArgument);
    v.field("argument", argument);
    v.field("interactable", interactable);
    v.field("back", back);
    v.field("focusable", focusable);
    v.field("text", text);
    v.field("style", style);
    look.fields(v);
}

ButtonLook Button::shownLook() const { return styled(style, look); }

void Button::click() {
    // Only this path checks interactable; callHandler itself does not.
    if (interactable) callHandler(target.get(), handler, arg());
}

void HoldButton::fields(FieldVisitor& v) {
    v.field("control", control);
    v.field("target", target);
    v.field("handler", handler);
    v.field("style", style);
    look.fields(v);
}

ButtonLook HoldButton::shownLook() const { return styled(style, look); }

void HoldButton::onDead() {
    if (holders_.empty()) return;
    // Cleared before the call, so the handler already sees held() as false, and a finger lifting
    // later finds nothing to erase and sends no second 0.
    holders_.clear();
    callHandler(target.get(), handler, 0);
}

void HoldButton::hold(int holder) {
    // Read before the insert, which would make it false for everyone. Holders 1 then 2 give one
    // call, from 1.
    const bool first = holders_.empty();
    if (!holders_.insert(holder).second || !first) return;
    callHandler(target.get(), handler, 1);
}

void HoldButton::letGo(int holder) {
    // An unknown holder erases nothing and stays silent. From {1, 2}, letGo(1) is silent and
    // letGo(2) sends 0.
    if (!holders_.erase(holder) || !holders_.empty()) return;
    callHandler(target.get(), handler, 0);
}

void DragArea::fields(FieldVisitor& v) {
    v.field("target", target);
    v.field("enterHandler", enterHandler);
    v.field("exitHandler", exitHandler);
}

void DragArea::pointerInside(int finger, bool inside) {
    // Repeating the same state for a finger changes nothing in the set, so it calls nothing.
    const bool wasEmpty = inside_.empty();
    if (inside) {
        if (inside_.insert(finger).second && wasEmpty) callHandler(target.get(), enterHandler, std::nullopt);
    } else if (inside_.erase(finger) && inside_.empty()) {
        callHandler(target.get(), exitHandler, std::nullopt);
    }
}

}  // namespace engine::ui
