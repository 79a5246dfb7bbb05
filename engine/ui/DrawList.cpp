/*
 * Turns UI drawing calls into one growing list of triangle vertices, kept in call order so that
 * later calls land on top. Each public method drops what would not show, sends its vertices
 * through add, and then records one DrawnShape for the whole figure. Alongside, add groups
 * neighbouring vertices with the same atlas, picture and plain flag into batches.
 */
#include "engine/ui/DrawList.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

#include "engine/ui/Font.h"

namespace engine::ui {

namespace {

constexpr float kPi = 3.14159265358979f;
// A shape that covers a triangle entirely: the rounded-rectangle test always passes inside it.
constexpr glm::vec4 kSolidShape{0, 0, 8192, 8192};

Rect boundsOf(std::initializer_list<glm::vec2> points) {
    // The box starts inside out, so the first point sets both corners. At least one point is
    // needed for a meaningful size.
    glm::vec2 lo{1e30f}, hi{-1e30f};
    for (glm::vec2 p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

void DrawList::add(const UiVertex& v, const FontAtlas* atlas, const std::string& picture, bool plain) {
    // Only the last batch is compared, never an earlier one, since joining that would change the
    // drawing order. A rectangle, one glyph and another rectangle make three batches, starting at
    // vertices 0, 6 and 12.
    if (batches_.empty() || batches_.back().atlas != atlas || batches_.back().picture != picture ||
        batches_.back().plain != plain)
        batches_.push_back({atlas, picture, plain, vertices_.size(), 0});
    vertices_.push_back(v);
    ++batches_.back().count;
}

void DrawList::roundedRect(const Rect& r, const glm::vec4& color, float radius, const Component* source,
                           const Shadow& shadow) {
    // A fully transparent rectangle is still drawn when it has a shadow to show.
    const bool shaded = shadow.softness > 0 && shadow.opacity > 0;
    if (r.z <= 0 || r.w <= 0 || (color.a <= 0 && !shaded)) return;
    const glm::vec2 half{r.z * 0.5f, r.w * 0.5f};
    // A radius past half the smaller side is cut to it: 30 on a 100 by 40 rectangle becomes 20.
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    // The quad reaches as far as the shadow does, and a pixel past the edge for its smoothing.
    const glm::vec2 c = centre(r);
    // For a half size of 50 by 20, a shadow offset of (0, 4) and softness 10, lo becomes (-60,
    // -26) and hi (60, 34).
    glm::vec2 lo = -half - 1.0f, hi = half + 1.0f;
    if (shaded) {
        lo = glm::min(lo, shadow.offset - half - shadow.softness);
        hi = glm::max(hi, shadow.offset + half + shadow.softness);
    }
    const glm::vec2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    const glm::vec4 params{radius, shaded ? shadow.softness : 0.0f, shaded ? shadow.opacity : 0.0f, 0};
    UiVertex v[4];
    // Each corner carries its offset from the centre, taken from the enlarged quad, while the half
    // size stays that of the real rectangle.
    for (int i = 0; i < 4; ++i)
        v[i] = {c + corners[i], {0, 0}, color, {corners[i].x, corners[i].y, half.x, half.y}, params, shadow.offset};
    for (int i : {0, 1, 2, 0, 2, 3}) add(v[i], nullptr);
    // The recorded bounds are the rectangle asked for, without the margin or the shadow.
    shapes_.push_back({DrawnShape::Kind::Rect, r, color, source, {}});
}

// Records no shape, so that a figure made of many triangles is recorded once by its caller.
void DrawList::solidTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, const glm::vec4& color) {
    for (glm::vec2 p : {a, b, c}) add({p, {0, 0}, color, kSolidShape, {0, 0, 0, 0}, {0, 0}}, nullptr);
}

void DrawList::gradientRect(const Rect& r, const glm::vec4& from, const glm::vec4& to, bool vertical,
                            const Component* source) {
    if (r.z <= 0 || r.w <= 0 || (from.a <= 0 && to.a <= 0)) return;
    const glm::vec2 p[4] = {{r.x, r.y}, {r.x + r.z, r.y}, {r.x + r.z, r.y + r.w}, {r.x, r.y + r.w}};
    // Corners run clockwise from the top left: from, to, to, from across, or from, from, to, to
    // downwards.
    const glm::vec4 c[4] = {from, vertical ? from : to, to, vertical ? to : from};
    // Drawn by the plain program: a gradient is often a backdrop over much of the window, and the
    // shape program's test would pass on every pixel of it.
    for (int i : {0, 1, 2, 0, 2, 3}) add({p[i], {0, 0}, c[i], kSolidShape, {0, 0, 0, 0}, {0, 0}}, nullptr, {}, true);
    // Only the starting colour is recorded, so a gradient that fades in from nothing shows here
    // with alpha 0.
    shapes_.push_back({DrawnShape::Kind::Rect, r, from, source, {}});
}

void DrawList::triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, const glm::vec4& color, const Component* source) {
    if (color.a <= 0) return;
    solidTriangle(a, b, c, color);
    shapes_.push_back({DrawnShape::Kind::Polygon, boundsOf({a, b, c}), color, source, {}});
}

void DrawList::ring(glm::vec2 centre, float radius, float thickness, float fromDegrees, float toDegrees,
                    const glm::vec4& color, const Component* source) {
    if (color.a <= 0 || thickness <= 0) return;
    // About one segment for every 6 degrees and at least 4: a full circle gets 60, an arc of 10
    // degrees gets 4. The absolute value lets the angles run either way.
    const int segments = std::max(4, static_cast<int>(std::abs(toDegrees - fromDegrees) / 6));
    // The radius is the middle of the band: radius 20 and thickness 4 cover 18 to 22.
    const float inner = radius - thickness * 0.5f, outer = radius + thickness * 0.5f;
    // Each point is worked out from its index rather than by adding up steps, so neighbouring
    // segments meet at exactly the same points.
    auto at = [&](float r, int i) {
        const float a = (fromDegrees + (toDegrees - fromDegrees) * i / segments) * kPi / 180;
        return centre + r * glm::vec2{std::cos(a), std::sin(a)};
    };
    for (int i = 0; i < segments; ++i) {
        solidTriangle(at(inner, i), at(outer, i), at(outer, i + 1), color);
        solidTriangle(at(inner, i), at(outer, i + 1), at(inner, i + 1), color);
    }
    // The bounds are those of the full outer circle, even when only an arc is drawn.
    shapes_.push_back({DrawnShape::Kind::Polygon, {centre.x - outer, centre.y - outer, 2 * outer, 2 * outer}, color,
                       source, {}});
}

void DrawList::picture(const Rect& r, const std::string& file, const glm::vec4& tint, const Component* source) {
    if (r.z <= 0 || r.w <= 0 || tint.a <= 0 || file.empty()) return;
    const glm::vec2 p0{r.x, r.y}, p1{r.x + r.z, r.y + r.w};
    const UiVertex v[4] = {
        {p0, {0, 0}, tint, kSolidShape, {0, 0, 0, 0}, {0, 0}},
        {{p1.x, p0.y}, {1, 0}, tint, kSolidShape, {0, 0, 0, 0}, {0, 0}},
        {p1, {1, 1}, tint, kSolidShape, {0, 0, 0, 0}, {0, 0}},
        {{p0.x, p1.y}, {0, 1}, tint, kSolidShape, {0, 0, 0, 0}, {0, 0}},
    };
    // The file name is part of the batch key, so a different picture starts a new batch.
    for (int i : {0, 1, 2, 0, 2, 3}) add(v[i], nullptr, file);
    shapes_.push_back({DrawnShape::Kind::Picture, r, tint, source, file});
}

void DrawList::text(Font& font, const std::string& line, int pixelSize, glm::vec2 topLeft, const glm::vec4& color,
                    const Component* source) {
    if (line.empty() || color.a <= 0) return;
    // The batches keep this atlas's address, so the font must outlive the use of the list. The
    // atlas may differ in size from the request, because Font clamps it to 6..200.
    const FontAtlas& atlas = font.atlas(pixelSize);
    // Blank glyphs yield no quad, so a line of spaces adds a shape but no vertices.
    for (const GlyphQuad& q : font.layout(line, pixelSize, topLeft)) {
        const glm::vec2 p0{q.rect.x, q.rect.y}, p1{q.rect.x + q.rect.z, q.rect.y + q.rect.w};
        const UiVertex v[4] = {
            {p0, {q.uv.x, q.uv.y}, color, kSolidShape, {0, 0, 0, 0}, {0, 0}},
            {{p1.x, p0.y}, {q.uv.z, q.uv.y}, color, kSolidShape, {0, 0, 0, 0}, {0, 0}},
            {p1, {q.uv.z, q.uv.w}, color, kSolidShape, {0, 0, 0, 0}, {0, 0}},
            {{p0.x, p1.y}, {q.uv.x, q.uv.w}, color, kSolidShape, {0, 0, 0, 0}, {0, 0}},
        };
        for (int i : {0, 1, 2, 0, 2, 3}) add(v[i], &atlas);
    }
    // The width is the sum of the advances, so trailing spaces count; the height is the atlas's
    // clamped size.
    const float width = font.measure(line, pixelSize);
    shapes_.push_back({DrawnShape::Kind::Text, {topLeft.x, topLeft.y, width, float(atlas.pixelSize)}, color, source, line});
}

}  // namespace engine::ui
