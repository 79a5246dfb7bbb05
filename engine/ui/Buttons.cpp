#include "engine/ui/Buttons.h"

#include "engine/core/Engine.h"

namespace engine::ui {

void ButtonLook::fields(FieldVisitor& v) {
    v.field("color", color);
    v.field("pressedColor", pressedColor);
    v.field("iconColor", iconColor);
    v.field("icon", icon);
    v.field("cornerRadius", cornerRadius);
}

bool callHandler(GameObject* target, const std::string& handler, std::optional<int> arg) {
    if (!target || handler.empty()) return false;
    Engine& engine = Engine::current();
    for (const auto& c : target->components()) {
        const TypeInfo* info = engine.types.find(c->typeName());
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
    look.fields(v);
}

void Button::click() {
    if (interactable) callHandler(target.get(), handler, arg());
}

void HoldButton::fields(FieldVisitor& v) {
    v.field("control", control);
    v.field("target", target);
    v.field("handler", handler);
    look.fields(v);
}

void HoldButton::hold(int holder) {
    const bool first = holders_.empty();
    if (!holders_.insert(holder).second || !first) return;
    callHandler(target.get(), handler, 1);
}

void HoldButton::letGo(int holder) {
    if (!holders_.erase(holder) || !holders_.empty()) return;
    callHandler(target.get(), handler, 0);
}

void DragArea::fields(FieldVisitor& v) {
    v.field("target", target);
    v.field("enterHandler", enterHandler);
    v.field("exitHandler", exitHandler);
}

void DragArea::pointerInside(int finger, bool inside) {
    const bool wasEmpty = inside_.empty();
    if (inside) {
        if (inside_.insert(finger).second && wasEmpty) callHandler(target.get(), enterHandler, std::nullopt);
    } else if (inside_.erase(finger) && inside_.empty()) {
        callHandler(target.get(), exitHandler, std::nullopt);
    }
}

}  // namespace engine::ui
