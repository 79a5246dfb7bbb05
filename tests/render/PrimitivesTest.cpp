// The primitive generators: closed shapes enclose the volume they should, every triangle faces
// outward for a left-handed camera, and bad requests are refused with a useful message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MeshData.h"

namespace engine::render {
namespace {

// Builds meshes through buildShape or the single generators and judges them by geometry rather
// than by vertex lists, so a generator may change its tessellation freely. Closed shapes pass
// through two helpers: one checks indices, normals and winding, the other sums a signed volume to
// compare with a formula. The remaining tests pin down placement, the side a band lies on,
// mirrored appends, error messages and shape keys.
constexpr float kPi = glm::pi<float>();

// Enclosed volume by the divergence theorem; triangles wound for a left-handed camera give the
// volume with its sign flipped, so a sound closed mesh yields a positive number here.
float enclosedVolume(const MeshData& m) {
    double sum = 0;
    // Writing the bound as i + 2 keeps an empty index list from wrapping the unsigned size below
    // zero.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                        c = m.vertices[m.indices[i + 2]].position;
        // Each triangle forms a tetrahedron with the origin, of signed volume a · (b × c) / 6. On
        // a closed mesh the parts outside the shape cancel, so the origin may lie anywhere; on an
        // open one the sum would mean nothing.
        sum -= glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(sum);
}

// The ASSERT checks come first because the loops below index vertices without bounds checks. They
// return from this function only, which is why it has to return void.
void expectWellFormed(const MeshData& m) {
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    for (const Vertex& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // A triangle collapsed to a line or point has no facing to test; its cross product is
        // close to zero and its sign would be noise.
        if (glm::length(face) < 1e-7f) continue;
        // Clockwise winding makes the cross product point into the solid, against the stored
        // normals, hence less than zero. Summing the three normals judges smooth-shaded triangles
        // by their average direction.
        EXPECT_LT(glm::dot(face, a.normal + b.normal + c.normal), 0) << "triangle " << i / 3 << " faces inward";
    }
}

// The profile is a flat list of x, y pairs, so {0, 0, 2, 1} means the points (0, 0) and (2, 1).
ShapeDesc shape(const char* name, glm::vec3 size, int segments = 24, std::vector<float> profile = {}) {
    ShapeDesc d;
    d.shape = name;
    d.size = size;
    d.segments = segments;
    d.profile = std::move(profile);
    return d;
}

struct ClosedShape {
    const char* name;
    ShapeDesc desc;
    float volume;
    float tolerance;  // fraction
    // GoogleTest finds this by argument-dependent lookup and prints the name in failure reports
    // instead of the raw bytes of the struct.
    friend void PrintTo(const ClosedShape& s, std::ostream* out) { *out << s.name; }
};

class ClosedShapes : public testing::TestWithParam<ClosedShape> {};

TEST_P(ClosedShapes, AreOutwardFacingAndEncloseTheirVolume) {
    const ClosedShape& s = GetParam();
    const MeshData m = buildShape(s.desc);
    expectWellFormed(m);
    // The tolerance is scaled by the volume to give an absolute margin. A mesh turned inside out
    // yields a negative volume and fails too.
    EXPECT_NEAR(enclosedVolume(m), s.volume, s.volume * s.tolerance);
}

// Sizes are full extents: the sphere of size 2 has radius 1, and the capsule 1 wide and 3 high is
// a cylinder of height 2 between two half-spheres of radius 0.5. Curved shapes need a looser
// tolerance because flat facets only approximate them; a 64-sided polygon inscribed in a circle
// already lacks about 0.16% of its area. The lambda turns each name into the test's suffix, so
// names must be unique and free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Generators, ClosedShapes,
    testing::Values(
        ClosedShape{"box", shape("box", {2, 3, 4}), 24, 1e-4f},
        ClosedShape{"sphere", shape("sphere", {2, 2, 2}, 48), 4.0f / 3 * kPi, 0.02f},
        ClosedShape{"cylinder", shape("cylinder", {2, 3, 2}, 64), kPi * 3, 0.01f},
        ClosedShape{"capsule", shape("capsule", {1, 3, 1}, 64), kPi * 0.25f * 2 + 4.0f / 3 * kPi * 0.125f, 0.02f},
        ClosedShape{"wedge", shape("wedge", {4, 2, 1}), 4, 1e-4f},
        ClosedShape{"strip", shape("strip", {1, 0.5f, 3}, 24, {0, 0, 2, 1, 5, 1}), 0.5f * 5 * 3, 1e-4f},
        // An L bent up at (4, 0): 4 × 1 under the first leg, the mitred 1 × 1 corner, 4 × 1 beside the second.
        ClosedShape{"band", shape("band", {1, 1, 2}, 24, {0, 0, 4, 0, 4, 4}), 9 * 2, 1e-4f},
        // A square ring round counter-clockwise, closed: 6 × 6 outside less the 4 × 4 inside.
        ClosedShape{"ring", shape("band", {1, 1, 2}, 24, {0, 0, 4, 0, 4, 4, 0, 4, 0, 0}), 20 * 2, 1e-4f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Primitives, BoxSpansItsSizeCentredOnTheOrigin) {
    const MeshData m = makeBox({2, 4, 6});
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const Vertex& v : m.vertices) lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
    EXPECT_EQ(lo, glm::vec3(-1, -2, -3));
    EXPECT_EQ(hi, glm::vec3(1, 2, 3));
}

TEST(Primitives, WedgeRisesTowardPositiveX) {
    const MeshData m = makeWedge({4, 2, 1});
    for (const Vertex& v : m.vertices)
        if (v.position.y > 0.99f) {
            EXPECT_FLOAT_EQ(v.position.x, 2) << "only the +x end reaches full height";
        }
}

// A plane is open and encloses nothing, so only its form and normals are checked, not a volume.
TEST(Primitives, PlaneFacesUp) {
    const MeshData m = makePlane({10, 10});
    expectWellFormed(m);
    for (const Vertex& v : m.vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
}

TEST(Primitives, StripTopFollowsTheProfile) {
    const std::vector<glm::vec2> profile{{0, 0}, {3, 1.5f}, {6, 0.5f}};
    const MeshData m = makeProfileStrip(profile, 4, 1);
    for (const glm::vec2& p : profile) {
        // Vertices of the underside can share this x, so the highest one is taken as the top
        // surface.
        float top = -1e9f;
        for (const Vertex& v : m.vertices)
            if (std::abs(v.position.x - p.x) < 1e-5f) top = std::max(top, v.position.y);
        EXPECT_FLOAT_EQ(top, p.y);
    }
}

TEST(Primitives, BandLiesOnTheRightOfTravel) {
    // Round a square counter-clockwise the band is outside it; the same path the other way round,
    // inside it.
    const std::vector<glm::vec2> square{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
    for (const bool counterClockwise : {true, false}) {
        std::vector<glm::vec2> path = square;
        if (!counterClockwise) std::reverse(path.begin(), path.end());
        const MeshData m = makePathBand(path, 2, 1);
        for (const Vertex& v : m.vertices) {
            // The larger of the two axis distances from the centre (2, 2) equals 2 exactly on the
            // square's outline, is more outside it and less inside, so one number tells the sides
            // apart.
            const float fromCentre = std::max(std::abs(v.position.x - 2), std::abs(v.position.y - 2));
            if (counterClockwise) EXPECT_GE(fromCentre, 2 - 1e-5f) << v.position.x << ", " << v.position.y;
            else EXPECT_LE(fromCentre, 2 + 1e-5f) << v.position.x << ", " << v.position.y;
        }
    }
}

TEST(Primitives, AppendWithAMirrorKeepsTheShapeOutwardFacing) {
    MeshData merged;
    // A scale of -2 along x mirrors the box, which reverses its winding. Unless append turns the
    // triangles back, the faces point inward and the volume comes out as -2 instead of 2.
    merged.append(makeBox({1, 1, 1}), glm::scale(glm::mat4(1), glm::vec3(-2, 1, 1)), glm::vec4(1, 0, 0, 1));
    expectWellFormed(merged);
    EXPECT_NEAR(enclosedVolume(merged), 2, 1e-4f);
    EXPECT_EQ(merged.vertices.front().color, glm::vec4(1, 0, 0, 1));
}

TEST(Primitives, BadRequestsSayWhatIsExpected) {
    struct Case {
        ShapeDesc desc;
        const char* mentions;
    };
    // Strips need x to grow from point to point, while bands may turn back and even end where they
    // began, as the closed ring above does; what a band refuses here is the same point twice in a
    // row.
    const Case cases[] = {
        {shape("torus", {1, 1, 1}), "use box, sphere"},
        {shape("strip", {1, 1, 1}, 24, {0, 0, 1}), "x, y pairs"},
        {shape("strip", {1, 1, 1}, 24, {0, 0}), "at least two"},
        {shape("strip", {1, 1, 1}, 24, {0, 0, 2, 1, 1, 1}), "must increase"},
        {shape("band", {1, 1, 1}, 24, {0, 0, 2, 1, 2, 1}), "must not repeat"},
        {shape("band", {1, 1, 1}, 24, {0, 0}), "at least two"},
    };
    for (const Case& c : cases) {
        try {
            buildShape(c.desc);
            ADD_FAILURE() << c.desc.shape << " was accepted";
        } catch (const std::invalid_argument& e) {
            // Only a fragment is matched, so the rest of the message can be reworded. An exception
            // of another type is not caught here and fails the test.
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

TEST(Primitives, KeysTellShapesApart) {
    ShapeDesc a = shape("box", {1, 1, 1}), b = a;
    EXPECT_EQ(a.key(), b.key());
    b.size.y = 2;
    EXPECT_NE(a.key(), b.key());
    // Resetting b undoes the size change, so the next difference in keys can come from the shape
    // name alone.
    b = a;
    b.shape = "sphere";
    EXPECT_NE(a.key(), b.key());
}

}  // namespace
}  // namespace engine::render
