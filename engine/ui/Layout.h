#pragma once
// Where UI elements sit. A Canvas on a root object holds a tree of UI objects; each object's
// UiRect places it inside its parent's rectangle in reference pixels (1280×720 by default), and
// the canvas scales that reference frame to the window so everything fits: the smaller of the two
// scale factors wins and the canvas grows along the other axis, so corner-anchored buttons stay in
// the corners. Coordinates are top-left origin, y down.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace engine::ui {

// x, y of the top-left corner and width, height.
using Rect = glm::vec4;
inline bool contains(const Rect& r, glm::vec2 p) {
    return p.x >= r.x && p.y >= r.y && p.x < r.x + r.z && p.y < r.y + r.w;
}
inline glm::vec2 centre(const Rect& r) { return {r.x + r.z * 0.5f, r.y + r.w * 0.5f}; }

class Canvas final : public Component {
    TILT_COMPONENT(Canvas)
public:
    glm::vec2 referenceSize{1280, 720};  // reference pixels the layout is written in
    int order = 0;                       // canvases with a higher order draw on top
    void fields(FieldVisitor& v) override {
        v.field("referenceSize", referenceSize);
        v.field("order", order);
    }
};

class UiRect final : public Component {
    TILT_COMPONENT(UiRect)
public:
    glm::vec2 anchor{0.5f, 0.5f};  // point of the parent's rectangle, 0..1 (0,0 = top-left)
    glm::vec2 pivot{0.5f, 0.5f};   // point of this rectangle placed on the anchor, 0..1
    glm::vec2 position{0, 0};      // offset of the pivot from the anchor, reference pixels
    glm::vec2 size{100, 100};      // reference pixels; 0 or less on an axis = the parent's size plus it
    void fields(FieldVisitor& v) override {
        v.field("anchor", anchor);
        v.field("pivot", pivot);
        v.field("position", position);
        v.field("size", size);
    }
    // This rectangle inside `parent` (both in reference pixels).
    Rect place(const Rect& parent) const;
};

// Places the children of its object in rows of equal cells, each child by its place among its
// siblings (a hidden child keeps its cell), the whole block centred in the object's rectangle. A
// child's own UiRect then places it inside its cell.
class GridLayout final : public Component {
    TILT_COMPONENT(GridLayout)
public:
    int columns = 4;
    glm::vec2 cellSize{100, 100};  // reference pixels
    glm::vec2 spacing{0, 0};       // reference pixels between cells
    void fields(FieldVisitor& v) override {
        v.field("columns", columns);
        v.field("cellSize", cellSize);
        v.field("spacing", spacing);
    }
    // The cell of child `index` of `count`, inside `parent` (reference pixels).
    Rect cell(int index, int count, const Rect& parent) const;
};

// One UI object of the frame, in drawing order (a parent before its children, siblings in order).
struct UiNode {
    GameObject* object = nullptr;
    Rect rect{0};      // window pixels
    float scale = 1;   // window pixels per reference pixel
};

// The scale of a reference frame in a window.
float canvasScale(glm::vec2 referenceSize, glm::ivec2 screen);

// Every active object under every live canvas, in drawing order; objects without a UiRect fill
// their parent.
std::vector<UiNode> layoutCanvases(const std::vector<Canvas*>& canvases, glm::ivec2 screen);

}  // namespace engine::ui
