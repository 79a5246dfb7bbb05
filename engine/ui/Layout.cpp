/*
 * Turns a tree of UI objects into a flat list of window rectangles in drawing order.
 * layoutCanvases sorts the canvases, fits each reference frame to the window and hands its root to
 * walk, which goes down the tree depth first. Placement is worked out in reference pixels
 * throughout; only the rectangle stored in a node is scaled to the window.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine::ui {

Rect UiRect::place(const Rect& parent) const {
    const glm::vec2 parentSize{parent.z, parent.w};
    // In a parent 1280 wide, a size of -40 gives 1240, and 0 gives the full width.
    const glm::vec2 own{size.x > 0 ? size.x : parentSize.x + size.x, size.y > 0 ? size.y : parentSize.y + size.y};
    const glm::vec2 at = glm::vec2{parent.x, parent.y} + anchor * parentSize + position - pivot * own;
    return {at.x, at.y, std::max(own.x, 0.0f), std::max(own.y, 0.0f)};
}

Rect GridLayout::cell(int index, int count, const Rect& parent) const {
    const int cols = std::max(columns, 1);
    // Rounds up: 6 children in 4 columns take 2 rows, and index 5 lands in column 1 of row 1.
    const int rows = (std::max(count, 1) + cols - 1) / cols;
    const int usedCols = std::min(cols, std::max(count, 1));
    const glm::vec2 block{usedCols * cellSize.x + (usedCols - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
    const glm::vec2 origin = glm::vec2{parent.x, parent.y} + (glm::vec2{parent.z, parent.w} - block) * 0.5f;
    const glm::vec2 at = origin + glm::vec2{index % cols, index / cols} * (cellSize + spacing);
    return {at.x, at.y, cellSize.x, cellSize.y};
}

float canvasScale(glm::vec2 referenceSize, glm::ivec2 screen) {
    if (referenceSize.x <= 0 || referenceSize.y <= 0) return 1;
    return std::min(screen.x / referenceSize.x, screen.y / referenceSize.y);
}

namespace {

void walk(GameObject& object, const Rect& parentRef, float scale, std::vector<UiNode>& out) {
    // Returning here hides the whole subtree as well.
    if (!object.activeSelf()) return;
    const UiRect* r = object.getComponent<UiRect>();
    const Rect ref = r && r->enabled() ? r->place(parentRef) : parentRef;
    out.push_back({&object, Rect{ref.x * scale, ref.y * scale, ref.z * scale, ref.w * scale}, scale});
    const GridLayout* grid = object.getComponent<GridLayout>();
    if (grid && !grid->enabled()) grid = nullptr;
    const auto& children = object.transform().children();
    const int count = static_cast<int>(children.size());
    for (int i = 0; i < count; ++i)
        walk(children[static_cast<std::size_t>(i)]->gameObject(), grid ? grid->cell(i, count, ref) : ref, scale, out);
}

}  // namespace

std::vector<UiNode> layoutCanvases(const std::vector<Canvas*>& canvases, glm::ivec2 screen) {
    std::vector<Canvas*> sorted = canvases;
    // Stable, so canvases of equal order keep the order they came in.
    std::stable_sort(sorted.begin(), sorted.end(), [](Canvas* a, Canvas* b) { return a->order < b->order; });
    std::vector<UiNode> out;
    for (Canvas* c : sorted) {
        if (!c->isLive()) continue;
        const float scale = canvasScale(c->referenceSize, screen);
        // A 1280 by 720 reference in a 1920 by 1440 window scales by 1.5, so the root gets 1280 by
        // 960.
        const Rect whole{0, 0, screen.x / scale, screen.y / scale};
        walk(c->gameObject(), whole, scale, out);
    }
    return out;
}

}  // namespace engine::ui
