// A mesh reaches the shaders as it was made: the normal and colour kept smaller on the GPU read back
// within a step of 8 bits, and the indices, 16 or 32 bits by the vertex count, pick the same vertices.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/GlProgram.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/Offscreen.h"

namespace engine::render {
namespace {

constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
out vec4 vPicked;
void main() {
    vPicked = uPickNormal ? vec4(aNormal * 0.5 + 0.5, 1.0) : (uPickUv ? vec4(aUv, 0.0, 1.0) : aColor);
    gl_Position = vec4(aPosition, 1.0);
}
)";
constexpr const char* kFragment = "in vec4 vPicked;\nout vec4 colour;\nvoid main() { colour = vPicked; }\n";

TEST(GpuMesh, VerticesReachTheShadersAsMadeWithSixteenAndThirtyTwoBitIndices) {
    Offscreen target(4, 4, 0);
    const std::string uniforms = "uniform bool uPickNormal;\nuniform bool uPickUv;\n";
    GlProgram program("mesh", uniforms + kVertex, kFragment);
    const glm::vec3 normal(0.6f, -0.8f, 0.0f);
    const glm::vec2 uv(0.25f, 0.875f);
    const glm::vec4 color(0.2f, 0.45f, 0.7f, 1.0f);
    // One triangle covering the picture, at the end of `count` vertices; the others lie unused.
    for (std::size_t count : {3u, 65536u, 65537u, 70000u}) {
        MeshData data;
        data.vertices.resize(count);
        const glm::vec3 corners[] = {{-1, -1, 0}, {3, -1, 0}, {-1, 3, 0}};
        for (std::uint32_t i = 0; i < 3; ++i) {
            Vertex& v = data.vertices[count - 3 + i];
            v = {corners[i], normal, uv, color};
            data.indices.push_back(static_cast<std::uint32_t>(count - 3 + i));
        }
        GpuMesh mesh(data);
        const struct {
            bool pickNormal, pickUv;
            glm::vec3 expected;
        } reads[] = {{true, false, normal * 0.5f + 0.5f}, {false, true, {uv, 0.0f}}, {false, false, glm::vec3(color)}};
        for (const auto& r : reads) {
            glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
            glViewport(0, 0, 4, 4);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            program.use();
            glUniform1i(program.uniform("uPickNormal"), r.pickNormal);
            glUniform1i(program.uniform("uPickUv"), r.pickUv);
            mesh.drawOnce({});
            const auto pixels = target.readPixels();
            for (int k = 0; k < 3; ++k)
                EXPECT_LE(std::abs(pixels[k] - static_cast<int>(r.expected[k] * 255.0f + 0.5f)), 1)
                    << count << " vertices, component " << k << (r.pickNormal ? " of the normal" : r.pickUv ? " of the uv" : " of the colour");
        }
    }
}

}  // namespace
}  // namespace engine::render
