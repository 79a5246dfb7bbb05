#pragma once
// Triangle meshes on the CPU, as the primitive generators build them and the GPU side uploads them.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/mat4x4.hpp>
#include <string>
#include <vector>

namespace engine::render {

struct Vertex {
    glm::vec3 position{0.0f};      // local units
    glm::vec3 normal{0, 1, 0};     // unit length
    glm::vec2 uv{0.0f};            // texture coordinates, repeat outside [0, 1]
    // RGBA 0..1, multiplied with the material colour; the same at a triangle's three corners (the lit
    // program takes one corner's, not interpolated).
    glm::vec4 color{1.0f};
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // counter-clockwise triangles seen from outside

    // Appends `other` with every vertex moved by `transform` and tinted by `color`.
    void append(const MeshData& other, const glm::mat4& transform, const glm::vec4& color);
};

// What a renderer asks to be built: a shape name and its measurements.
struct ShapeDesc {
    std::string shape = "box";       // box, sphere, cylinder, capsule, wedge, plane, strip, band
    glm::vec3 size{1.0f};            // world units: width (x), height (y), depth (z)
    int segments = 24;               // around curved shapes, 3..128
    std::vector<float> profile;      // strip and band: x, y pairs along the riding surface
    glm::vec2 uvScale{1.0f};         // texture repeats per world unit (box, plane, strip) or per shape

    std::string key() const;         // equal keys build equal meshes
    bool operator==(const ShapeDesc&) const = default;
};

// Builds the mesh of `desc`, centred on the origin (a strip hangs from its profile).
// Throws std::invalid_argument naming the shape list for an unknown shape or a bad profile.
MeshData buildShape(const ShapeDesc& desc);

MeshData makeBox(const glm::vec3& size, const glm::vec2& uvScale = {1, 1});
MeshData makeSphere(float radius, int segments);
MeshData makeCylinder(float radius, float height, int segments);
// A cylinder of `height` overall with hemispherical caps, along y.
MeshData makeCapsule(float radius, float height, int segments);
// A ramp rising toward +x: full height at x = +size.x/2, zero at −size.x/2.
MeshData makeWedge(const glm::vec3& size);
// A flat square in x-z facing +y.
MeshData makePlane(const glm::vec2& size, const glm::vec2& uvScale = {1, 1});
// A track strip: the top surface follows `profile` (x, y pairs, x increasing), `depth` wide in z,
// with side walls down to `thickness` below the profile.
MeshData makeProfileStrip(const std::vector<glm::vec2>& profile, float depth, float thickness,
                          const glm::vec2& uvScale = {1, 1});
// A band along a path in the x-y plane that may turn any way (a loop): the riding surface follows
// `path`, and the band is `thickness` deep on the right of the direction of travel (below, going +x;
// outside, going round a loop counter-clockwise), `depth` wide in z. A path that ends where it
// starts is closed, without end faces.
MeshData makePathBand(const std::vector<glm::vec2>& path, float depth, float thickness,
                      const glm::vec2& uvScale = {1, 1});
// A band's underside: each point of `path` moved `thickness` to the right of travel, mitred where
// segments meet (the corners of makePathBand's bottom faces).
std::vector<glm::vec2> bandUnderside(const std::vector<glm::vec2>& path, float thickness);

}  // namespace engine::render
