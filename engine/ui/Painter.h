#pragma once
// Turns the laid-out UI of a frame into drawing: panels (with the scrim of a modal one), images,
// buttons (pressed, hovered, disabled, focused) and text in tree order, then the immediate-mode
// labels on top.
#include <vector>

#include "engine/ui/DrawList.h"
#include "engine/ui/GuiEvent.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

class Button;

// `screen` is the whole window (a modal's scrim covers it); `focused` is the button keys have
// focused, ringed, or null.
void paintNodes(const std::vector<UiNode>& nodes, DrawList& out, const Rect& screen, const Button* focused = nullptr);
void paintLabels(const std::vector<Label>& labels, DrawList& out);

}  // namespace engine::ui
