#pragma once
// Carries pointer presses, moves and releases to the widgets under them: a Button is pressed by a
// finger and clicked when that finger lifts over it; a HoldButton is held by each finger that went
// down on it until that finger lifts; a DragArea hears the pointer come and go; the button under
// the mouse is hovered. The first finger
// down (or the mouse) also makes the immediate-mode GUI events of the frame.
#include <map>
#include <memory>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/ui/GuiEvent.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

class Button;
class HoldButton;

class PointerRouter {
public:
    // One event in window pixels, top-left origin, against this frame's layout.
    void route(input::PointerEvent::Kind kind, int finger, glm::vec2 position, const std::vector<UiNode>& nodes);
    // The GUI events gathered since the last call.
    std::vector<GuiEvent> takeGuiEvents() { return std::exchange(guiEvents_, {}); }
    // What the fingers did since the last call, as scripted input would do it again: clicks,
    // presses and releases of controls, and drags that began off every button (in window pixels).
    std::vector<input::ScriptEvent> takeDone() { return std::exchange(done_, {}); }
    // Forgets every finger (a scene load took the widgets away).
    void reset();

private:
    void guiEvent(input::PointerEvent::Kind kind, int finger, glm::vec2 position);
    void hover(Button* button);  // the button under the mouse now, or null
    void updateDragAreas(int finger, glm::vec2 position, bool pointing, const std::vector<UiNode>& nodes);

    std::map<int, std::weak_ptr<Button>> pressed_;      // finger → the button it went down on
    std::map<int, std::weak_ptr<HoldButton>> holding_;  // finger → the hold button it holds
    std::map<int, bool> down_;                          // fingers down now
    std::map<int, glm::vec2> dragFrom_;                 // fingers that went down off every button
    std::weak_ptr<Button> hovered_;                     // the button under the mouse
    int guiFinger_ = -1;                                // the finger that makes GUI events
    glm::vec2 guiLast_{0};
    std::vector<GuiEvent> guiEvents_;
    std::vector<input::ScriptEvent> done_;
};

// The topmost node at `position` with a live, usable button of either kind; null when none.
const UiNode* buttonAt(glm::vec2 position, const std::vector<UiNode>& nodes);

}  // namespace engine::ui
