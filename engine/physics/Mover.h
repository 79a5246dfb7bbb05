#pragma once
// A moving platform: carries the rigid body on its object to and fro between where it starts and
// `offset` from there, `period` seconds there and back, slowing into each end (a cosine). Every
// physics step it sets the body's velocity to reach the next point of the way, so the body really
// moves: what rides on it is carried by friction, and what stands in its way is pushed. Give the
// body no gravity and lock its turning; a heavy one hardly feels what lands on it.
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace engine {

class RigidBody;

class Mover final : public Behaviour {
    TILT_COMPONENT(Mover)
public:
    glm::vec3 offset{0.0f};  // world units from the start to the far end
    float period = 4;        // seconds for the way there and back, > 0
    float phase = 0;         // 0..1: how far into the round trip it starts (0.5: at the far end)

    void fields(FieldVisitor& v) override {
        v.field("offset", offset);
        v.field("period", period);
        v.field("phase", phase);
    }
    void start() override;
    void fixedUpdate() override;

    // Where the way puts the body `seconds` after the start, relative to its start point.
    glm::vec3 along(float seconds) const;

private:
    RigidBody* body_ = nullptr;
    glm::vec3 origin_{0.0f};  // the start point: the body's position at phase 0
    float elapsed_ = 0;
};

}  // namespace engine
