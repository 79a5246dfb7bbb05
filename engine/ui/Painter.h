#pragma once
// Turns the laid-out UI of a frame into drawing: panels (with the scrim of a modal one), images,
// buttons (pressed, hovered, disabled, focused) and text in tree order, then the immediate-mode
// labels on top.
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/ui/DrawList.h"
#include "engine/ui/GuiEvent.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

class Button;

struct PaintContext {
    Rect screen{0};                  // the whole window: a modal's scrim covers it
    const Button* focused = nullptr; // the button keys have focused, ringed
    double now = 0;                  // the run's clock, seconds: spinners turn, fades go in
};

void paintNodes(const std::vector<UiNode>& nodes, DrawList& out, const PaintContext& context);
void paintLabels(const std::vector<Label>& labels, DrawList& out);
// Lines of text on a dark box in the top right corner of a `screen` of that many pixels.
void paintOverlay(const std::vector<std::string>& lines, glm::ivec2 screen, DrawList& out);
// One line on a dark band, centred at the top of a screen `screenWidth` pixels wide, over everything.
void paintNotice(const std::string& line, int screenWidth, DrawList& out);

}  // namespace engine::ui
