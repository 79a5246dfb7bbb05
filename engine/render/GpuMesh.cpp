#include "engine/render/GpuMesh.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <glm/gtc/packing.hpp>
#include <limits>

#include "engine/render/Shaders.h"

namespace engine::render {
namespace {

const void* offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// A vertex as the GPU keeps it, two thirds of a Vertex: the normal in 10 bits a component (signed,
// normalised) and the colour in half floats, which the shaders read as the same vec3 and vec4.
struct PackedVertex {
    glm::vec3 position;
    std::uint32_t normal;  // GL_INT_2_10_10_10_REV
    glm::vec2 uv;
    glm::uint64 color;  // four GL_HALF_FLOATs
};

PackedVertex packed(const Vertex& v) {
    return {v.position, glm::packSnorm3x10_1x2(glm::vec4(v.normal, 0.0f)), v.uv, glm::packHalf4x16(v.color)};
}

}  // namespace

GpuMesh::GpuMesh(const MeshData& data) : indexCount_(static_cast<GLsizei>(data.indices.size())) {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vertices_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    {
        std::vector<PackedVertex> vertices(data.vertices.size());
        std::transform(data.vertices.begin(), data.vertices.end(), vertices.begin(), packed);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(PackedVertex)), vertices.data(),
                     GL_STATIC_DRAW);
    }
    using namespace shaders;
    constexpr GLsizei stride = sizeof(PackedVertex);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(PackedVertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride, offset(offsetof(PackedVertex, normal)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(PackedVertex, uv)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_HALF_FLOAT, GL_FALSE, stride, offset(offsetof(PackedVertex, color)));

    glGenBuffers(1, &instances_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    for (unsigned column = 0; column < 4; ++column) {
        glVertexAttribPointer(kModel0 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              offset(offsetof(Instance, model) + column * sizeof(glm::vec4)));
        glVertexAttribDivisor(kModel0 + column, 1);
    }
    glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), offset(offsetof(Instance, color)));
    glVertexAttribDivisor(kInstanceColor, 1);
    glVertexAttribPointer(kInstanceMaterial, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          offset(offsetof(Instance, material)));
    glVertexAttribDivisor(kInstanceMaterial, 1);
    for (unsigned a = kModel0; a <= kInstanceMaterial; ++a) glEnableVertexAttribArray(a);

    glGenBuffers(1, &indices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    // 16 bits an index where the vertices allow, half the memory.
    if (data.vertices.size() <= std::size_t{std::numeric_limits<std::uint16_t>::max()} + 1) {
        const std::vector<std::uint16_t> indices(data.indices.begin(), data.indices.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
                     GL_STATIC_DRAW);
        indexType_ = GL_UNSIGNED_SHORT;
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
    }
    glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    glDeleteBuffers(1, &instances_);
    glDeleteBuffers(1, &indices_);
    glDeleteBuffers(1, &vertices_);
    glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::drawInstances(const std::vector<Instance>& list) {
    if (list.empty() || indexCount_ == 0) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    const auto bytes = static_cast<GLsizeiptr>(list.size() * sizeof(Instance));
    once_.reset();
    if (list.size() > instanceCapacity_) {
        glBufferData(GL_ARRAY_BUFFER, bytes, list.data(), GL_STREAM_DRAW);
        instanceCapacity_ = list.size();
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, list.data());
    }
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, indexType_, nullptr, static_cast<GLsizei>(list.size()));
}

// Through the instance arrays as well, as one instance: on a software renderer that transforms
// vertices itself, each way of fetching the attributes is a vertex program of its own (built and
// kept for each program that draws this way), so one way for all draws keeps one.
void GpuMesh::drawOnce(const Instance& instance) {
    if (indexCount_ == 0) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    if (!once_ || std::memcmp(&*once_, &instance, sizeof instance) != 0) {  // kept from the last draw when the same
        glBufferData(GL_ARRAY_BUFFER, sizeof instance, &instance, GL_STATIC_DRAW);
        instanceCapacity_ = 1;
        once_ = instance;
    }
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, indexType_, nullptr, 1);
}

}  // namespace engine::render
