#pragma once
// A simulated body. Its shape is made of the solid colliders on its object and on child objects
// that have no body of their own; its trigger colliders follow it without pushing anything.
//
// Forces and torques added between physics steps accumulate and act on the next step, then clear
// (see ForceMode for what each mode does to the velocity). Drag each step: v ← v / (1 + drag·h),
// likewise for the spin with the angular drag. The spin is capped at maxAngularVelocity.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodyRec;
struct Impl;
}

class RigidBody final : public Component {
    TILT_COMPONENT(RigidBody)
public:
    void fields(FieldVisitor& v) override;

    float mass() const { return mass_; }  // kilograms, > 0
    void setMass(float kg);
    float drag() const { return drag_; }  // per second, ≥ 0
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }  // per second, ≥ 0
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    // A kinematic body is held where its transform puts it: forces, gravity and contacts leave it be.
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool on);
    // Bits of Lock::*. Locked axes keep their position or stop turning.
    int constraints() const { return constraints_; }
    void setConstraints(int locks);
    // On: every rotation lock set and the spin stopped at once. Off: every rotation lock cleared.
    bool freezeRotation() const { return (constraints_ & Lock::Rotation) == Lock::Rotation; }
    void setFreezeRotation(bool on);
    float maxAngularVelocity() const { return maxAngularVelocity_; }  // rad/s, default 7
    void setMaxAngularVelocity(float radPerSecond);
    // On: from after the frame's fixed steps until the next step, the transform shows the pose
    // between the ends of the last two steps, as far along as the frame's time has run into the
    // next one, so the body moves evenly on screen at any frame rate. The simulation and
    // position() / rotation() keep the simulated pose; fixed updates see it in the transform too.
    // A jump (its transform or an ancestor's moved by a script, or setPosition / setRotation
    // outside a fixed step) is drawn at once; those setters inside a fixed step are drawn smoothly
    // with the step, which is how a kinematic body moves smoothly too.
    bool interpolate() const { return interpolate_; }
    void setInterpolate(bool on) { interpolate_ = on; }
    // Swept each step that it moves further than half its thickness: stopped where it would meet
    // a solid collider instead of passing through or sinking deep into it (for fast, small
    // bodies such as wheels). Off by default.
    bool continuousCollision() const { return continuousCollision_; }
    void setContinuousCollision(bool on);

    // World units per second; radians per second about each world axis.
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& w);

    void addForce(const glm::vec3& f, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& t, ForceMode mode = ForceMode::Force);  // world axes
    void addRelativeTorque(const glm::vec3& localTorque, ForceMode mode = ForceMode::Force);
    // A force at a world point: the force on the centre of mass plus the torque (p − c) × F.
    void addForceAtPosition(const glm::vec3& f, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);

    // Pose of the body's object, read from the simulation. Setting moves the body without
    // changing its velocity.
    glm::vec3 position() const;
    glm::quat rotation() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);

    // Centre of mass in world space; the object's origin plus the centre of its solid colliders
    // weighted by volume (or `centerOfMass` when automaticCenterOfMass is off).
    glm::vec3 worldCenterOfMass() const;
    // Principal moments about the centre of mass in the body's axes, kg·m². Zero components of
    // the field mean "from the colliders".
    glm::vec3 inertiaTensor() const;
    void setInertiaTensor(const glm::vec3& moments);
    // The world inverse inertia I⁻¹ = R·diag(1/I)·Rᵀ, used for every torque.
    glm::mat3 worldInverseInertia() const;

    physics_detail::BodyRec* rec() const { return rec_; }

protected:
    void onLive() override;
    void onDead() override;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Impl;
    void changed();  // mass properties or flags need pushing into the simulation
    void movedBySetter();  // a pose set inside a fixed step is drawn smoothly, not as a jump

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = Lock::None;
    float maxAngularVelocity_ = 7;
    bool interpolate_ = false;
    bool continuousCollision_ = false;
    bool automaticCenterOfMass_ = true;
    glm::vec3 centerOfMass_{0.0f};  // local, used when automaticCenterOfMass_ is off
    glm::vec3 inertia_{0.0f};       // zero components: from the colliders

    PhysicsWorld* world_ = nullptr;
    physics_detail::BodyRec* rec_ = nullptr;
};

}  // namespace engine
