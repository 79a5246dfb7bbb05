#pragma once
// The depth map of the sun's view, fitted round the part of the world in front of a camera.
#include "engine/platform/Gl.h"
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace engine::render {

// A world-space box round something that casts a shadow.
struct CasterBox {
    glm::vec3 low{0.0f}, high{0.0f};
};

// The texels of the light's square that the casters cover, on the square's own grid of
// `resolution` texels a side: [x0, x1) × [y0, y1), with a texel to spare round the casters for the
// linear filter and a clear ring round that (so lookups beyond read as lit), within the square.
// Rounded up to whole steps of 32 texels, so that a map that follows a moving camera keeps its size.
struct ShadowRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const ShadowRect&) const = default;
};
// `low` and `high`: the casters' bounds in the light's view, in texels from the square's corner.
ShadowRect fitShadowRect(glm::vec2 low, glm::vec2 high, int resolution);

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Binds the map as the target and clears it. The light's square covers `distance` world units
    // of view ahead of `eye` at `resolution` texels a side (256..4096); the map holds only the part
    // of it the casters cover, on the same texels, so a few casters close together cost a small
    // map and draw the same shadows. Returns the light's view-projection onto the map.
    glm::mat4 begin(int resolution, const glm::vec3& lightDir, const glm::vec3& eye, const glm::vec3& forward,
                    float distance, const std::vector<CasterBox>& casters);
    // After the casters are drawn.
    void end();
    GLuint texture() const { return texture_; }

private:
    void allocate(int width, int height);

    GLuint texture_ = 0, framebuffer_ = 0;
    int width_ = 0, height_ = 0;
};

// The light's view (left-handed) of a square of `radius` round `centre`, moved in whole texels so
// that shadow edges do not crawl as the camera moves; x and y run across the square, from −radius
// to radius, z away from the light.
glm::mat4 fitLightView(const glm::vec3& lightDir, const glm::vec3& centre, float radius, int resolution);
// The orthographic projection of that view onto the texels `rect` of the square.
glm::mat4 lightProjection(float radius, int resolution, const ShadowRect& rect);

}  // namespace engine::render
