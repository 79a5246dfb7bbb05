#pragma once
// A world with physics for tests: objects with bodies and colliders made in one line, frames run
// one physics step each, and a behaviour that writes down every contact event it hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace tiltline_test {

inline std::vector<std::string>& heard() {
    static std::vector<std::string> log;
    return log;
}

// Notes "<label> <event> <other object's name>" for every contact event.
class Listener : public engine::Behaviour {
    TILT_COMPONENT(Listener)
public:
    Listener() = default;
    explicit Listener(std::string l) : label(std::move(l)) {}
    std::string label = "listener";
    int stays = 0;
    void note(const char* what, engine::Collider& other) {
        heard().push_back(label + " " + what + " " + other.gameObject().name());
    }
    void onTriggerEnter(engine::Collider& other) override { note("triggerEnter", other); }
    void onTriggerExit(engine::Collider& other) override { note("triggerExit", other); }
    void onCollisionEnter(const engine::Collision& c) override { note("collisionEnter", *c.collider); }
    void onCollisionStay(const engine::Collision&) override { ++stays; }
    void onCollisionExit(const engine::Collision& c) override { note("collisionExit", *c.collider); }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        heard().clear();
        engine.time.fixedDeltaTime = h;
    }

    // Runs `frames` frames of one physics step each.
    void run(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.frame(h);
    }

    engine::GameObject& object(const std::string& name, const glm::vec3& at, engine::GameObject* parent = nullptr) {
        engine::GameObject& o = engine.world.create(name, parent);
        if (parent) o.transform().setLocalPosition(at);
        else o.transform().setPosition(at);
        return o;
    }

    engine::BoxCollider& box(engine::GameObject& o, const glm::vec3& size, bool trigger = false) {
        auto& b = o.addComponent<engine::BoxCollider>();
        b.setSize(size);
        b.setIsTrigger(trigger);
        return b;
    }

    engine::RigidBody& body(engine::GameObject& o, float mass = 1) {
        auto& r = o.addComponent<engine::RigidBody>();
        r.setMass(mass);
        r.setAngularDrag(0);
        return r;
    }

    // A static floor whose top is at y = top.
    engine::GameObject& floor(float top = 0, const std::string& name = "Floor") {
        engine::GameObject& f = object(name, {0, top - 0.5f, 0});
        box(f, {40, 1, 40});
        return f;
    }

    std::size_t count(const std::string& line) const {
        return static_cast<std::size_t>(std::count(heard().begin(), heard().end(), line));
    }

    const float h = 0.02f;
    engine::Engine engine;
    engine::PhysicsWorld physics{engine};
};

}  // namespace tiltline_test
