#include "engine/render/ParticleBatch.h"

#include <algorithm>
#include <cstddef>
#include <glm/geometric.hpp>
#include <numeric>

#include "engine/render/Color.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Shaders.h"

namespace engine::render {

ParticleBatch::ParticleBatch() {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    using namespace shaders;
    glEnableVertexAttribArray(kParticle);
    glVertexAttribPointer(kParticle, 4, GL_FLOAT, GL_FALSE, sizeof(Quad),
                          reinterpret_cast<const void*>(offsetof(Quad, positionSize)));
    glVertexAttribDivisor(kParticle, 1);
    glEnableVertexAttribArray(kParticleColor);
    glVertexAttribPointer(kParticleColor, 4, GL_FLOAT, GL_FALSE, sizeof(Quad),
                          reinterpret_cast<const void*>(offsetof(Quad, color)));
    glVertexAttribDivisor(kParticleColor, 1);
    glBindVertexArray(0);
}

ParticleBatch::~ParticleBatch() {
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vao_);
}

void ParticleBatch::upload(const std::vector<Quad>& quads) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const auto bytes = static_cast<GLsizeiptr>(quads.size() * sizeof(Quad));
    if (quads.size() > capacity_) {
        glBufferData(GL_ARRAY_BUFFER, bytes, quads.data(), GL_STREAM_DRAW);
        capacity_ = quads.size();
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, quads.data());
    }
}

void ParticleBatch::draw(const std::vector<const ParticleEmitter*>& emitters, const glm::vec3& eye,
                         const glm::vec3& forward, GLint tintLocation, const glm::vec3& smokeLight) {
    blended_.clear();
    added_.clear();
    for (const ParticleEmitter* e : emitters)
        for (const Particle& p : e->particles())
            (e->additive ? added_ : blended_).push_back({glm::vec4(p.position, e->sizeOf(p)), toLinear(e->colorOf(p))});
    // The driver builds what a way of blending needs the first time it draws with it, several
    // milliseconds: at the first puff of exhaust or the first sparks the frame would stutter. A
    // kind the scene's emitters make that has not been drawn yet is drawn at once, as a clear
    // quad of no size that leaves no pixel.
    for (const ParticleEmitter* e : emitters) {
        auto& quads = e->additive ? added_ : blended_;
        if (!(e->additive ? addedDrawn_ : blendedDrawn_) && quads.empty()) quads.push_back({glm::vec4(eye, 0), glm::vec4(0)});
    }
    if (blended_.empty() && added_.empty()) return;

    // Far to near, so nearer smoke covers farther smoke.
    depth_.resize(blended_.size());
    for (std::size_t i = 0; i < blended_.size(); ++i) depth_[i] = glm::dot(glm::vec3(blended_[i].positionSize) - eye, forward);
    std::vector<std::size_t> order(blended_.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return depth_[a] > depth_[b]; });
    std::vector<Quad> sorted;
    sorted.reserve(order.size());
    for (std::size_t i : order) sorted.push_back(blended_[i]);

    glBindVertexArray(vao_);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (!sorted.empty()) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUniform3f(tintLocation, smokeLight.r, smokeLight.g, smokeLight.b);
        upload(sorted);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(sorted.size()));
        blendedDrawn_ = true;
    }
    if (!added_.empty()) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glUniform3f(tintLocation, 1, 1, 1);
        upload(added_);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(added_.size()));
        addedDrawn_ = true;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace engine::render
