// Particle emitters: play, stop, emit n, is playing, and the spray they make over time.
#include <gtest/gtest.h>

#include "engine/render/ParticleEmitter.h"
#include "tests/render/RenderTestWorld.h"

namespace engine::render {
namespace {

// Drives particle emitters through a headless engine and checks which particles are alive
// afterwards. The shared helper fixes the rate at 30 a second and the lifetime at 1 second without
// jitter, so expected counts follow from simulated time alone. Each test then sets what it needs
// on the live emitter and alternates between running frames and reading the particle list.
class Particles : public RenderTestWorld {
protected:
    ParticleEmitter& makeEmitter(bool playOnAwake) {
        GameObject& o = engine.world.create("Exhaust");
        o.transform().setPosition({5, 1, 0});
        // Configured before it is attached, as a scene file would, since it may go live at once.
        auto e = std::make_shared<ParticleEmitter>();
        e->playOnAwake = playOnAwake;
        e->rate = 30;
        e->lifetime = 1;
        e->lifetimeJitter = 0;
        o.attach(e);
        engine.frame(1.0f / 60);  // the object joins the world
        return *e;
    }
};

TEST_F(Particles, PlayOnAwakeSpraysAtItsRate) {
    ParticleEmitter& e = makeEmitter(true);
    EXPECT_TRUE(e.isPlaying());
    run(0.5f);
    // 30 a second for 0.5 s gives 15, and none has yet reached its 1 s lifetime; the margin
    // absorbs the helper's own frame and rounding to whole frames.
    EXPECT_NEAR(static_cast<float>(e.particles().size()), 15.0f, 1.5f);
}

TEST_F(Particles, EmitCountWorksWhileStoppedAndRespectsTheCap) {
    ParticleEmitter& e = makeEmitter(false);
    EXPECT_FALSE(e.isPlaying());
    e.emit(1);
    EXPECT_EQ(e.particles().size(), 1u);
    e.maxParticles = 10;
    e.emit(50);
    EXPECT_EQ(e.particles().size(), 10u);
    run(1.1f);
    EXPECT_TRUE(e.particles().empty()) << "particles die at the end of their lifetime";
}

TEST_F(Particles, StopEndsEmissionAndPlayRestartsIt) {
    ParticleEmitter& e = makeEmitter(true);
    run(0.5f);
    e.stop();
    EXPECT_FALSE(e.isPlaying());
    const std::size_t before = e.particles().size();
    run(0.2f);
    EXPECT_LE(e.particles().size(), before);
    // With the 0.2 s above, 1.2 s have passed since the stop, so even the youngest particle has
    // outlived its 1 s.
    run(1.0f);
    EXPECT_TRUE(e.particles().empty());
    e.play();
    run(0.2f);
    EXPECT_GT(e.particles().size(), 0u);
}

TEST_F(Particles, AOneShotStopsAfterItsDuration) {
    ParticleEmitter& e = makeEmitter(false);
    e.looping = false;
    e.duration = 0.25f;
    e.play();
    run(0.5f);
    EXPECT_FALSE(e.isPlaying());
    EXPECT_NEAR(static_cast<float>(e.particles().size()), 30 * 0.25f, 1.5f);
}

TEST_F(Particles, SwitchingTheObjectOffStopsAndClears) {
    ParticleEmitter& e = makeEmitter(true);
    run(0.3f);
    // No frame runs before the checks, so the stop and the clearing have to happen within this
    // call.
    e.gameObject().setActive(false);
    EXPECT_FALSE(e.isPlaying());
    EXPECT_TRUE(e.particles().empty());
}

TEST_F(Particles, SprayLeavesUpwardFromTheEmitterAndFallsUnderGravity) {
    ParticleEmitter& e = makeEmitter(false);
    e.spread = 0;
    e.radius = 0;
    e.speed = 4;
    e.drag = 0;
    e.gravity = {0, -10, 0};
    e.emit(1);
    EXPECT_EQ(e.particles()[0].position, glm::vec3(5, 1, 0));
    run(0.2f);
    EXPECT_GT(e.particles()[0].position.y, 1.0f);
    EXPECT_NEAR(e.particles()[0].position.x, 5.0f, 1e-4f);
    // At 0.8 s in total the velocity is about 4 - 10 × 0.8 = -4, past the turn at 0.4 s. The
    // particle must still be younger than 1 s here, or index 0 would not exist.
    run(0.6f);
    EXPECT_LT(e.particles()[0].velocity.y, 0.0f) << "gravity has turned it round";
}

TEST_F(Particles, TheSameSeedSpraysTheSameWay) {
    ParticleEmitter& a = makeEmitter(false);
    ParticleEmitter& b = makeEmitter(false);
    a.emit(5);
    b.emit(5);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(a.particles()[i].velocity, b.particles()[i].velocity);
}

TEST_F(Particles, ColourAndSizeBlendOverTheLifetime) {
    ParticleEmitter& e = makeEmitter(false);
    e.startSize = 1;
    e.endSize = 3;
    e.startColor = {1, 0, 0, 1};
    e.endColor = {0, 0, 1, 0};
    // 0.5 against 1 is half the lifetime, so size is 1 + (3 - 1) × 0.5 = 2, and alpha fades like
    // the other channels.
    const Particle halfway{{0, 0, 0}, {0, 0, 0}, 0.5f, 1};
    EXPECT_FLOAT_EQ(e.sizeOf(halfway), 2);
    EXPECT_EQ(e.colorOf(halfway), glm::vec4(0.5f, 0, 0.5f, 0.5f));
}

}  // namespace
}  // namespace engine::render
