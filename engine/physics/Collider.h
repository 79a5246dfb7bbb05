#pragma once
// Collision shapes. A collider joins the nearest body on its object or above it; without one it
// is a static part of the world. A trigger collider is a volume that reports what enters and
// leaves it and never pushes anything.
//
// Sizes are in the collider object's local units and follow its scale. Changing a shape, the
// trigger flag or the enabled flag takes effect on the next physics step or query. A static
// collider reads its object's pose when it goes live; after moving one by hand call refresh().
#include <cstdint>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

class btCollisionShape;

namespace engine {

class PhysicsWorld;
class RigidBody;
namespace physics_detail {
struct ColliderRec;
struct Impl;
}

class Collider : public Component {
public:
    void fields(FieldVisitor& v) override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool on);
    // Offset of the shape's centre from the object's origin, local units.
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& c);
    // Friction coefficient (0..1, the two sides averaged) and bounciness (0..1, the larger wins).
    float friction() const { return friction_; }
    void setFriction(float f);
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);
    // Rolling resistance (world units, ≥ 0, the two sides added): a collider rolling on another
    // under a load N is held back by a torque of N times this, and stays at rest on a slope whose
    // grade is below this over its radius. 0: rolls freely.
    float rollingFriction() const { return rollingFriction_; }
    void setRollingFriction(float lever);

    // The body this collider moves with, or null for a static collider.
    RigidBody* attachedRigidbody() const;
    // World-space box around the shape at the object's current pose.
    Bounds bounds() const;
    // Re-reads the object's pose, layer and shape (after moving a static collider by hand).
    void refresh();

    // Builds the collision shape for an object of world scale `scale`; the caller owns it.
    virtual btCollisionShape* makeShape(const glm::vec3& scale) const = 0;
    // Volume for spreading the body's mass, at world scale `scale`.
    virtual float volume(const glm::vec3& scale) const = 0;

    physics_detail::ColliderRec* rec() const { return rec_; }

protected:
    void onLive() override;
    void onDead() override;
    void changed();

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Impl;
    bool isTrigger_ = false;
    glm::vec3 center_{0.0f};
    float friction_ = 0.6f;
    float bounciness_ = 0;
    float rollingFriction_ = 0;
    PhysicsWorld* world_ = nullptr;
    physics_detail::ColliderRec* rec_ = nullptr;
    std::uint64_t serial_ = 0;  // creation order, given when first live
};

class BoxCollider : public Collider {
    TILT_COMPONENT(BoxCollider)
public:
    void fields(FieldVisitor& v) override;
    const glm::vec3& size() const { return size_; }  // full edge lengths, local units
    void setSize(const glm::vec3& s);
    btCollisionShape* makeShape(const glm::vec3& scale) const override;
    float volume(const glm::vec3& scale) const override;

private:
    glm::vec3 size_{1.0f};
};

class SphereCollider : public Collider {
    TILT_COMPONENT(SphereCollider)
public:
    void fields(FieldVisitor& v) override;
    float radius() const { return radius_; }  // local units; scaled by the largest axis scale
    void setRadius(float r);
    btCollisionShape* makeShape(const glm::vec3& scale) const override;
    float volume(const glm::vec3& scale) const override;

private:
    float radius_ = 0.5f;
};

// A capsule or cylinder along one local axis (0 = x, 1 = y, 2 = z); height is end to end.
class AxisShapeCollider : public Collider {
public:
    void fields(FieldVisitor& v) override;
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }
    void setDirection(int axis);

protected:
    // Radius and height at world scale.
    void scaled(const glm::vec3& scale, float& r, float& h) const;
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

class CapsuleCollider : public AxisShapeCollider {
    TILT_COMPONENT(CapsuleCollider)
public:
    btCollisionShape* makeShape(const glm::vec3& scale) const override;
    float volume(const glm::vec3& scale) const override;
};

class CylinderCollider : public AxisShapeCollider {
    TILT_COMPONENT(CylinderCollider)
public:
    btCollisionShape* makeShape(const glm::vec3& scale) const override;
    float volume(const glm::vec3& scale) const override;
};

// A fixed triangle mesh for static scenery (track surfaces). On a body it takes no part.
class MeshCollider : public Collider {
    TILT_COMPONENT(MeshCollider)
public:
    void fields(FieldVisitor& v) override;
    // Vertex positions (x, y, z, x, y, z, ...) in local units and triangles as vertex indices.
    void setMesh(std::vector<glm::vec3> vertices, std::vector<unsigned> triangles);
    const std::vector<float>& vertices() const { return vertices_; }
    const std::vector<float>& triangles() const { return triangles_; }
    btCollisionShape* makeShape(const glm::vec3& scale) const override;
    float volume(const glm::vec3& scale) const override;

private:
    std::vector<float> vertices_;
    std::vector<float> triangles_;  // whole numbers, three per triangle
};

}  // namespace engine
