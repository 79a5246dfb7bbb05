/*
 * Runs the UI's share of a frame: it feeds input to the widgets laid out from the live canvases,
 * then paints them. beforeFixedSteps() plays the script, takes key changes and pointer events,
 * applies keys, repairs the focus and queues GUI events; draw() later hands those to the OnGUI
 * behaviours and renders. Scripted keys and drags go in through Input, while scripted presses,
 * releases and clicks act on the buttons directly. What is done is also passed to the recorders,
 * with drags in units that do not depend on the window size.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <iostream>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/Behaviour.h"
#include "engine/render/DrawSection.h"
#include "engine/ui/Buttons.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Motion.h"
#include "engine/ui/Painter.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

namespace {

constexpr int kDragFrames = 10;  // a scripted drag moves over this many frames, then lifts

// The outermost canvases at and under `object` (a canvas inside another is part of the outer one's
// tree), live ones only; switched-off branches (a level's tracks put away) are not walked at all.
void collectCanvases(const GameObject& object, std::vector<Canvas*>& out) {
    if (!object.activeSelf()) return;
    // The walk ends at the first canvas on a branch even when that canvas is not live, so canvases
    // nested under it are not found either.
    if (auto* c = object.getComponent<Canvas>()) {
        if (c->isLive()) out.push_back(c);
        return;
    }
    for (const Transform* child : object.transform().children()) collectCanvases(child->gameObject(), out);
}

}  // namespace

const std::vector<Canvas*>& UiSystem::liveCanvases() const {
    // The walk from the roots passes over every switched-on object of the scene; what it finds
    // changes only with the tree, so it is made again only then.
    const World& world = engine_.world;
    // canvasesFound_ forces the first walk, when the versions might happen to match. The raw
    // pointers are kept between calls unchecked, so they are only as fresh as structureVersion().
    if (!canvasesFound_ || canvasesVersion_ != world.structureVersion()) {
        canvases_.clear();
        for (const auto& o : world.objects())
            if (!o->transform().parent()) collectCanvases(*o, canvases_);
        canvasesVersion_ = world.structureVersion();
        canvasesFound_ = true;
    }
    return canvases_;
}

UiSystem::UiSystem(Engine& engine, input::Input& input) : engine_(engine), input_(input) {
    input_.setScreenSize(screen_.x, screen_.y);
}

UiSystem::~UiSystem() = default;

// A size of 0, as a minimised window may report, becomes 1, so the sizes passed on from here are
// always positive.
void UiSystem::setScreenSize(int width, int height) {
    screen_ = {std::max(width, 1), std::max(height, 1)};
    input_.setScreenSize(screen_.x, screen_.y);
}

// Dropping the renderer deletes its GL objects, so pass false while the context is still current.
// After a later true, draw() makes a new one.
void UiSystem::setGlAvailable(bool available) {
    glAvailable_ = available;
    if (!available) renderer_.reset();
}

// Laid out afresh on each call; only the list of canvases is cached. A second call in the same
// frame therefore sees what a handler has just changed.
std::vector<UiNode> UiSystem::layout() const { return layoutCanvases(liveCanvases(), screen_); }

// Converts between y counted from the bottom and y from the top, and is its own inverse: on a
// screen 720 high, 100 becomes 620 and 620 becomes 100.
glm::vec2 UiSystem::flipY(glm::vec2 p) const { return {p.x, static_cast<float>(screen_.y) - p.y}; }

void UiSystem::advanceDrags() {
    for (auto it = drags_.begin(); it != drags_.end();) {
        ScriptedDrag& d = *it;
        ++d.step;
        // A drag by 50 from x 100 moves to 105 on step 1 and 150 on step 10. Step 11 lifts there,
        // the min() keeping it from running past the end.
        const glm::vec2 at = d.from + d.by * (static_cast<float>(std::min(d.step, kDragFrames)) / kDragFrames);
        if (d.step <= kDragFrames) {
            input_.fingerMove(input::kMouseFinger, flipY(at));
            ++it;
        } else {
            input_.fingerUp(input::kMouseFinger, flipY(at));
            it = drags_.erase(it);
        }
    }
}

void UiSystem::record(input::ScriptEvent event) {
    if (recorders_.empty()) return;
    event.time = engine_.time.unscaledFrameStart;
    if (event.verb == input::ScriptEvent::Verb::Drag) {
        // Drags come in window pixels and are stored in 1280 × 720 canvas units, which deliver()
        // scales back. At a scale of 2, pixel 300 is recorded as 150.
        const float scale = canvasScale({1280, 720}, screen_);
        event.x /= scale;
        event.y /= scale;
        event.dx /= scale;
        event.dy /= scale;
    }
    for (const auto& recorder : recorders_) recorder(event);
}

void UiSystem::playScript(std::vector<input::ScriptEvent> events) {
    // A handler run by the script may start another script. Replacing script_ then would destroy
    // it in the middle of deliverDue(), so the new one waits until that returns.
    if (delivering_) nextScript_ = std::move(events);
    else script_.emplace(std::move(events));
}

void UiSystem::beforeFixedSteps() {
    if (script_) {
        delivering_ = true;
        // Comes before Input is emptied below, so that keys the script sets can be taken in the
        // same frame.
        script_->deliverDue(engine_.time.unscaledFrameStart, *this);
        delivering_ = false;
        if (nextScript_) script_.emplace(*std::exchange(nextScript_, std::nullopt));
    }
    bool captured = false;
    for (const input::Input::KeyChange& k : input_.takeKeyChanges()) {
        input::ScriptEvent e;
        e.verb = input::ScriptEvent::Verb::Key;
        e.name = k.name;
        e.down = k.down;
        record(e);
        if (k.down && capture_ && !captured) {
            captured = true;
            // capture_ is cleared before the call, so the callback may ask for another key. That
            // one waits for a later frame, as `captured` stops a second capture in this loop.
            std::exchange(capture_, nullptr)(k.name);
        }
    }
    // Laid out only in a frame with pointer events: most frames of a ride have none.
    if (const auto pointers = input_.takePointerEvents(); !pointers.empty()) {
        const std::vector<UiNode> reachable = reachableNodes(layout());
        for (const input::PointerEvent& e : pointers) {
            // A press by finger or mouse hides the focus ring; the focus itself stays where it is.
            if (e.kind == input::PointerEvent::Kind::Down) showFocus_ = false;
            router_.route(e.kind, e.finger, flipY(e.position), reachable);
        }
    }
    for (const input::ScriptEvent& e : router_.takeDone()) record(e);
    if (captured) absorbKeys();
    else applyKeys();
    // Clicks above may have removed, covered or revealed buttons, so the focus is settled again
    // before anything is drawn.
    keepFocusValid();
    for (GuiEvent& e : router_.takeGuiEvents()) pendingGui_.push_back(e);
    // Moves made now are seen by the next frame, like a finger's.
    advanceDrags();
}

void UiSystem::applyKeys() {
    std::vector<std::string> clicked;  // handlers the key map clicked this frame
    // The key map goes first, so the focus keys below can tell which keys have already done
    // something.
    for (const input::KeyAction& a : controls_.keyMap().update(input_)) {
        switch (a.kind) {
        case input::KeyAction::Kind::Press:
            // Riding hides the focus ring; it shows again with the next focus key.
            if (pressControl(a.name, kKeyHolder)) showFocus_ = false;
            break;
        case input::KeyAction::Kind::Release: releaseControl(a.name, kKeyHolder); break;
        case input::KeyAction::Kind::Click:
            // Only a click that found a button counts. A key bound to a button that is not there
            // stays free to move the focus.
            if (click(a.name, a.arg)) clicked.push_back(a.name);
            break;
        }
    }
    std::vector<std::string> used;  // one focus action per key press
    for (const input::FocusPress& p : focusKeys_.update(input_)) {
        if (std::find(used.begin(), used.end(), p.key) != used.end() || keyDidSomething(p.key, clicked)) continue;
        // A key may stand for several focus actions: one that returns false leaves the key free
        // for the next, and the first to succeed uses it up.
        if (focusAction(p.action)) used.push_back(p.key);
    }
}

void UiSystem::absorbKeys() {
    // The key map and the focus keys see this frame's keys as already held, so the captured key
    // does nothing now, and nothing when it is let go. Controls it holds let go all the same.
    for (const input::KeyAction& a : controls_.keyMap().update(input_))
        if (a.kind == input::KeyAction::Kind::Release) releaseControl(a.name, kKeyHolder);
    focusKeys_.update(input_);
}

bool UiSystem::keyDidSomething(const std::string& key, const std::vector<std::string>& clicked) const {
    const std::vector<UiNode> reachable = reachableNodes(layout());
    for (const input::KeyBinding& b : controls_.keyMap().bindings()) {
        if (b.key != key) continue;
        // Matched by handler name alone, whatever the argument.
        if (b.kind == input::KeyBinding::Kind::Click &&
            std::find(clicked.begin(), clicked.end(), b.name) != clicked.end())
            return true;
        // A key that drives a control whose button is there drives it, and moves no focus.
        if (b.kind == input::KeyBinding::Kind::Hold)
            for (const UiNode& n : reachable)
                if (auto* h = n.object->getComponent<HoldButton>(); h && h->isLive() && h->control == b.name) return true;
    }
    return false;
}

// Null once the button is destroyed. The pointer owns nothing, so do not keep it past a call that
// may destroy the button.
Button* UiSystem::focused() const { return focused_.lock().get(); }

// Returns whether the key was used. Back needs no focused button; the other actions return false
// without one.
bool UiSystem::focusAction(input::FocusAction action) {
    using A = input::FocusAction;
    keepFocusValid();
    const std::vector<UiNode> reachable = reachableNodes(layout());
    const std::vector<const UiNode*> candidates = focusCandidates(reachable);
    if (action == A::Back) {
        // Searched from the end, so with several back buttons the last candidate wins.
        for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
            if (Button* b = (*it)->object->getComponent<Button>(); b->back) {
                b->click();
                return true;
            }
        return false;
    }
    Button* current = focused();
    if (!current) return false;
    // The ring shows from now on, but the old value is kept: a move with the ring hidden stops
    // after showing it, while Activate clicks at once.
    const bool wasShown = std::exchange(showFocus_, true);
    if (action == A::Activate) {
        current->click();
        return true;
    }
    // The first move only shows where the focus is.
    if (!wasShown) return true;
    const FocusMove move = action == A::Up     ? FocusMove::Up
                           : action == A::Down ? FocusMove::Down
                           : action == A::Left ? FocusMove::Left
                           : action == A::Right ? FocusMove::Right
                                                : FocusMove::Next;
    // With nowhere to go the focus stays, and the key still counts as used. focusAt_ is brought up
    // to date by the next keepFocusValid().
    if (Button* to = moveFocus(current, move, candidates)) focused_ = std::static_pointer_cast<Button>(to->shared_from_this());
    return true;
}

template <class IsCandidate>
const UiNode* UiSystem::uncovered(const IsCandidate& isCandidate) {
    // The latest covered button that can be reached again; those covered after it are forgotten.
    for (auto it = covered_.rbegin(); it != covered_.rend(); ++it)
        if (const UiNode* n = isCandidate(it->lock().get())) {
            // prev(it.base()) is the forward iterator to the element `it` names. With A, B, C
            // covered and B reachable again, B and C are erased and A stays.
            covered_.erase(std::prev(it.base()), covered_.end());
            return n;
        }
    return nullptr;
}

// Leaves focused_ on a reachable candidate, or empty when there are none. If the old button no
// longer qualifies, the choice falls in order to a button uncovered again, the nearest one if only
// the button went, or the first candidate.
void UiSystem::keepFocusValid() {
    const std::vector<UiNode> reachable = reachableNodes(layout());
    const std::vector<const UiNode*> candidates = focusCandidates(reachable);
    auto isCandidate = [&](const Button* b) -> const UiNode* {
        for (const UiNode* n : candidates)
            if (b && n->object->getComponent<Button>() == b) return n;
        return nullptr;
    };
    const Button* current = focused();
    if (const UiNode* n = isCandidate(current)) {
        // Remembered while the button is still laid out; once it is gone this is the only record
        // of where it was, and the search for the nearest starts from it.
        focusAt_ = centre(n->rect);
        return;
    }
    const UiNode* to = candidates.empty() ? nullptr : candidates.front();
    // Null if the button was destroyed. Its parent is then unknown, so the nearest one is not
    // looked for.
    const GameObject* gone = current ? &current->gameObject() : nullptr;
    if (gone && gone->activeInHierarchy()) {
        // Still shown but covered by a modal panel: it gets the focus back when the panel closes.
        covered_.push_back(focused_);
    } else if (const UiNode* back = uncovered(isCandidate)) {
        to = back;
    } else if (const Transform* parent = gone ? gone->transform().parent() : nullptr;
               parent && parent->gameObject().activeInHierarchy()) {
        // Only the button went (a buy button gave way to a select button): the nearest one.
        float best = std::numeric_limits<float>::max();
        for (const UiNode* n : candidates)
            if (const float d = glm::length(centre(n->rect) - focusAt_); d < best) {
                best = d;
                to = n;
            }
    }
    Button* b = to ? to->object->getComponent<Button>() : nullptr;
    focused_ = b ? std::static_pointer_cast<Button>(b->shared_from_this()) : std::shared_ptr<Button>();
    if (to) focusAt_ = centre(to->rect);
}

// One event object goes through all the behaviours in turn, so a change one makes to it is seen by
// the next.
void UiSystem::deliverGui(GuiEvent& event) {
    engine_.world.forEachLiveBehaviour(Behaviour::OnGUI, [&](Behaviour& b) { engine_.guarded("onGUI", b, [&] { b.onGUI(event); }); });
}

void UiSystem::draw() {
    render::DrawSection timed(engine_.profile, "ui");
    // The queue is emptied before any handler runs, so a scene load inside one can clear
    // pendingGui_ without disturbing this loop.
    for (GuiEvent& e : std::exchange(pendingGui_, {})) deliverGui(e);
    // Cleared after the input events and before the repaint, so the labels painted are those of
    // this frame's repaint.
    labels_.clear();
    GuiEvent repaint;
    repaint.labels = &labels_;
    deliverGui(repaint);
    // Checked only after the OnGUI calls, so behaviours get their events even where nothing can be
    // drawn.
    if (!glAvailable_) return;
    if (!renderer_) renderer_ = std::make_unique<UiRenderer>(assetRoot_, engine_.log);
    renderer_->draw(buildDrawList(), screen_.x, screen_.y);
}

DrawList UiSystem::buildDrawList() const {
    DrawList list;
    PaintContext context;
    context.screen = {0, 0, static_cast<float>(screen_.x), static_cast<float>(screen_.y)};
    context.focused = showFocus_ ? focused() : nullptr;
    context.now = engine_.time.unscaledTime;
    // The order of the paint calls is the order of the layers: widgets, OnGUI labels, the overlay,
    // and the notice on top.
    paintNodes(layout(), list, context);
    paintLabels(labels_, list);
    paintOverlay(overlay_, screen_, list);
    if (!notice_.empty() && engine_.time.unscaledTime < noticeUntil_) paintNotice(notice_, screen_.x, list);
    return list;
}

// Drops what refers to the old scene's widgets or to input in progress. The script, the recorders
// and the notice are left alone, so playback and recording carry on across the load.
void UiSystem::sceneLoaded() {
    router_.reset();
    controls_.keyMap().reset();
    capture_ = nullptr;
    focusKeys_.reset();
    focused_.reset();
    covered_.clear();
    showFocus_ = false;
    pendingGui_.clear();
    drags_.clear();
}

bool UiSystem::pressControl(const std::string& control, int holder) {
    const std::vector<UiNode> nodes = reachableNodes(layout());
    // From the back, so the topmost button for the control is taken. The holder's number keeps
    // keys, script and fingers apart: each lets go only of its own hold.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (auto* h = it->object->getComponent<HoldButton>(); h && h->isLive() && h->control == control) {
            h->hold(holder);
            return true;
        }
    return false;
}

bool UiSystem::releaseControl(const std::string& control, int holder) {
    // Searches every object rather than the reachable nodes, as the button may have been covered
    // or switched off since it was pressed and must still be let go.
    for (const auto& o : engine_.world.objects())
        for (HoldButton* h : o->getComponents<HoldButton>())
            if (h->control == control && h->heldBy(holder)) {
                h->letGo(holder);
                return true;
            }
    return false;
}

bool UiSystem::click(const std::string& handler, std::optional<int> arg) {
    const std::vector<UiNode> nodes = reachableNodes(layout());
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (auto* b = it->object->getComponent<Button>();
            b && b->isLive() && b->interactable && b->handler == handler && b->arg() == arg) {
            b->click();
            return true;
        }
    return false;
}

void UiSystem::showNotice(std::string text, double seconds) {
    notice_ = std::move(text);
    // On the unscaled clock, so slowed game time does not stretch it: 2 seconds from time 10 ends
    // at 12. A new notice replaces the one showing.
    noticeUntil_ = engine_.time.unscaledTime + seconds;
}

std::vector<std::string> UiSystem::shownPanels() const {
    std::vector<std::string> names;
    // Takes the whole layout, not just the reachable nodes, so panels beneath a modal one are
    // listed too.
    for (const UiNode& n : layout())
        if (auto* p = n.object->getComponent<Panel>(); p && p->isLive()) names.push_back(n.object->name());
    return names;
}

void UiSystem::deliver(const input::ScriptEvent& e) {
    using Verb = input::ScriptEvent::Verb;
    // Keys and drags are recorded as Input and the fingers see them; the rest is recorded here.
    if (e.verb == Verb::Press || e.verb == Verb::Release || e.verb == Verb::Click) record(e);
    const std::string where = e.line > 0 ? "input line " + std::to_string(e.line) + ": " : "";
    switch (e.verb) {
    case Verb::Press:
        if (!pressControl(e.name, kScriptHolder)) std::cerr << where << "no visible hold button for " << e.name << "\n";
        break;
    case Verb::Release:
        releaseControl(e.name, kScriptHolder);
        break;
    case Verb::Click:
        if (!click(e.name, e.arg)) {
            std::cerr << where << "no visible button for " << e.name;
            if (e.arg) std::cerr << ' ' << *e.arg;
            std::cerr << "\n";
        }
        break;
    case Verb::Key:
        // "pad:a", "pad:leftx-": a controller's button or stick.
        if (e.name.rfind("pad:", 0) == 0) input_.setGamepad(e.name.substr(4), e.down);
        else input_.setKey(e.name, e.down);
        break;
    case Verb::Drag: {
        const float scale = canvasScale({1280, 720}, screen_);
        const glm::vec2 from = glm::vec2{e.x, e.y} * scale;
        input_.fingerDown(input::kMouseFinger, flipY(from));
        // The finger goes down now with step 0, and advanceDrags() makes the moves. When the
        // script delivers this, the first move follows at the end of the same beforeFixedSteps().
        drags_.push_back({from, glm::vec2{e.dx, e.dy} * scale, 0});
        break;
    }
    }
}

void registerTypes(TypeRegistry& types) {
    types.add<Canvas>();
    types.add<UiRect>();
    types.add<Panel>();
    types.add<Image>();
    types.add<Text>();
    types.add<Button>();
    types.add<HoldButton>();
    types.add<DragArea>();
    types.add<ButtonStyle>();
    types.add<GridLayout>();
    types.add<Modal>();
    types.add<Spinner>();
    types.add<FadeIn>();
}

}  // namespace engine::ui
