#include "engine/ui/UiSystem.h"

#include <iostream>

#include "engine/core/Behaviour.h"
#include "engine/ui/Buttons.h"
#include "engine/ui/Painter.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

namespace {

constexpr int kDragFrames = 10;  // a scripted drag moves over this many frames, then lifts

std::vector<Canvas*> liveCanvases(const World& world) {
    std::vector<Canvas*> out;
    for (const auto& o : world.objects())
        if (auto* c = o->getComponent<Canvas>(); c && c->isLive()) {
            // A canvas inside another canvas is part of the outer one's tree.
            const Transform* p = o->transform().parent();
            while (p && !p->gameObject().getComponent<Canvas>()) p = p->parent();
            if (!p) out.push_back(c);
        }
    return out;
}

}  // namespace

UiSystem::UiSystem(Engine& engine, input::Input& input) : engine_(engine), input_(input) {
    input_.setScreenSize(screen_.x, screen_.y);
}

UiSystem::~UiSystem() = default;

void UiSystem::setScreenSize(int width, int height) {
    screen_ = {std::max(width, 1), std::max(height, 1)};
    input_.setScreenSize(screen_.x, screen_.y);
}

void UiSystem::setGlAvailable(bool available) {
    glAvailable_ = available;
    if (!available) renderer_.reset();
}

std::vector<UiNode> UiSystem::layout() const { return layoutCanvases(liveCanvases(engine_.world), screen_); }

glm::vec2 UiSystem::flipY(glm::vec2 p) const { return {p.x, static_cast<float>(screen_.y) - p.y}; }

void UiSystem::advanceDrags() {
    for (auto it = drags_.begin(); it != drags_.end();) {
        ScriptedDrag& d = *it;
        ++d.step;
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

void UiSystem::record(input::ScriptEvent event, double time) {
    if (!recorder_) return;
    event.time = time;
    if (event.verb == input::ScriptEvent::Verb::Drag) {
        const float scale = canvasScale({1280, 720}, screen_);
        event.x /= scale;
        event.y /= scale;
        event.dx /= scale;
        event.dy /= scale;
    }
    recorder_(event);
}

void UiSystem::beforeFixedSteps() {
    const double frameStart = engine_.time.unscaledTime - engine_.time.unscaledDeltaTime;
    for (const input::Input::KeyChange& k : input_.takeKeyChanges()) {
        input::ScriptEvent e;
        e.verb = input::ScriptEvent::Verb::Key;
        e.name = k.name;
        e.down = k.down;
        record(e, frameStart);
    }
    const std::vector<UiNode> nodes = layout();
    for (const input::PointerEvent& e : input_.takePointerEvents())
        router_.route(e.kind, e.finger, flipY(e.position), nodes);
    for (const input::ScriptEvent& e : router_.takeDone()) record(e, frameStart);
    for (const input::KeyAction& a : keyMap_.update(input_)) {
        switch (a.kind) {
        case input::KeyAction::Kind::Press: pressControl(a.name, kKeyHolder); break;
        case input::KeyAction::Kind::Release: releaseControl(a.name, kKeyHolder); break;
        case input::KeyAction::Kind::Click: click(a.name, a.arg); break;
        }
    }
    for (GuiEvent& e : router_.takeGuiEvents()) pendingGui_.push_back(e);
    // Moves made now are seen by the next frame, like a finger's.
    advanceDrags();
}

void UiSystem::deliverGui(GuiEvent& event) {
    engine_.world.forEachLiveBehaviour([&](Behaviour& b) { engine_.guarded("onGUI", b, [&] { b.onGUI(event); }); });
}

void UiSystem::draw() {
    for (GuiEvent& e : std::exchange(pendingGui_, {})) deliverGui(e);
    labels_.clear();
    GuiEvent repaint;
    repaint.labels = &labels_;
    deliverGui(repaint);
    if (!glAvailable_) return;
    if (!renderer_) renderer_ = std::make_unique<UiRenderer>(assetRoot_, engine_.log);
    renderer_->draw(buildDrawList(), screen_.x, screen_.y);
}

DrawList UiSystem::buildDrawList() const {
    DrawList list;
    paintNodes(layout(), list);
    paintLabels(labels_, list);
    return list;
}

void UiSystem::sceneLoaded() {
    router_.reset();
    keyMap_.reset();
    pendingGui_.clear();
    drags_.clear();
}

bool UiSystem::pressControl(const std::string& control, int holder) {
    const std::vector<UiNode> nodes = layout();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (auto* h = it->object->getComponent<HoldButton>(); h && h->isLive() && h->control == control) {
            h->hold(holder);
            return true;
        }
    return false;
}

bool UiSystem::releaseControl(const std::string& control, int holder) {
    for (const auto& o : engine_.world.objects())
        for (HoldButton* h : o->getComponents<HoldButton>())
            if (h->control == control && h->heldBy(holder)) {
                h->letGo(holder);
                return true;
            }
    return false;
}

bool UiSystem::click(const std::string& handler, std::optional<int> arg) {
    const std::vector<UiNode> nodes = layout();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (auto* b = it->object->getComponent<Button>();
            b && b->isLive() && b->interactable && b->handler == handler && b->arg() == arg) {
            b->click();
            return true;
        }
    return false;
}

std::vector<std::string> UiSystem::shownPanels() const {
    std::vector<std::string> names;
    for (const UiNode& n : layout())
        if (auto* p = n.object->getComponent<Panel>(); p && p->isLive()) names.push_back(n.object->name());
    return names;
}

void UiSystem::deliver(const input::ScriptEvent& e) {
    using Verb = input::ScriptEvent::Verb;
    // Keys and drags are recorded as Input and the fingers see them; the rest is recorded here.
    if (e.verb == Verb::Press || e.verb == Verb::Release || e.verb == Verb::Click) record(e, engine_.time.unscaledTime);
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
        input_.setKey(e.name, e.down);
        break;
    case Verb::Drag: {
        const float scale = canvasScale({1280, 720}, screen_);
        const glm::vec2 from = glm::vec2{e.x, e.y} * scale;
        input_.fingerDown(input::kMouseFinger, flipY(from));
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
}

}  // namespace engine::ui
