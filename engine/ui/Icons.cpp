/*
 * Keeps a table of icons by name, each a list of simple shapes in a unit square, and draws one by
 * scaling its shapes to the box it is given. drawIcon looks the name up, then sends the parts in
 * list order to the DrawList as rounded rectangles, triangles and rings; arcs take a detour
 * through drawArc, which adds the arrowhead. iconNames walks the same table, so it lists exactly
 * the names drawIcon accepts.
 */
#include "engine/ui/Icons.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/ui/DrawList.h"

namespace engine::ui {

namespace {

// One piece of an icon in a unit square (0..1, y down). Arc angles are degrees, clockwise on
// screen; an arc may end in an arrowhead at its end (head +1) or at its start (head -1).
struct Part {
    enum class Kind { Box, Tri, Disc, Arc, Bar };
    Kind kind = Kind::Box;
    glm::vec2 p0{0}, p1{0}, p2{0};  // box: corner and size; triangle: corners; disc, arc: centre; bar: ends
    float radius = 0;               // box corners, disc, arc; a bar's half thickness
    // For arcs: the stroke's width as a share of the square's side, then the start and end angles.
    // `to` may pass 360, as in 300 to 560, so an arc can cross 0 degrees with `from` still below
    // `to`.
    float thickness = 0, from = 0, to = 0;
    int head = 0;
    float shade = 1;  // multiplies the icon's colour
};

using K = Part::Kind;
// The helpers fill Part by position, so a field added or moved in the middle of Part shifts the
// values here.
Part box(float x, float y, float w, float h, float radius, float shade = 1) {
    return {K::Box, {x, y}, {w, h}, {}, radius, 0, 0, 0, 0, shade};
}
Part tri(float x0, float y0, float x1, float y1, float x2, float y2) {
    return {K::Tri, {x0, y0}, {x1, y1}, {x2, y2}};
}
Part disc(float x, float y, float r, float shade = 1) { return {K::Disc, {x, y}, {}, {}, r, 0, 0, 0, 0, shade}; }
// The half thickness travels in `radius`: 0.07 draws a stroke 0.14 of the side wide.
Part bar(float x0, float y0, float x1, float y1, float halfThickness) {
    return {K::Bar, {x0, y0}, {x1, y1}, {}, halfThickness};
}
Part arc(float x, float y, float r, float thick, float from, float to, int head = 0, float shade = 1) {
    return {K::Arc, {x, y}, {}, {}, r, thick, from, to, head, shade};
}

// A five-pointed star round (cx, cy): the inner pentagon as a fan, and a triangle per point.
std::vector<Part> star(float cx, float cy, float outer, float inner) {
    std::vector<Part> parts;
    // With y pointing down, growing angles turn clockwise and -90 degrees points straight up.
    auto at = [&](float degrees, float r) {
        const float a = degrees * 3.14159265f / 180;
        return glm::vec2{cx + r * std::cos(a), cy + r * std::sin(a)};
    };
    for (int i = 0; i < 5; ++i) {
        const float tip = -90.0f + 72.0f * i;
        // The inner corners lie 36 degrees either side of the tip, halfway to its neighbours, so
        // points meet: the tip at -90 has its right corner at -54, which is also the left corner
        // of the next tip, at -18.
        const glm::vec2 p = at(tip, outer), l = at(tip - 36, inner), r = at(tip + 36, inner);
        parts.push_back(tri(l.x, l.y, p.x, p.y, r.x, r.y));
        parts.push_back(tri(cx, cy, r.x, r.y, l.x, l.y));
    }
    return parts;
}

// A gear: a ring with eight teeth.
std::vector<Part> gear() {
    std::vector<Part> parts{arc(0.50f, 0.50f, 0.24f, 0.15f, 0, 360)};
    for (int i = 0; i < 8; ++i) {
        const float a = i * 45.0f * 3.14159265f / 180;
        const glm::vec2 d{std::cos(a), std::sin(a)};
        // Teeth start at 0.28 from the centre, inside the ring's stroke, so no gap shows between
        // tooth and ring. They are 0.15 wide, the same as the ring.
        parts.push_back(bar(0.5f + d.x * 0.28f, 0.5f + d.y * 0.28f, 0.5f + d.x * 0.42f, 0.5f + d.y * 0.42f, 0.075f));
    }
    return parts;
}

const std::map<std::string, std::vector<Part>>& icons() {
    // Built on the first call and only read afterwards, so references into it stay valid. Order
    // within an icon matters: the darker door of "home" must follow the wall it sits on. In "quit"
    // the arc from 300 to 600 leaves 240 to 300 open, a gap centred on straight up, where the bar
    // stands.
    static const std::map<std::string, std::vector<Part>> table = {
        {"throttle", {box(0.12f, 0.40f, 0.44f, 0.20f, 0.04f), tri(0.50f, 0.18f, 0.90f, 0.50f, 0.50f, 0.82f)}},
        {"next", {tri(0.30f, 0.16f, 0.78f, 0.50f, 0.30f, 0.84f)}},
        {"brake", {box(0.44f, 0.40f, 0.44f, 0.20f, 0.04f), tri(0.50f, 0.18f, 0.10f, 0.50f, 0.50f, 0.82f)}},
        {"back", {tri(0.70f, 0.16f, 0.22f, 0.50f, 0.70f, 0.84f)}},
        {"leanBack", {arc(0.54f, 0.64f, 0.34f, 0.15f, 205, 340, -1)}},
        {"leanForward", {arc(0.46f, 0.64f, 0.34f, 0.15f, 200, 335, 1)}},
        {"jump", {box(0.40f, 0.46f, 0.20f, 0.40f, 0.04f), tri(0.16f, 0.52f, 0.50f, 0.12f, 0.84f, 0.52f)}},
        {"pause", {box(0.24f, 0.18f, 0.17f, 0.64f, 0.05f), box(0.59f, 0.18f, 0.17f, 0.64f, 0.05f)}},
        {"play", {tri(0.30f, 0.16f, 0.84f, 0.50f, 0.30f, 0.84f)}},
        {"restart", {arc(0.50f, 0.52f, 0.30f, 0.12f, 300, 560, 1)}},
        {"home", {tri(0.10f, 0.50f, 0.50f, 0.12f, 0.90f, 0.50f), box(0.22f, 0.46f, 0.56f, 0.40f, 0.03f),
                  box(0.42f, 0.60f, 0.16f, 0.26f, 0.02f, 0.55f)}},
        {"flag", {box(0.24f, 0.12f, 0.09f, 0.76f, 0.03f), tri(0.33f, 0.14f, 0.84f, 0.31f, 0.33f, 0.50f),
                  box(0.14f, 0.82f, 0.30f, 0.07f, 0.03f)}},
        {"coin", {disc(0.50f, 0.50f, 0.44f), arc(0.50f, 0.50f, 0.30f, 0.07f, 0, 360, 0, 0.72f)}},
        {"lock", {arc(0.50f, 0.44f, 0.19f, 0.09f, 180, 360), box(0.20f, 0.42f, 0.60f, 0.46f, 0.07f),
                  disc(0.50f, 0.62f, 0.07f, 0.5f)}},
        {"sound", {box(0.12f, 0.36f, 0.18f, 0.28f, 0.02f), tri(0.22f, 0.50f, 0.52f, 0.16f, 0.52f, 0.84f),
                   arc(0.52f, 0.50f, 0.16f, 0.07f, -50, 50), arc(0.52f, 0.50f, 0.32f, 0.07f, -50, 50)}},
        {"mute", {box(0.12f, 0.36f, 0.18f, 0.28f, 0.02f), tri(0.22f, 0.50f, 0.52f, 0.16f, 0.52f, 0.84f),
                  bar(0.64f, 0.36f, 0.90f, 0.64f, 0.045f), bar(0.64f, 0.64f, 0.90f, 0.36f, 0.045f)}},
        {"settings", gear()},
        {"star", star(0.50f, 0.54f, 0.44f, 0.19f)},
        {"games", {box(0.14f, 0.14f, 0.32f, 0.32f, 0.07f), box(0.54f, 0.14f, 0.32f, 0.32f, 0.07f),
                   box(0.14f, 0.54f, 0.32f, 0.32f, 0.07f), box(0.54f, 0.54f, 0.32f, 0.32f, 0.07f)}},
        {"privacy", {box(0.20f, 0.10f, 0.60f, 0.44f, 0.06f), tri(0.20f, 0.50f, 0.80f, 0.50f, 0.50f, 0.92f)}},
        {"quit", {arc(0.50f, 0.54f, 0.30f, 0.11f, 300, 600), bar(0.50f, 0.10f, 0.50f, 0.50f, 0.06f)}},
        {"close", {bar(0.20f, 0.20f, 0.80f, 0.80f, 0.07f), bar(0.20f, 0.80f, 0.80f, 0.20f, 0.07f)}},
        {"check", {bar(0.14f, 0.52f, 0.40f, 0.78f, 0.08f), bar(0.40f, 0.78f, 0.88f, 0.24f, 0.08f)}},
    };
    return table;
}

constexpr float kPi = 3.14159265358979f;

void drawArc(DrawList& out, const Part& p, glm::vec2 origin, float side, const glm::vec4& color,
             const Component* source) {
    const glm::vec2 c = origin + p.p0 * side;
    const float r = p.radius * side, thick = p.thickness * side;
    out.ring(c, r, thick, p.from, p.to, color, source);
    if (p.head == 0) return;
    // The arrowhead sits on the arc's end and points along the way the arc runs there.
    const float deg = p.head > 0 ? p.to : p.from;
    // Angles past 360 need no wrapping, since sine and cosine repeat: 560 gives the same point as
    // 200.
    const float a = deg * kPi / 180;
    const glm::vec2 normal{std::cos(a), std::sin(a)};
    // The normal turned a quarter clockwise is the way angles grow; a head at the start must point
    // the other way. At 0 degrees the normal is (1, 0) and this is (0, 1), down the screen, for an
    // end head.
    const glm::vec2 along = glm::vec2{-normal.y, normal.x} * (p.head > 0 ? 1.0f : -1.0f);
    const glm::vec2 base = c + normal * r;
    // The head is 2.6 strokes wide and 1.8 long, and reaches beyond the arc's own angle.
    out.triangle(base + normal * thick * 1.3f, base - normal * thick * 1.3f, base + along * thick * 1.8f, color, source);
}

}  // namespace

std::vector<std::string> iconNames() {
    std::vector<std::string> names;
    for (const auto& [name, parts] : icons()) names.push_back(name);
    return names;
}

bool drawIcon(DrawList& out, const std::string& name, const Rect& box, const glm::vec4& color,
              const Component* source) {
    auto it = icons().find(name);
    // Nothing has been drawn yet at this point, so a caller can put something else in the icon's
    // place, as paintImage does.
    if (it == icons().end()) return false;
    const float side = std::min(box.z, box.w);
    // Half the spare length goes on each side: a box of 100 by 40 gives a side of 40, moved 30
    // right and 0 down.
    const glm::vec2 origin{box.x + (box.z - side) * 0.5f, box.y + (box.w - side) * 0.5f};
    auto at = [&](float x, float y) { return origin + glm::vec2{x, y} * side; };
    for (const Part& p : it->second) {
        // Only red, green and blue are shaded; alpha stays, so a darker part is as opaque as the
        // rest.
        const glm::vec4 shaded{glm::vec3(color) * p.shade, color.a};
        switch (p.kind) {
        case K::Box: {
            const glm::vec2 corner = at(p.p0.x, p.p0.y);
            out.roundedRect({corner.x, corner.y, p.p1.x * side, p.p1.y * side}, shaded, p.radius * side, source);
            break;
        }
        case K::Tri:
            out.triangle(at(p.p0.x, p.p0.y), at(p.p1.x, p.p1.y), at(p.p2.x, p.p2.y), shaded, source);
            break;
        case K::Disc: {
            const glm::vec2 c = at(p.p0.x, p.p0.y);
            const float r = p.radius * side;
            // A square whose corner radius is half its side is a circle.
            out.roundedRect({c.x - r, c.y - r, 2 * r, 2 * r}, shaded, r, source);
            break;
        }
        case K::Arc:
            drawArc(out, p, origin, side, shaded, source);
            break;
        case K::Bar: {
            const glm::vec2 a = at(p.p0.x, p.p0.y), b = at(p.p1.x, p.p1.y);
            const glm::vec2 d = b - a;
            const float length = std::sqrt(d.x * d.x + d.y * d.y);
            // A bar without length has no direction, and the division below would be by zero.
            if (length <= 0) break;
            const glm::vec2 n = glm::vec2{-d.y, d.x} / length * (p.radius * side);
            // Two triangles sharing the diagonal from a + n to b - n make the bar, its ends cut
            // square at a and b.
            out.triangle(a + n, b + n, b - n, shaded, source);
            out.triangle(a + n, b - n, a - n, shaded, source);
            break;
        }
        }
    }
    return true;
}

}  // namespace engine::ui
