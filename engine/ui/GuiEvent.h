#pragma once
// The immediate-mode GUI: once a frame, after the late updates, every live behaviour's onGUI hears
// each pointer press, drag and release of the frame (of the first finger down, or the mouse), then
// one Repaint, during which it may draw labels. Positions are window pixels, top-left origin.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace engine {

namespace ui {
struct Label {
    glm::vec4 rect{0};  // window pixels: x, y of the top-left corner, width, height
    std::string text;
};
}  // namespace ui

struct GuiEvent {
    enum class Type { Press, Drag, Release, Repaint };
    Type type = Type::Repaint;
    glm::vec2 position{0};  // window pixels, top-left origin
    glm::vec2 delta{0};     // pixels moved since the previous event of this press (Drag)

    // A line of text in a window rectangle; only Repaint draws it, other events ignore it.
    void label(const glm::vec4& rect, const std::string& text) {
        if (type == Type::Repaint && labels) labels->push_back({rect, text});
    }
    std::vector<ui::Label>* labels = nullptr;  // where Repaint collects the labels
};

}  // namespace engine
