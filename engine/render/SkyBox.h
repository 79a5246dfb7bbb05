#pragma once
// The scene's sky: its smooth parts (gradient, glow, clouds) painted once into a cube map (again
// only when the look changes), then drawn behind everything with one texture read a pixel; the
// sharp parts are added at full screen detail: the sun or moon disc on a small square round it,
// the stars (a night sky's) per pixel. Needs a current GL context.
#include <memory>
#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/GlProgram.h"
#include "engine/render/SkyMaterial.h"

namespace engine::render {

class SkyBox {
public:
    SkyBox();
    ~SkyBox();
    SkyBox(const SkyBox&) = delete;
    SkyBox& operator=(const SkyBox&) = delete;

    // Draws `look` where the depth buffer is still clear, for a camera at `eye` with `viewProj`.
    void draw(const SkyLook& look, const glm::mat4& viewProj, const glm::vec3& eye, GLuint emptyVao);

private:
    void bake(const SkyLook& look, GLuint emptyVao);
    void drawSun(const SkyLook& look, const glm::mat4& viewProj, const glm::vec3& eye);

    static constexpr int kFaceSize = 256;  // texels a side of each face
    GlProgram bakeProgram_, drawProgram_;
    std::unique_ptr<GlProgram> starsProgram_, sunProgram_;  // made when first needed
    GLuint cube_ = 0, framebuffer_ = 0;
    SkyLook baked_{};
    bool hasBake_ = false;
};

}  // namespace engine::render
