#pragma once
// The depth map of the sun's view, fitted round the part of the world in front of a camera.
#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine::render {

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Binds the map as the target and clears it; `resolution` texels a side (256..4096).
    // Returns the light's view-projection, covering `distance` world units of view ahead of `eye`.
    glm::mat4 begin(int resolution, const glm::vec3& lightDir, const glm::vec3& eye, const glm::vec3& forward,
                    float distance);
    // After the casters are drawn.
    void end();
    GLuint texture() const { return texture_; }

private:
    void allocate(int resolution);

    GLuint texture_ = 0, framebuffer_ = 0;
    int resolution_ = 0;
};

// The light's view-projection (left-handed, orthographic) round a sphere of `radius` at `centre`,
// moved in whole texels so that shadow edges do not crawl as the camera moves.
glm::mat4 fitLightView(const glm::vec3& lightDir, const glm::vec3& centre, float radius, int resolution);

}  // namespace engine::render
