#include "engine/render/GpuMesh.h"

#include <cstddef>

#include "engine/render/Shaders.h"

namespace engine::render {
namespace {

const void* offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

GpuMesh::GpuMesh(const MeshData& data) : indexCount_(static_cast<GLsizei>(data.indices.size())) {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vertices_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    using namespace shaders;
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, color)));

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

    glGenBuffers(1, &indices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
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
    if (list.size() > instanceCapacity_) {
        glBufferData(GL_ARRAY_BUFFER, bytes, list.data(), GL_STREAM_DRAW);
        instanceCapacity_ = list.size();
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, list.data());
    }
    using namespace shaders;
    for (unsigned a = kModel0; a <= kInstanceMaterial; ++a) glEnableVertexAttribArray(a);
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(list.size()));
}

void GpuMesh::drawOnce(const Instance& instance) {
    if (indexCount_ == 0) return;
    glBindVertexArray(vao_);
    using namespace shaders;
    // Without instance arrays the attributes read these constants instead.
    for (unsigned a = kModel0; a <= kInstanceMaterial; ++a) glDisableVertexAttribArray(a);
    for (unsigned column = 0; column < 4; ++column) glVertexAttrib4fv(kModel0 + column, &instance.model[column][0]);
    glVertexAttrib4fv(kInstanceColor, &instance.color[0]);
    glVertexAttrib4fv(kInstanceMaterial, &instance.material[0]);
    glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
}

}  // namespace engine::render
