#pragma once
// Turns the laid-out UI of a frame into drawing: panels, images, buttons and text in tree order,
// then the immediate-mode labels on top.
#include <vector>

#include "engine/ui/DrawList.h"
#include "engine/ui/GuiEvent.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

void paintNodes(const std::vector<UiNode>& nodes, DrawList& out);
void paintLabels(const std::vector<Label>& labels, DrawList& out);

}  // namespace engine::ui
