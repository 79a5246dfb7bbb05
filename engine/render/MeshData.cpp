/*
 * Merges triangle meshes into one and turns a shape description into a text key for lookups.
 */
#include "engine/render/MeshData.h"

#include <glm/mat3x3.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <sstream>

namespace engine::render {

void MeshData::append(const MeshData& other, const glm::mat4& transform, const glm::vec4& color) {
    // Taken before any vertex is added: with 8 vertices already here, index 2 of the other mesh
    // becomes 10.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // The inverse transpose keeps normals at right angles to their surface under uneven scaling.
    // It needs an invertible transform, so no axis may be scaled to 0.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A mirroring transform turns the winding inside out; swap two corners to keep it.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
    for (const Vertex& v : other.vertices) {
        Vertex w = v;
        w.position = glm::vec3(transform * glm::vec4(v.position, 1));
        w.normal = glm::normalize(normalMatrix * v.normal);
        w.color = v.color * color;
        vertices.push_back(w);
    }
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        indices.push_back(base + other.indices[i]);
        // Corners 0, 1, 2 go in as 0, 2, 1 when mirrored.
        indices.push_back(base + other.indices[mirrored ? i + 2 : i + 1]);
        indices.push_back(base + other.indices[mirrored ? i + 1 : i + 2]);
    }
}

std::string ShapeDesc::key() const {
    std::ostringstream out;
    out << shape << '|' << size.x << ',' << size.y << ',' << size.z << '|' << segments << '|' << uvScale.x << ','
        << uvScale.y << '|';
    for (float p : profile) out << p << ',';
    return out.str();
}

}  // namespace engine::render
