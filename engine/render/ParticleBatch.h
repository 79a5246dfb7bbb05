#pragma once
// Every live particle of the frame as camera-facing quads: smoke sorted far to near and blended,
// sparks added on top. Needs a current GL context.
#include "engine/platform/Gl.h"
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace engine::render {

class ParticleEmitter;

class ParticleBatch {
public:
    ParticleBatch();
    ~ParticleBatch();
    ParticleBatch(const ParticleBatch&) = delete;
    ParticleBatch& operator=(const ParticleBatch&) = delete;

    // Draws with the particle program already in use and its camera uniforms set. Smoke takes the
    // scene's light (`smokeLight`, linear RGB, through the uniform at `tintLocation`); sparks glow
    // by themselves.
    void draw(const std::vector<const ParticleEmitter*>& emitters, const glm::vec3& eye, const glm::vec3& forward,
              GLint tintLocation, const glm::vec3& smokeLight);

private:
    struct Quad {
        glm::vec4 positionSize;  // world position, size across in world units
        glm::vec4 color;         // linear RGBA
    };
    void upload(const std::vector<Quad>& quads);

    GLuint vao_ = 0, buffer_ = 0;
    std::size_t capacity_ = 0;
    bool blendedDrawn_ = false, addedDrawn_ = false;  // each way of blending drawn with once
    std::vector<Quad> blended_, added_;
    std::vector<float> depth_;
};

}  // namespace engine::render
