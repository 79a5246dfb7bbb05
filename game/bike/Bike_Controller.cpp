/*
 * Drives a simple bike from the keyboard with forces and torques, and prints its state through the
 * GUI. Each update() pushes the bodies first, then works out whether the bike is grounded and how
 * fast it goes, so drive() acts on the onGround left by the frame before. That flag is written
 * twice a frame: isGrounded() gives a first answer, which senseGround() replaces when it finds
 * something below a wheel. Missing parts are reported by exceptions that update() swallows.
 */
#include "game/bike/Bike_Controller.h"

#include <string>
#include <stdexcept>
#include <glm/geometric.hpp>

#include "engine/core/CharConv.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/GuiEvent.h"

namespace game {

namespace {

constexpr glm::vec3 kDown{0, -1, 0};
constexpr float kGroundSearch = 100;  // world units below each wheel

// An unset wheel and a wheel without a RigidBody end in the same exception; `field` only names the
// culprit in its text.
engine::RigidBody& bodyOf(const engine::Ref<engine::GameObject>& wheel, const char* field) {
    engine::RigidBody* b = wheel ? wheel->getComponent<engine::RigidBody>() : nullptr;
    if (!b) throw std::runtime_error(std::string("Bike_Controller: `") + field + "` must be a wheel object with a RigidBody");
    return *b;
}

std::string vectorText(const glm::vec3& v) {
    std::string text = "(";
    for (int i = 0; i < 3; ++i) text.append(i ? ", " : "").append(engine::fixedText(static_cast<double>(v[i]), 2));
    return text + ")";
}

}  // namespace

void Bike_Controller::fields(engine::FieldVisitor& v) {
    v.field("bikesRigidbody", bikesRigidbody);
    v.field("frontWheel", frontWheel);
    v.field("rearWheel", rearWheel);
    v.field("onGround", onGround);
    v.field("speed", speed);
    v.field("horsePower", horsePower);
    v.field("rotationWeightFactor", rotationWeightFactor);
    v.field("speedLimit", speedLimit);
}

void Bike_Controller::update() {
    // A test bike with a part missing just stands still for the frame.
    try {
        drive(engine().time.deltaTime);
        onGround = isGrounded();
        // The vertical part is masked out, so a velocity of (3, 4, 0) counts as speed 3 and
        // falling adds nothing.
        currentSpeed_ = glm::length(glm::vec3(bodyOf(rearWheel, "rearWheel").velocity() * glm::vec3(1, 0, 1)));
        senseGround();
    } catch (...) {
    }
}

// All three bodies are looked up before the first push, so a missing one throws with no force
// applied. Without an Input system the method just returns, and the rest of update() still runs.
void Bike_Controller::drive(float t) {
    const auto* input = engine().system<engine::input::Input>();
    if (!input) return;
    if (!bikesRigidbody) throw std::runtime_error("Bike_Controller: `bikesRigidbody` is not set");
    engine::RigidBody& frame = *bikesRigidbody;
    engine::RigidBody& front = bodyOf(frontWheel, "frontWheel");
    engine::RigidBody& rear = bodyOf(rearWheel, "rearWheel");

    if (input->key("Space")) frame.addForce({0, 100, 0});
    if (input->key("Up")) rear.addTorque({0, 0, -horsePower * t}, engine::ForceMode::Impulse);
    // Up turns only the rear wheel, about the world's z axis; Down turns both wheels the opposite
    // way, about their own axes.
    if (input->key("Down")) {
        front.addRelativeTorque({0, 0, horsePower * t}, engine::ForceMode::Impulse);
        rear.addRelativeTorque({0, 0, horsePower * t}, engine::ForceMode::Impulse);
    }
    const glm::vec3 frontAt = frontWheel->transform().position();
    const glm::vec3 rearAt = rearWheel->transform().position();
    const float z = transform().position().z;
    // Left wins over Right. On the ground the torque is double that in the air (0.4 against 0.2
    // times rotationWeightFactor at t = 0.02) and comes with an upward push, at the front wheel's
    // x for Left and the rear's for Right.
    if (input->key("Left")) {
        if (onGround) {
            frame.addTorque({0, 0, rotationWeightFactor * 20 * t});
            frame.addForceAtPosition({0, 30, 0}, {frontAt.x, rearAt.y - 0.5f, z});
        } else {
            frame.addTorque({0, 0, rotationWeightFactor * 10 * t});
        }
    } else if (input->key("Right")) {
        if (onGround) {
            frame.addTorque({0, 0, -rotationWeightFactor * 20 * t});
            frame.addForceAtPosition({0, 30, 0}, {rearAt.x, rearAt.y - 0.5f, z});
        } else {
            frame.addTorque({0, 0, -rotationWeightFactor * 10 * t});
        }
    }
}

void Bike_Controller::senseGround() {
    auto& physics = engine::PhysicsWorld::of(engine());
    engine::RaycastHit hit;
    // The front wheel's ray is cast only when the rear's finds nothing. If both miss, onGround
    // keeps the answer of isGrounded().
    if (!physics.raycast(rearWheel->transform().position(), kDown, hit, kGroundSearch) &&
        !physics.raycast(frontWheel->transform().position(), kDown, hit, kGroundSearch))
        return;
    const engine::GameObject& ground = hit.collider->gameObject();
    onGround = ground.compareTag("Ground") || ground.name() == "Floor";
}

bool Bike_Controller::isGrounded() const {
    const auto* wheelCollider = rearWheel ? rearWheel->getComponent<engine::Collider>() : nullptr;
    if (!wheelCollider) throw std::runtime_error("Bike_Controller: `rearWheel` needs a collider");
    engine::RaycastHit hit;
    return engine::PhysicsWorld::of(engine()).raycast(transform().position(), kDown, hit,
                                                      wheelCollider->bounds().extents().y + 0.1f);
}

// Runs outside update()'s catch, so it checks bikesRigidbody itself and shows a zero velocity when
// there is none.
void Bike_Controller::onGUI(engine::GuiEvent& event) {
    const glm::vec3 velocity = bikesRigidbody ? bikesRigidbody->velocity() : glm::vec3(0);
    event.label({20, 10, 300, 100}, "Velocity: " + vectorText(velocity));
    event.label({20, 25, 300, 100}, "Speed: " + engine::generalText(currentSpeed_));
    event.label({20, 40, 300, 100}, std::string("On Ground: ") + (onGround ? "True" : "False"));
}

}  // namespace game
