#pragma once
// A mesh uploaded to the GPU, drawn once or many times in one instanced call. Needs a current GL
// context for its whole life.
#include "engine/platform/Gl.h"
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <vector>

#include "engine/render/MeshData.h"

namespace engine::render {

// What each drawn copy of a mesh carries.
struct Instance {
    glm::mat4 model{1.0f};          // local to world
    glm::vec4 color{1.0f};          // linear RGBA
    // Glossiness 0..1; the bounding radius in world units (read by the CPU only, for culling).
    glm::vec4 material{0.3f, 0, 0, 0};
};

class GpuMesh {
public:
    explicit GpuMesh(const MeshData& data);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // One call drawing every instance (uploaded first).
    void drawInstances(const std::vector<Instance>& instances);
    // One copy (a static batch, its vertices in world space already); its instance stays in the
    // instance buffer for the next draw of the same.
    void drawOnce(const Instance& instance);
    std::size_t triangleCount() const { return indexCount_ / 3; }

private:
    GLuint vao_ = 0, vertices_ = 0, indices_ = 0, instances_ = 0;
    GLsizei indexCount_ = 0;
    GLenum indexType_ = GL_UNSIGNED_INT;
    std::size_t instanceCapacity_ = 0;
    std::optional<Instance> once_;  // what the instance buffer holds after drawOnce
};

}  // namespace engine::render
