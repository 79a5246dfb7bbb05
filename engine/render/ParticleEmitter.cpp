/*
 * Keeps a list of live particles and advances it by explicit time steps. Each simulate call moves
 * and ages the particles, drops the expired ones, then turns rate and time into a whole number of
 * spawns while playing. Every random draw comes from one generator state that is reseeded on going
 * live, so the same calls with the same settings repeat the same spray.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/Transform.h"

namespace engine::render {

void ParticleEmitter::fields(FieldVisitor& v) {
    v.field("playOnAwake", playOnAwake);
    v.field("looping", looping);
    v.field("duration", duration);
    v.field("rate", rate);
    v.field("maxParticles", maxParticles);
    v.field("lifetime", lifetime);
    v.field("lifetimeJitter", lifetimeJitter);
    v.field("speed", speed);
    v.field("spread", spread);
    v.field("radius", radius);
    v.field("gravity", gravity);
    v.field("drag", drag);
    v.field("startSize", startSize);
    v.field("endSize", endSize);
    v.field("startColor", startColor);
    v.field("endColor", endColor);
    v.field("additive", additive);
    v.field("seed", seed);
}

void ParticleEmitter::onLive() {
    // The final OR keeps the state non-zero, since xorshift would stay at 0 for good; seed 0
    // starts from 1.
    rng_ = static_cast<std::uint32_t>(seed) * 2654435761u | 1u;
    if (playOnAwake) play();
}

void ParticleEmitter::onDead() {
    playing_ = false;
    particles_.clear();
}

// Restarts the emission clock and drops any fraction owed, but leaves live particles and the
// random sequence as they are.
void ParticleEmitter::play() {
    playing_ = true;
    playedFor_ = 0;
    emitDebt_ = 0;
}

void ParticleEmitter::stop() { playing_ = false; }

void ParticleEmitter::emit(int count) {
    for (int i = 0; i < count; ++i) spawn();
}

float ParticleEmitter::random01() {
    // xorshift32: cheap, and the same sequence on every machine.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result can reach 0 but stays below 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleEmitter::spawn() {
    // At the cap a spawn is dropped, not queued; a cap below 1 counts as 1.
    if (static_cast<int>(particles_.size()) >= std::max(1, maxParticles)) return;
    const Transform& t = transform();
    // A direction inside the cone round local up, evenly over the cap's area.
    const float half = glm::radians(std::clamp(spread, 0.0f, 180.0f));
    // Drawing the cosine evenly, not the angle, avoids crowding at the axis. A spread of 0 gives
    // 1, straight up; 180 covers the whole sphere.
    const float cosTheta = 1 - random01() * (1 - std::cos(half));
    const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    const float phi = 2 * glm::pi<float>() * random01();
    const glm::vec3 local(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
    const glm::vec3 dir = t.transformDirection(local);
    const glm::vec3 offset =
        glm::vec3(random01() - 0.5f, random01() - 0.5f, random01() - 0.5f) * 2.0f * std::max(0.0f, radius);
    const float jitter = std::clamp(lifetimeJitter, 0.0f, 1.0f);
    // Jitter only shortens: 1.5 s with 0.3 gives 1.05 to 1.5 s. The floor keeps the age division
    // in colorOf and sizeOf away from zero.
    const float life = std::max(0.01f, lifetime * (1 - jitter * random01()));
    particles_.push_back({t.position() + offset, dir * speed, 0, life});
}

void ParticleEmitter::simulate(float dt) {
    if (dt <= 0) return;
    // Dividing keeps the factor above 0 and at most 1, so a long step with strong drag cannot
    // reverse the velocity.
    const float damping = 1 / (1 + std::max(0.0f, drag) * dt);
    for (Particle& p : particles_) {
        p.velocity = (p.velocity + gravity * dt) * damping;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    // Expired particles go before emission, which frees their room under the cap.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_) return;
    float span = dt;
    if (!looping) {
        // The last step counts only the time left: with duration 5, 4.9 played and dt 0.2, it
        // emits for 0.1 s.
        span = std::min(dt, std::max(0.0f, duration - playedFor_));
        playedFor_ += dt;
        if (playedFor_ >= duration) playing_ = false;
    }
    // The fraction carries over between frames: rate 20 at 0.016 s adds 0.32, so the fourth frame
    // reaches 1.28, emits one and keeps 0.28.
    emitDebt_ += std::max(0.0f, rate) * span;
    const int due = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(due);
    emit(due);
}

glm::vec4 ParticleEmitter::colorOf(const Particle& p) const {
    const float k = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startColor + (endColor - startColor) * k;
}

float ParticleEmitter::sizeOf(const Particle& p) const {
    const float k = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startSize + (endSize - startSize) * k;
}

}  // namespace engine::render
