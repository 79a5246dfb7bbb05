#pragma once
// The scene's sky: its smooth parts (gradient, glow, clouds) painted once into a cube map (again
// only when the look changes), then drawn behind everything with one texture read a pixel; the
// sharp parts (the sun or moon disc, the stars) are added at full screen detail. Needs a current
// GL context.
#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>

#include "engine/render/GlProgram.h"
#include "engine/render/SkyMaterial.h"

namespace engine::render {

class SkyBox {
public:
    SkyBox();
    ~SkyBox();
    SkyBox(const SkyBox&) = delete;
    SkyBox& operator=(const SkyBox&) = delete;

    // Draws `look` where the depth buffer is still clear, for a camera with `viewProj`.
    void draw(const SkyLook& look, const glm::mat4& viewProj, GLuint emptyVao);

private:
    void bake(const SkyLook& look, GLuint emptyVao);

    static constexpr int kFaceSize = 256;  // texels a side of each face
    GlProgram bakeProgram_, drawProgram_;
    GLuint cube_ = 0, framebuffer_ = 0;
    SkyLook baked_{};
    bool hasBake_ = false;
};

}  // namespace engine::render
