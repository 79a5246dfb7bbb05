// The primitive generators. Every triangle is wound counter-clockwise as seen from outside by a
// left-handed camera, so with the usual cross product its face normal comes out pointing inward:
// addTriangle checks that against the intended outward normal and fixes the order.
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <stdexcept>
#include <tuple>

#include "engine/render/MeshData.h"

namespace engine::render {
namespace {

// Used both in whole turns and in half turns from pole to pole, so every angle in this file is in
// radians.
constexpr float kPi = glm::pi<float>();

// Takes the corners in either order. The sum of the three vertex normals serves as the outward
// direction, and only the sign of the dot product matters, so nothing is normalised. For corners
// (0,0,0), (1,0,0), (0,1,0) the cross product is (0,0,1): with normals along +z the dot product is
// 3 and b and c swap, with normals along -z it is -3 and the order stays. A triangle without area
// gives 0 and is stored as passed. The vertices must already be in the mesh, since their positions
// and normals are read back here.
void addTriangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const glm::vec3& pa = m.vertices[a].position;
    const glm::vec3 face = glm::cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
    const glm::vec3 outward = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
    if (glm::dot(face, outward) > 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Appends without looking for an equal vertex and returns the new index. Faces that meet at an
// edge therefore keep their own normals and texture coordinates there.
std::uint32_t addVertex(MeshData& m, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    m.vertices.push_back({p, n, uv, glm::vec4(1)});
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

// A flat quad p0 p1 p2 p3 (in order round its edge) facing `n`.
void addQuad(MeshData& m, const glm::vec3 (&p)[4], const glm::vec3& n, const glm::vec2 (&uv)[4]) {
    // Four fresh vertices share one normal, which keeps the quad flat-shaded. It is split along
    // the diagonal from p0 to p2, so the corners must run round the edge: a crossed order would
    // make the two triangles overlap.
    std::uint32_t i[4];
    for (int k = 0; k < 4; ++k) i[k] = addVertex(m, p[k], n, uv[k]);
    addTriangle(m, i[0], i[1], i[2]);
    addTriangle(m, i[0], i[2], i[3]);
}

// Lays the texture so that u grows from p0 to p1 and v from p1 to p2, starting at 0 in p0. The
// corner a caller lists first decides how the texture sits on the face.
void addQuad(MeshData& m, const glm::vec3 (&p)[4], const glm::vec3& n, const glm::vec2& uvSize) {
    addQuad(m, p, n, {{0, 0}, {uvSize.x, 0}, {uvSize.x, uvSize.y}, {0, uvSize.y}});
}

// A fan closing a polygon ring (convex, in order) facing `n`.
void addCap(MeshData& m, const std::vector<glm::vec3>& ring, const glm::vec3& n) {
    // The average of the ring's points, which lies inside the ring because it is convex. The ring
    // must hold at least one point, as its size is the divisor.
    glm::vec3 centre(0.0f);
    for (const auto& p : ring) centre += p;
    centre /= static_cast<float>(ring.size());
    const std::uint32_t c = addVertex(m, centre, n, {0.5f, 0.5f});
    // Read after the centre has been added, so ring point k has the index first + k.
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    // Texture coordinates come from x and z at one repeat per unit, centred on 0.5, which suits
    // caps lying level. A ring of radius 0.5 spans 0 to 1, and one of radius 2 spans -1.5 to 2.5.
    for (const auto& p : ring) addVertex(m, p, n, {0.5f + (p.x - centre.x), 0.5f + (p.z - centre.z)});
    const auto count = static_cast<std::uint32_t>(ring.size());
    // The modulo closes the fan: with 8 points the last triangle joins point 7 back to point 0.
    for (std::uint32_t k = 0; k < count; ++k) addTriangle(m, c, first + k, first + (k + 1) % count);
}

// Three is the fewest sides that enclose anything, and 128 bounds the vertex count. The round
// shapes call this before lathe, which divides by the count without checking it.
int clampSegments(int segments) { return std::clamp(segments, 3, 128); }

// A surface of revolution about y through the (radius, height) points of `outline`, bottom to top,
// with the outward normals given per outline point.
MeshData lathe(const std::vector<glm::vec2>& outline, const std::vector<glm::vec2>& normals, int segments) {
    // Builds a grid of vertices, one row per outline point and one column per angle, then joins
    // neighbouring rows with two triangles per cell. The outline needs at least two points,
    // because v is divided by rows - 1, and `normals` must be as long as the outline.
    MeshData m;
    const int rows = static_cast<int>(outline.size());
    for (int r = 0; r < rows; ++r)
        for (int s = 0; s <= segments; ++s) {
            // The column s == segments falls on the same place as column 0 but carries u = 1
            // instead of 0. Without it the last cell would run the whole texture backwards to u =
            // 0.
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float ca = std::cos(a), sa = std::sin(a);
            const glm::vec3 p(outline[r].x * ca, outline[r].y, outline[r].x * sa);
            glm::vec3 n(normals[r].x * ca, normals[r].y, normals[r].x * sa);
            addVertex(m, p, glm::normalize(n),
                      {static_cast<float>(s) / static_cast<float>(segments),
                       static_cast<float>(r) / static_cast<float>(rows - 1)});
        }
    // The number of vertices in a row, including the repeated seam column.
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < segments; ++s) {
            // a and b lie on row r, with c and d above them on row r + 1. With 8 segments the
            // stride is 9, so r = 1, s = 2 gives a = 11, b = 12, c = 20, d = 21.
            const std::uint32_t a = static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
            const std::uint32_t b = a + 1, c = a + stride, d = c + 1;
            // Skip the triangles that collapse at a pole.
            if (outline[r].x > 0) addTriangle(m, a, b, d);
            // Where row r + 1 is a pole, c and d are the same point. The test is against exactly
            // 0, so callers must set a pole's radius to 0 themselves.
            if (outline[r + 1].x > 0) addTriangle(m, a, d, c);
        }
    return m;
}

}  // namespace

// Centred on the origin. Each face has four vertices of its own, 24 in all, so that the edges stay
// sharp.
MeshData makeBox(const glm::vec3& size, const glm::vec2& uvScale) {
    MeshData m;
    const glm::vec3 h = size * 0.5f;
    // Texture repeats per face, from its width and height in units: a side 4 wide with a uvScale.x
    // of 0.5 shows the texture twice. The faces towards ±x take their width from z.
    const glm::vec2 xy{size.x * uvScale.x, size.y * uvScale.y}, zy{size.z * uvScale.x, size.y * uvScale.y},
        xz{size.x * uvScale.x, size.z * uvScale.y};
    addQuad(m, {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}}, {0, 0, -1}, xy);
    addQuad(m, {{h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}}, {0, 0, 1}, xy);
    addQuad(m, {{-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}}, {-1, 0, 0}, zy);
    addQuad(m, {{h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}}, {1, 0, 0}, zy);
    addQuad(m, {{-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}}, {0, 1, 0}, xz);
    addQuad(m, {{-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}}, {0, -1, 0}, xz);
    return m;
}

MeshData makeSphere(float radius, int segments) {
    segments = clampSegments(segments);
    // Half as many rings as segments, since pole to pole is half a turn; this keeps the cells near
    // the equator about square. 16 segments give 8 rings, while 3 would give 1 and are raised to 2
    // so that there is a row between the poles.
    const int rings = std::max(2, segments / 2);
    std::vector<glm::vec2> outline, normals;
    for (int r = 0; r <= rings; ++r) {
        // Runs from -π/2 to π/2, the bottom to top order that lathe expects.
        const float a = -kPi / 2 + kPi * static_cast<float>(r) / static_cast<float>(rings);
        // A point on the unit circle is its own outward normal, and scaled by the radius it is the
        // outline point.
        normals.push_back({std::cos(a), std::sin(a)});
        outline.push_back(normals.back() * radius);
    }
    // The cosine of a rounded π/2 need not be exactly 0, and lathe leaves out the collapsed
    // triangles only where the radius is.
    outline.front().x = outline.back().x = 0;
    return lathe(outline, normals, segments);
}

MeshData makeCylinder(float radius, float height, int segments) {
    segments = clampSegments(segments);
    const float h = height / 2;
    // The wall alone, with level normals at both rims. The caps add their own rim vertices with
    // upright normals, so the shading breaks at the rim instead of bending round it.
    MeshData m = lathe({{radius, -h}, {radius, h}}, {{1, 0}, {1, 0}}, segments);
    std::vector<glm::vec3> top, bottom;
    // Stops short of a full turn, unlike lathe, because addCap joins the last point to the first.
    // The angles are the same as lathe's, so cap and wall meet without gaps.
    for (int s = 0; s < segments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        top.push_back({radius * std::cos(a), h, radius * std::sin(a)});
        bottom.push_back({radius * std::cos(a), -h, radius * std::sin(a)});
    }
    addCap(m, top, {0, 1, 0});
    addCap(m, bottom, {0, -1, 0});
    return m;
}

MeshData makeCapsule(float radius, float height, int segments) {
    segments = clampSegments(segments);
    const int capRings = std::max(2, segments / 4);
    // `height` is the whole height, caps included, and `half` is how far each cap's centre lies
    // from the middle. Radius 0.5 and height 2 give 0.5, which puts the poles at ±1. A height
    // below twice the radius gives 0, and the shape becomes a sphere of that radius.
    const float half = std::max(0.0f, height / 2 - radius);
    std::vector<glm::vec2> outline, normals;
    for (int r = 0; r <= capRings; ++r) {  // bottom cap, pole to equator
        const float a = -kPi / 2 + (kPi / 2) * static_cast<float>(r) / static_cast<float>(capRings);
        normals.push_back({std::cos(a), std::sin(a)});
        outline.push_back(normals.back() * radius - glm::vec2(0, half));
    }
    // The equator is put in a second time, raised by `half`. The two equator rows both have level
    // normals, and the cells lathe makes between them are the capsule's straight wall.
    for (int r = 0; r <= capRings; ++r) {  // top cap, equator to pole
        const float a = (kPi / 2) * static_cast<float>(r) / static_cast<float>(capRings);
        normals.push_back({std::cos(a), std::sin(a)});
        outline.push_back(normals.back() * radius + glm::vec2(0, half));
    }
    // Both poles must be exactly 0 for lathe, as in makeSphere.
    outline.front().x = outline.back().x = 0;
    return lathe(outline, normals, segments);
}

MeshData makeWedge(const glm::vec3& size) {
    MeshData m;
    const glm::vec3 h = size * 0.5f;
    // The run (size.x, size.y) turned a quarter to the left, so it stands at right angles to the
    // slope and points up. Size x = 4 and y = 3 give (-0.6, 0.8, 0).
    const glm::vec3 slope = glm::normalize(glm::vec3(-size.y, size.x, 0));
    // The sloped top, rising toward +x.
    addQuad(m, {{-h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {-h.x, -h.y, h.z}}, slope,
            glm::vec2(glm::length(glm::vec2(size.x, size.y)), size.z));
    addQuad(m, {{-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}}, {0, -1, 0},
            glm::vec2(size.x, size.z));
    // The upright back at +x. There is no wall at -x, where the slope meets the underside in an
    // edge.
    addQuad(m, {{h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}}, {1, 0, 0},
            glm::vec2(size.z, size.y));
    // The two triangular ends. Both list their corners in the same order although they face
    // opposite ways; addTriangle turns the one that needs it. Their texture is stretched to 0..1
    // whatever the size, while the other faces count in units.
    for (float z : {-h.z, h.z}) {
        const std::uint32_t a = addVertex(m, {-h.x, -h.y, z}, {0, 0, z < 0 ? -1.0f : 1.0f}, {0, 0});
        const std::uint32_t b = addVertex(m, {h.x, -h.y, z}, {0, 0, z < 0 ? -1.0f : 1.0f}, {1, 0});
        const std::uint32_t c = addVertex(m, {h.x, h.y, z}, {0, 0, z < 0 ? -1.0f : 1.0f}, {1, 1});
        addTriangle(m, a, b, c);
    }
    return m;
}

MeshData makePlane(const glm::vec2& size, const glm::vec2& uvScale) {
    MeshData m;
    const glm::vec2 h = size * 0.5f;
    // One face at y = 0 with no underside, so a pass that culls back faces shows nothing from
    // below.
    addQuad(m, {{-h.x, 0, -h.y}, {h.x, 0, -h.y}, {h.x, 0, h.y}, {-h.x, 0, h.y}}, {0, 1, 0}, size * uvScale);
    return m;
}

MeshData makeProfileStrip(const std::vector<glm::vec2>& profile, float depth, float thickness,
                          const glm::vec2& uvScale) {
    if (profile.size() < 2) throw std::invalid_argument("a strip needs at least two profile points (x, y pairs)");
    // The test is written as a negated `>` so that NaN is refused too. Increasing x also keeps
    // every segment's normal pointing upward and rules out repeated points, whose zero length
    // could not be normalised.
    for (std::size_t i = 1; i < profile.size(); ++i)
        if (!(profile[i].x > profile[i - 1].x))
            throw std::invalid_argument("strip profile x values must increase from point to point");
    MeshData m;
    const float hz = depth / 2;
    float along = 0;  // texture runs along the surface, so slopes are not stretched
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const glm::vec2 a = profile[i], b = profile[i + 1];
        const glm::vec2 d = b - a;
        const float len = glm::length(d);
        // The segment turned a quarter to the left: a step of (4, 3) gives (-0.6, 0.8). Each
        // segment has its own vertices, so the strip is shaded in facets.
        const glm::vec3 n = glm::normalize(glm::vec3(-d.y, d.x, 0));
        // u carries on where the previous segment stopped. With lengths 5 and 2 and a uvScale.x of
        // 0.5 it runs 0 to 2.5, then 2.5 to 3.5.
        const float u0 = along * uvScale.x, u1 = (along + len) * uvScale.x, v = depth * uvScale.y;
        addQuad(m, {{a.x, a.y, -hz}, {b.x, b.y, -hz}, {b.x, b.y, hz}, {a.x, a.y, hz}}, n,
                {{u0, 0}, {u1, 0}, {u1, v}, {u0, v}});
        // Side walls down to the underside, facing the camera (−z) and away from it (+z).
        for (float z : {-hz, hz}) {
            const glm::vec3 side(0, 0, z < 0 ? -1.0f : 1.0f);
            // Thickness is taken straight down in y, so on a slope the slab is thinner when
            // measured at right angles to it. The texture follows x and y themselves, which makes
            // it continue across neighbouring segments.
            addQuad(m, {{a.x, a.y - thickness, z}, {b.x, b.y - thickness, z}, {b.x, b.y, z}, {a.x, a.y, z}}, side,
                    {{a.x * uvScale.x, (a.y - thickness) * uvScale.y},
                     {b.x * uvScale.x, (b.y - thickness) * uvScale.y},
                     {b.x * uvScale.x, b.y * uvScale.y},
                     {a.x * uvScale.x, a.y * uvScale.y}});
        }
        addQuad(m, {{a.x, a.y - thickness, hz}, {b.x, b.y - thickness, hz}, {b.x, b.y - thickness, -hz},
                    {a.x, a.y - thickness, -hz}},
                -n, {{u0, 0}, {u1, 0}, {u1, v}, {u0, v}});
        along += len;
    }
    // The end walls, facing -x at the first point and +x at the last.
    for (const auto& [end, out] : {std::pair{profile.front(), -1.0f}, std::pair{profile.back(), 1.0f}})
        addQuad(m, {{end.x, end.y - thickness, -hz}, {end.x, end.y - thickness, hz}, {end.x, end.y, hz},
                    {end.x, end.y, -hz}},
                {out, 0, 0}, glm::vec2(depth, thickness) * uvScale);
    return m;
}

// Offsets each path point to the right of the direction of travel and returns one point per path
// point. Travelling along +x, right is (0, -1), so the underside lies below; a loop walked
// counter-clockwise has its thickness on the outside.
std::vector<glm::vec2> bandUnderside(const std::vector<glm::vec2>& path, float thickness) {
    if (path.size() < 2) throw std::invalid_argument("a band needs at least two path points (x, y pairs)");
    std::vector<glm::vec2> right;  // of each segment, unit length
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const glm::vec2 d = path[i + 1] - path[i];
        // Two neighbours in one place have no direction, and normalising their difference would
        // divide by about zero.
        if (glm::length(d) < 1e-6f) throw std::invalid_argument("band path points must not repeat");
        right.push_back(glm::normalize(glm::vec2(d.y, -d.x)));
    }
    // A path that ends where it began is a loop, with a small tolerance for rounding.
    const bool closed = glm::length(path.back() - path.front()) < 1e-4f;
    std::vector<glm::vec2> under(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const bool first = i == 0, last = i + 1 == path.size();
        // The segments before and after the point. An end of an open path uses its only segment
        // twice and is offset squarely. In a loop the first and last points both use the last and
        // first segments, so their offsets agree and the seam closes.
        glm::vec2 in = first ? (closed ? right.back() : right.front()) : right[i - 1];
        glm::vec2 out = last ? (closed ? right.front() : right.back()) : right[i];
        const glm::vec2 n = glm::normalize(in + out);
        // A mitre: the offset grows at a corner so that the sides stay `thickness` apart. A
        // right-angled turn has a dot product of 0.707 and moves the point 1.41 times the
        // thickness. The floor of 0.5 limits this to twice the thickness, reached at a turn of 120
        // degrees, so sharper corners do not shoot out into spikes.
        under[i] = path[i] + n * (thickness / std::max(glm::dot(n, out), 0.5f));
    }
    return under;
}

