/*
 * Sets up an engine that UI tests drive frame by frame without a window loop of its own. The test
 * places widgets under one canvas and aims them at a recording script on a separate object, then
 * feeds in finger events and runs a frame. It reads the outcome from the script's lists or from
 * the draw list. Finger points and drawn rectangles both use a top-left origin, so a drawn
 * rectangle can be tapped directly.
 */
#pragma once
// A running engine with Input and the UI, a canvas, and a script whose handlers record their calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/input/Controls.h"
#include "engine/input/Input.h"
#include "engine/ui/Buttons.h"
#include "engine/ui/GuiEvent.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

// Records every handler call as "name" or "name arg", and every GUI event.
class Controls : public Behaviour {
    TILT_COMPONENT(Controls)
public:
    // Handlers append in the order they are called, so a test can compare the whole sequence;
    // throttleEvent(1) adds "throttle 1".
    std::vector<std::string> calls;
    std::vector<GuiEvent> gui;
    std::vector<Label> labelsToDraw;

    void throttleEvent(int held) { calls.push_back("throttle " + std::to_string(held)); }
    void leftEvent(int held) { calls.push_back("left " + std::to_string(held)); }
    void jump() { calls.push_back("jump"); }
    void OnPauseClick() { calls.push_back("pause"); }
    void selectLevel(int n) { calls.push_back("selectLevel " + std::to_string(n)); }
    void touchEntr() { calls.push_back("enter"); }
    void touchLeft() { calls.push_back("leave"); }
    void onGUI(GuiEvent& e) override {
        // The event is stored before any label is drawn through it, so the record shows it as it
        // arrived.
        gui.push_back(e);
        for (const Label& l : labelsToDraw) e.label(l.rect, l.text);
    }
};

// Binds the strings that widgets carry in their handler field to the member functions; a new
// handler needs its line here as well as its method.
inline void registerControls(TypeRegistry& types) {
    TypeInfo& t = types.add<Controls>();
    TypeRegistry::method(t, "throttleEvent", &Controls::throttleEvent);
    TypeRegistry::method(t, "leftEvent", &Controls::leftEvent);
    TypeRegistry::method(t, "jump", &Controls::jump);
    TypeRegistry::method(t, "OnPauseClick", &Controls::OnPauseClick);
    TypeRegistry::method(t, "selectLevel", &Controls::selectLevel);
    TypeRegistry::method(t, "touchEntr", &Controls::touchEntr);
    TypeRegistry::method(t, "touchLeft", &Controls::touchLeft);
}

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        engine.addSystem(input);
        engine.addSystem(ui);
        registerTypes(engine.types);
        registerControls(engine.types);
        // The game's own keys and buttons.
        ui.controls().setDefaults(input::loadControls(TILTLINE_SOURCE_DIR "/assets/input/Controls.json"));
        // The script sits outside the canvas, so widgets reach it through their target reference
        // and not through their parents.
        GameObject& hud = engine.world.create("HUD");
        controls = &hud.addComponent<Controls>();
        GameObject& canvasObject = engine.world.create("Canvas");
        canvas = &canvasObject.addComponent<Canvas>();
    }

    void frame() { engine.frame(1.0f / 60); }

    // A UI object under `parent` (the canvas by default) placed by anchor, pivot, offset and size.
    GameObject& element(const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                        GameObject* parent = nullptr) {
        GameObject& o = engine.world.create(name, parent ? parent : &canvas->gameObject());
        UiRect& r = o.addComponent<UiRect>();
        r.anchor = anchor;
        // The pivot equals the anchor, so the offset runs between matching points: anchor {1, 1},
        // offset {-40, -40} and size 120 leave the far corner 40 inside the parent's, and the near
        // one 160 inside.
        r.pivot = anchor;
        r.position = position;
        r.size = size;
        return o;
    }
    Button& button(const std::string& name, const std::string& handler, glm::vec2 anchor, glm::vec2 position,
                   GameObject* parent = nullptr) {
        Button& b = element(name, anchor, position, {120, 120}, parent).addComponent<Button>();
        b.target = controls->gameObject().ref();
        b.handler = handler;
        return b;
    }
    HoldButton& holdButton(const std::string& name, const std::string& control, const std::string& handler,
                           glm::vec2 anchor, glm::vec2 position) {
        HoldButton& h = element(name, anchor, position, {120, 120}).addComponent<HoldButton>();
        h.target = controls->gameObject().ref();
        h.control = control;
        h.handler = handler;
        return h;
    }

    // Where `widget` was drawn: the window rectangle of its own face.
    Rect drawnRect(const Component& widget) {
        // Builds a fresh list on each call and takes the first Rect shape from this widget,
        // passing over its other kinds of shape. With no match the test is marked failed but
        // carries on with a zero rectangle.
        const DrawList list = ui.buildDrawList();
        for (const DrawnShape& s : list.shapes())
            if (s.source == &widget && s.kind == DrawnShape::Kind::Rect) return s.bounds;
        ADD_FAILURE() << "nothing drawn for " << widget.gameObject().name();
        return Rect{0};
    }

    // A finger going down, or lifting, at a window point (top-left origin), then one frame.
    glm::vec2 toInput(glm::vec2 p) const { return {p.x, ui.screenSize().y - p.y}; }
    // These three only hand the event to the input, with y flipped (100 on a 720-high screen
    // becomes 620); the caller runs frame() when its fingers are set.
    void down(int finger, glm::vec2 p) { input.fingerDown(finger, toInput(p)); }
    void move(int finger, glm::vec2 p) { input.fingerMove(finger, toInput(p)); }
    void up(int finger, glm::vec2 p) { input.fingerUp(finger, toInput(p)); }
    // Press and release both come before the single frame, the shortest tap there can be.
    void tap(glm::vec2 p) {
        down(input::kMouseFinger, p);
        up(input::kMouseFinger, p);
        frame();
    }

    Engine engine;
    input::Input input;
    // Holds references to the two members above, so it must stay declared after them.
    UiSystem ui{engine, input};
    Controls* controls = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace uitest
