#pragma once
// A particle emitter: sprays soft round billboards from its object's position along its up (+y)
// axis. Particles live in world space, so they stay behind when the emitter moves on.
#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace engine::render {

struct Particle {
    glm::vec3 position;  // world units
    glm::vec3 velocity;  // world units per second
    float age;           // seconds since it was emitted
    float lifetime;      // seconds it lives
};

class ParticleEmitter final : public Component {
    TILT_COMPONENT(ParticleEmitter)
public:
    bool playOnAwake = true;        // starts playing when it goes live
    bool looping = true;            // false: stops emitting after `duration`
    float duration = 5;             // seconds of emission per play when not looping
    float rate = 20;                // particles per second while playing, 0..10000
    int maxParticles = 500;         // alive at once, 1..100000
    float lifetime = 1.5f;          // seconds, > 0
    float lifetimeJitter = 0.3f;    // fraction of the lifetime varied at random, 0..1
    float speed = 2;                // world units per second at emission
    float spread = 25;              // half-angle of the emission cone, degrees 0..180
    float radius = 0.1f;            // particles start anywhere within this distance, world units
    glm::vec3 gravity{0, 0, 0};     // world units per second², world axes
    float drag = 0.5f;              // velocity loss per second, 0..10
    float startSize = 0.3f;         // world units across
    float endSize = 0.9f;
    glm::vec4 startColor{1, 1, 1, 0.8f};  // RGBA 0..1 as seen on screen
    glm::vec4 endColor{1, 1, 1, 0};
    bool additive = false;          // glowing sparks instead of smoke
    int seed = 1;                   // the same seed sprays the same way every run

    void fields(FieldVisitor& v) override;

    void play();                    // starts (or restarts) emitting
    void stop();                    // stops emitting; live particles fade out
    void emit(int count);           // emits `count` particles at once, playing or not
    bool isPlaying() const { return playing_; }

    // Advances by `dt` seconds of game time; the render system calls it once a frame.
    void simulate(float dt);
    const std::vector<Particle>& particles() const { return particles_; }
    // Colour and size of a particle at its age.
    glm::vec4 colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;

protected:
    void onLive() override;
    void onDead() override;

private:
    float random01();
    void spawn();

    std::vector<Particle> particles_;
    bool playing_ = false;
    float playedFor_ = 0;
    float emitDebt_ = 0;
    std::uint32_t rng_ = 1;
};

}  // namespace engine::render