MeshData makePathBand(const std::vector<glm::vec2>& path, float depth, float thickness, const glm::vec2& uvScale) {
    // Comes first because it throws on a path that is too short or repeats a point; the lines
    // below rely on both checks.
    const std::vector<glm::vec2> under = bandUnderside(path, thickness);
    // Must use the same tolerance as bandUnderside, or a path could be offset as a loop yet get
    // end walls.
    const bool closed = glm::length(path.back() - path.front()) < 1e-4f;
    MeshData m;
    const float hz = depth / 2;
    float along = 0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const glm::vec2 a = path[i], b = path[i + 1], ua = under[i], ub = under[i + 1];
        const float len = glm::length(b - a);
        const glm::vec2 right = glm::normalize(glm::vec2(b.y - a.y, a.x - b.x));
        // The surface faces left of travel, away from the underside: travelling along +x it faces
        // up.
        const glm::vec3 up(-right.x, -right.y, 0);
        const float u0 = along * uvScale.x, u1 = (along + len) * uvScale.x, v = depth * uvScale.y;
        addQuad(m, {{a.x, a.y, -hz}, {b.x, b.y, -hz}, {b.x, b.y, hz}, {a.x, a.y, hz}}, up,
                {{u0, 0}, {u1, 0}, {u1, v}, {u0, v}});
        // Neighbouring segments share their mitred underside points, so the underside has no gaps
        // or overlaps at a bend.
        addQuad(m, {{ua.x, ua.y, hz}, {ub.x, ub.y, hz}, {ub.x, ub.y, -hz}, {ua.x, ua.y, -hz}}, -up,
                {{u0, 0}, {u1, 0}, {u1, v}, {u0, v}});
        for (float z : {-hz, hz})
            addQuad(m, {{ua.x, ua.y, z}, {ub.x, ub.y, z}, {b.x, b.y, z}, {a.x, a.y, z}}, {0, 0, z < 0 ? -1.0f : 1.0f},
                    {{u0, 0}, {u1, 0}, {u1, thickness * uvScale.y}, {u0, thickness * uvScale.y}});
        along += len;
    }
    // Only an open path has ends to close. In a loop these walls would stand inside the band,
    // across the seam.
    if (!closed) {
        // Taken from the first and last segments; the start is negated below so that its wall
        // faces back, away from the band.
        const glm::vec2 startDir = path[1] - path[0], endDir = path.back() - path[path.size() - 2];
        for (const auto& [top, bottom, dir] : {std::tuple{path.front(), under.front(), -startDir},
                                               std::tuple{path.back(), under.back(), endDir}}) {
            const glm::vec3 out = glm::normalize(glm::vec3(dir, 0));
            addQuad(m, {{bottom.x, bottom.y, -hz}, {bottom.x, bottom.y, hz}, {top.x, top.y, hz}, {top.x, top.y, -hz}},
                    out, glm::vec2(depth, thickness) * uvScale);
        }
    }
    return m;
}

