#pragma once
// The UI's drawing of one frame as plain geometry: rounded rectangles (with soft edges for
// shadows), triangles, ring segments and glyph runs, in window pixels, top-left origin, in the
// order they are drawn. The GL pass uploads it as is; tests read the shapes to see what was drawn.
#include <cstddef>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/ui/Layout.h"

namespace engine {
class Component;
}

namespace engine::ui {

class Font;
struct FontAtlas;

struct UiVertex {
    glm::vec2 position;  // window pixels
    glm::vec2 uv;        // texture coordinates, for glyphs and pictures
    glm::vec4 color;
    glm::vec4 shape;     // offset from the rectangle's centre, and its half size (pixels)
    glm::vec4 params;    // corner radius (pixels), shadow softness (pixels), shadow opacity 0..1, unused
    glm::vec2 shadow;    // the shadow's offset from the rectangle (pixels)
};

// A soft drop shadow drawn in the same pass as its rectangle, so each pixel is drawn once.
struct Shadow {
    glm::vec2 offset{0};  // pixels, y down
    float softness = 0;   // pixels over which the shadow's edge fades; 0 = no shadow
    float opacity = 0;    // 0..1
};

// A run of vertices drawn in one call: shapes, gradients, the glyphs of one font atlas, or one picture.
struct DrawBatch {
    const FontAtlas* atlas = nullptr;  // glyphs when set
    std::string picture;               // a picture file when set
    bool plain = false;                // the corners' colours alone (gradients), with no shape to test
    std::size_t first = 0, count = 0;
};

// What a part of the drawing was, for whoever inspects it.
struct DrawnShape {
    enum class Kind { Rect, Polygon, Text, Picture };
    Kind kind = Kind::Rect;
    Rect bounds{0};  // window pixels
    glm::vec4 color{0};
    const Component* source = nullptr;  // the widget that drew it, if any
    std::string text;  // the line of a Text, the file of a Picture
};

class DrawList {
public:
    // A rectangle with rounded corners, over its shadow when one is given.
    void roundedRect(const Rect& r, const glm::vec4& color, float radius, const Component* source = nullptr,
                     const Shadow& shadow = {});
    // A rectangle whose colour runs from `from` to `to`, left to right or top to bottom.
    void gradientRect(const Rect& r, const glm::vec4& from, const glm::vec4& to, bool vertical,
                      const Component* source = nullptr);
    void triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, const glm::vec4& color, const Component* source = nullptr);
    // Part of a ring between two angles (degrees, 0 = +x, growing clockwise on screen).
    void ring(glm::vec2 centre, float radius, float thickness, float fromDegrees, float toDegrees,
              const glm::vec4& color, const Component* source = nullptr);
    // A picture file (PNG, below the UI's asset folder) stretched over the rectangle, tinted.
    void picture(const Rect& r, const std::string& file, const glm::vec4& tint, const Component* source = nullptr);
    // One line of text whose top-left corner is `topLeft`.
    void text(Font& font, const std::string& line, int pixelSize, glm::vec2 topLeft, const glm::vec4& color,
              const Component* source = nullptr);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    const std::vector<DrawnShape>& shapes() const { return shapes_; }
    bool empty() const { return vertices_.empty(); }

private:
    void add(const UiVertex& v, const FontAtlas* atlas, const std::string& picture = {}, bool plain = false);
    void solidTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, const glm::vec4& color);

    std::vector<UiVertex> vertices_;
    std::vector<DrawBatch> batches_;
    std::vector<DrawnShape> shapes_;
};

}  // namespace engine::ui
