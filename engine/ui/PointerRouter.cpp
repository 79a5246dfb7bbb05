/*
 * Turns pointer events into button looks, clicks, holds, script events and GUI events. route()
 * hit-tests once per event, then settles what that finger had going: a button pressed, a hold
 * button held, or a drag begun off every button. The switch must run before the calls after it,
 * since the drag areas and the GUI events depend on down_. Widgets are kept as weak pointers, so
 * one destroyed between press and lift is passed over. Results pile up in done_ and guiEvents_
 * until the owner takes them.
 */
#include "engine/ui/PointerRouter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Buttons.h"

namespace engine::ui {

using Kind = input::PointerEvent::Kind;
using Verb = input::ScriptEvent::Verb;

namespace {

input::ScriptEvent doneEvent(Verb verb, std::string name, std::optional<int> arg = std::nullopt) {
    input::ScriptEvent e;
    e.verb = verb;
    e.name = std::move(name);
    e.arg = arg;
    return e;
}

}  // namespace

const UiNode* buttonAt(glm::vec2 position, const std::vector<UiNode>& nodes) {
    // Walked from the back, as later nodes lie on top. A button that is not live or not
    // interactable does not stop the search, so a usable one beneath it can still be hit.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (!contains(it->rect, position)) continue;
        const GameObject& o = *it->object;
        if (auto* b = o.getComponent<Button>(); b && b->isLive() && b->interactable) return &*it;
        if (auto* h = o.getComponent<HoldButton>(); h && h->isLive()) return &*it;
    }
    return nullptr;
}

// Only forgets: no button is let go and no look is changed here. A finger still down finds no
// entry when it lifts, so it clicks nothing and ends no drag.
void PointerRouter::reset() {
    pressed_.clear();
    holding_.clear();
    down_.clear();
    dragFrom_.clear();
    done_.clear();
    guiFinger_ = -1;
    guiEvents_.clear();
    hovered_.reset();
}

void PointerRouter::route(Kind kind, int finger, glm::vec2 position, const std::vector<UiNode>& nodes) {
    const UiNode* hit = buttonAt(position, nodes);
    Button* button = hit ? hit->object->getComponent<Button>() : nullptr;
    HoldButton* hold = hit && !button ? hit->object->getComponent<HoldButton>() : nullptr;
    if (button && !(button->isLive() && button->interactable)) button = nullptr;

    switch (kind) {
    case Kind::Down:
        down_[finger] = true;
        if (button) {
            pressed_[finger] = std::static_pointer_cast<Button>(button->shared_from_this());
            button->pressedLook = true;
        } else if (hold && !hold->held()) {
            // Each finger holds its own button: one already held by another finger is left alone.
            holding_[finger] = std::static_pointer_cast<HoldButton>(hold->shared_from_this());
            hold->hold(finger);
            if (!hold->control.empty()) done_.push_back(doneEvent(Verb::Press, hold->control));
        } else if (!hold) {
            dragFrom_[finger] = position;
        }
        break;
    case Kind::Move:
        // The pressed look follows the finger: it goes when the finger slides off the button and
        // comes back when it returns.
        if (auto it = pressed_.find(finger); it != pressed_.end())
            if (auto b = it->second.lock()) b->pressedLook = b.get() == button;
        break;
    case Kind::Up:
        down_.erase(finger);
        if (auto it = pressed_.find(finger); it != pressed_.end()) {
            auto b = it->second.lock();
            // Erased before the click runs, so the iterator is not needed after the handler; the
            // locked pointer keeps the button alive through it.
            pressed_.erase(it);
            if (b) {
                b->pressedLook = false;
                // A click needs the finger to lift over the button it went down on.
                if (b.get() == button && b->isLive()) {
                    done_.push_back(doneEvent(Verb::Click, b->handler, b->arg()));
                    b->click();
                }
            }
        }
        if (auto it = holding_.find(finger); it != holding_.end()) {
            auto h = it->second.lock();
            holding_.erase(it);
            if (h && h->heldBy(finger)) {
                h->letGo(finger);
                // Other holders may remain: if a key took hold as well, the finger's lift records
                // no Release.
                if (!h->held() && !h->control.empty()) done_.push_back(doneEvent(Verb::Release, h->control));
            }
        }
        // There is no least distance, so a tap off every button is recorded as a drag with dx and
        // dy of 0.
        if (auto it = dragFrom_.find(finger); it != dragFrom_.end()) {
            input::ScriptEvent drag = doneEvent(Verb::Drag, "");
            drag.x = it->second.x;
            drag.y = it->second.y;
            drag.dx = position.x - it->second.x;
            drag.dy = position.y - it->second.y;
            done_.push_back(drag);
            dragFrom_.erase(it);
        }
        break;
    }
    if (finger == input::kMouseFinger) hover(button);
    // The mouse points even with no button down; other fingers only while down. On Up the finger
    // has already left down_, so a touch lift tells every live area it is outside.
    updateDragAreas(finger, position, finger == input::kMouseFinger || down_.count(finger), nodes);
    guiEvent(kind, finger, position);
}

void PointerRouter::hover(Button* button) {
    auto was = hovered_.lock();
    if (was.get() == button) return;
    if (was) was->hoveredLook = false;
    hovered_.reset();
    if (!button) return;
    button->hoveredLook = true;
    hovered_ = std::static_pointer_cast<Button>(button->shared_from_this());
}

void PointerRouter::updateDragAreas(int finger, glm::vec2 position, bool pointing, const std::vector<UiNode>& nodes) {
    for (const UiNode& n : nodes)
        if (auto* area = n.object->getComponent<DragArea>(); area && area->isLive())
            area->pointerInside(finger, pointing && contains(n.rect, position));
}

void PointerRouter::guiEvent(Kind kind, int finger, glm::vec2 position) {
    if (kind == Kind::Down && guiFinger_ < 0) guiFinger_ = finger;
    if (finger != guiFinger_) return;
    GuiEvent e;
    e.position = position;
    if (kind == Kind::Down) {
        e.type = GuiEvent::Type::Press;
    } else if (kind == Kind::Move) {
        if (!down_.count(finger)) return;  // a mouse moving without a button held is no drag
        e.type = GuiEvent::Type::Drag;
        // Measured from the last GUI event, not from the press: pressed at x 10, moves to 14 and
        // then 15 give 4 and then 1.
        e.delta = position - guiLast_;
    } else {
        e.type = GuiEvent::Type::Release;
        guiFinger_ = -1;
    }
    guiLast_ = position;
    guiEvents_.push_back(e);
}

}  // namespace engine::ui