// Chooses a generator by exact, lower-case name and maps `size` onto its parameters. Round shapes
// read size.x as a diameter, and the sphere ignores y and z. Strip and band take their depth from
// size.z and their thickness from size.y. Bad input throws std::invalid_argument rather than
// giving an empty mesh.
MeshData buildShape(const ShapeDesc& d) {
    if (d.shape == "box") return makeBox(d.size, d.uvScale);
    if (d.shape == "sphere") return makeSphere(d.size.x / 2, d.segments);
    if (d.shape == "cylinder") return makeCylinder(d.size.x / 2, d.size.y, d.segments);
    if (d.shape == "capsule") return makeCapsule(d.size.x / 2, d.size.y, d.segments);
    if (d.shape == "wedge" || d.shape == "ramp") return makeWedge(d.size);
    if (d.shape == "plane") return makePlane({d.size.x, d.size.z}, d.uvScale);
    if (d.shape == "strip" || d.shape == "band") {
        if (d.profile.size() % 2 != 0)
            throw std::invalid_argument(d.shape + " profile must hold x, y pairs (an even count of numbers)");
        std::vector<glm::vec2> points;
        // The numbers 0, 0, 4, 1 become the points (0, 0) and (4, 1).
        for (std::size_t i = 0; i + 1 < d.profile.size(); i += 2) points.push_back({d.profile[i], d.profile[i + 1]});
        return d.shape == "strip" ? makeProfileStrip(points, d.size.z, d.size.y, d.uvScale)
                                  : makePathBand(points, d.size.z, d.size.y, d.uvScale);
    }
    throw std::invalid_argument("unknown shape '" + d.shape +
                                "'; use box, sphere, cylinder, capsule, wedge (or ramp), plane, strip or band");
}

}  // namespace engine::render
