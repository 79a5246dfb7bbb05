/*
 * Turns collider settings into Bullet shapes and keeps the physics world told of changes. A setter
 * stores its value, and where shape, placement or trigger flag is affected it calls changed(),
 * which passes the collider to the world's Impl if there is one. makeShape() and volume() both
 * take the object's world scale, so sizes stay stored in local units. The record rec_ links a
 * collider to its body and built shape; bounds() and attachedRigidbody() read it, and work the
 * answer out themselves while it cannot give one.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/Impl.h"

namespace engine {

using namespace physics_detail;

namespace {

float largest(const glm::vec3& s) { return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}); }

// A triangle mesh that owns its vertex and index arrays.
struct MeshData {
    std::vector<btScalar> vertices;
    // Both vectors must stay declared before array, whose initialiser takes their data pointers
    // and sizes; members are built in declaration order.
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
    MeshData(std::vector<btScalar> v, std::vector<int> i)
        : vertices(std::move(v)), indices(std::move(i)),
          array(static_cast<int>(indices.size() / 3), indices.data(), 3 * sizeof(int),
                static_cast<int>(vertices.size() / 3), vertices.data(), 3 * sizeof(btScalar)) {}
};

// MeshData comes first among the bases, so the arrays exist before Bullet builds its tree from
// them and are destroyed only after the shape.
struct OwnedMeshShape : private MeshData, public btBvhTriangleMeshShape {
    OwnedMeshShape(std::vector<btScalar> v, std::vector<int> i)
        : MeshData(std::move(v), std::move(i)), btBvhTriangleMeshShape(&array, true) {}
};

}  // namespace

void Collider::fields(FieldVisitor& v) {
    v.field("isTrigger", isTrigger_);
    v.field("center", center_);
    v.field("friction", friction_);
    v.field("bounciness", bounciness_);
    v.field("rollingFriction", rollingFriction_);
}

void Collider::onLive() {
    world_ = engine().system<PhysicsWorld>();
    if (world_) world_->impl().addCollider(*this);
}

void Collider::onDead() {
    // Clearing world_ afterwards makes later setter calls store their value only, until onLive()
    // finds the world again.
    if (world_) world_->impl().removeCollider(*this);
    world_ = nullptr;
}

void Collider::changed() {
    if (world_) world_->impl().colliderChanged(*this);
}

void Collider::refresh() { changed(); }

void Collider::setIsTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    changed();
}

void Collider::setCenter(const glm::vec3& c) {
    center_ = c;
    changed();
}

// These three store a limited value without calling changed(), as none of them goes into
// makeShape().
void Collider::setFriction(float f) { friction_ = std::clamp(f, 0.0f, 1.0f); }
void Collider::setBounciness(float b) { bounciness_ = std::clamp(b, 0.0f, 1.0f); }
void Collider::setRollingFriction(float lever) { rollingFriction_ = std::max(lever, 0.0f); }

RigidBody* Collider::attachedRigidbody() const {
    if (rec_ && rec_->body) return rec_->body->body;
    // A record that is not dirty and has no body belongs to a static collider.
    if (!rec_ || !rec_->dirty) return nullptr;
    // Not placed yet: the body it will join.
    for (Transform* t = &gameObject().transform(); t; t = t->parent())
        for (RigidBody* r : t->gameObject().getComponents<RigidBody>())
            if (r->rec()) return r;
    return nullptr;
}

// Asks the shape for its box at the current pose. The offset is scaled, then rotated: centre (1,
// 0, 0) at scale 2 lies 2 units along the object's turned x axis.
Bounds Collider::bounds() const {
    const Transform& t = transform();
    const glm::vec3 scale = t.lossyScale();
    const glm::quat q = t.rotation();
    const glm::vec3 p = t.position() + q * (center_ * scale);
    std::unique_ptr<btCollisionShape> temp;
    const btCollisionShape* shape = rec_ && rec_->shape ? rec_->shape.get() : nullptr;
    if (!shape) {
        // With no built shape yet, a temporary one is made, and temp frees it on return.
        temp.reset(makeShape(scale));
        shape = temp.get();
    }
    // makeShape() may give null, as for a mesh without triangles; the box then shrinks to the
    // point p.
    if (!shape) return {p, p};
    btVector3 lo, hi;
    shape->getAabb(btTransform(toBt(q), toBt(p)), lo, hi);
    return {toGlm(lo), toGlm(hi)};
}

// ---- box ----

void BoxCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v.field("size", size_);
}

void BoxCollider::setSize(const glm::vec3& s) {
    size_ = glm::max(s, glm::vec3(0.0f));
    changed();
}

btCollisionShape* BoxCollider::makeShape(const glm::vec3& scale) const {
    // Bullet takes half edges. abs() allows mirrored scales, and the floor keeps a flat box from
    // having zero thickness.
    const glm::vec3 half = glm::max(glm::abs(size_ * scale) * 0.5f, glm::vec3(1e-4f));
    auto* box = new btBoxShape(toBt(half));
    // Keep the rounding margin inside small boxes, so the box is the size asked for.
    const float margin = std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z}));
    // A smallest half edge of 0.02 gives a margin of 0.01; from 0.08 up it is the full 0.04.
    box->setMargin(margin);
    return box;
}

float BoxCollider::volume(const glm::vec3& scale) const {
    const glm::vec3 s = glm::abs(size_ * scale);
    return s.x * s.y * s.z;
}

// ---- sphere ----

void SphereCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v.field("radius", radius_);
}

void SphereCollider::setRadius(float r) {
    radius_ = std::max(r, 0.0f);
    changed();
}

btCollisionShape* SphereCollider::makeShape(const glm::vec3& scale) const {
    // A sphere cannot be stretched, so the largest axis counts: radius 0.5 at scale (1, -3, 2)
    // gives 1.5.
    return new btSphereShape(std::max(radius_ * largest(scale), 1e-4f));
}

float SphereCollider::volume(const glm::vec3& scale) const {
    const float r = radius_ * largest(scale);
    return 4.0f / 3.0f * glm::pi<float>() * r * r * r;
}

// ---- capsule and cylinder ----

void AxisShapeCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v.field("radius", radius_);
    v.field("height", height_);
    v.field("direction", direction_);
}

void AxisShapeCollider::setRadius(float r) {
    radius_ = std::max(r, 0.0f);
    changed();
}

void AxisShapeCollider::setHeight(float h) {
    height_ = std::max(h, 0.0f);
    changed();
}

void AxisShapeCollider::setDirection(int axis) {
    direction_ = std::clamp(axis, 0, 2);
    changed();
}

void AxisShapeCollider::scaled(const glm::vec3& scale, float& r, float& h) const {
    const int axis = std::clamp(direction_, 0, 2);
    const glm::vec3 s = glm::abs(scale);
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    r = std::max(radius_ * across, 1e-4f);
    h = std::max(height_ * s[axis], 1e-4f);
}

btCollisionShape* CapsuleCollider::makeShape(const glm::vec3& scale) const {
    float r, h;
    scaled(scale, r, h);
    // Bullet's capsule height leaves out the caps: h = 2 and r = 0.5 leave 1. When h is below 2r
    // this is 0, and the capsule is a sphere of diameter 2r, longer than h.
    const float middle = std::max(h - 2 * r, 0.0f);  // the straight part between the two caps
    switch (std::clamp(direction_, 0, 2)) {
    case 0: return new btCapsuleShapeX(r, middle);
    case 2: return new btCapsuleShapeZ(r, middle);
    default: return new btCapsuleShape(r, middle);
    }
}

float CapsuleCollider::volume(const glm::vec3& scale) const {
    float r, h;
    scaled(scale, r, h);
    const float middle = std::max(h - 2 * r, 0.0f);
    // A cylinder of length middle plus the two caps, which together make one sphere.
    return glm::pi<float>() * r * r * (middle + 4.0f / 3.0f * r);
}

btCollisionShape* CylinderCollider::makeShape(const glm::vec3& scale) const {
    float r, h;
    scaled(scale, r, h);
    btCollisionShape* shape = nullptr;
    // Half extents again, with h / 2 in the slot of the chosen axis.
    switch (std::clamp(direction_, 0, 2)) {
    case 0: shape = new btCylinderShapeX(btVector3(h / 2, r, r)); break;
    case 2: shape = new btCylinderShapeZ(btVector3(r, r, h / 2)); break;
    default: shape = new btCylinderShape(btVector3(r, h / 2, r)); break;
    }
    shape->setMargin(std::min(0.04f, 0.5f * std::min(r, h / 2)));
    return shape;
}

float CylinderCollider::volume(const glm::vec3& scale) const {
    float r, h;
    scaled(scale, r, h);
    return glm::pi<float>() * r * r * h;
}

// ---- mesh ----

void MeshCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v.field("vertices", vertices_);
    v.field("triangles", triangles_);
}

void MeshCollider::setMesh(std::vector<glm::vec3> vertices, std::vector<unsigned> triangles) {
    vertices_.clear();
    for (const glm::vec3& p : vertices) vertices_.insert(vertices_.end(), {p.x, p.y, p.z});
    // Indices are kept as floats, which hold whole numbers exactly up to 16,777,216.
    triangles_.assign(triangles.begin(), triangles.end());
    changed();
}

btCollisionShape* MeshCollider::makeShape(const glm::vec3& scale) const {
    const std::size_t count = vertices_.size() / 3;
    std::vector<int> indices;
    // One or two indices left over at the end are ignored.
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        const float a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // NaN fails the first comparison, so the casts below only see whole numbers within the
        // vertex count.
        auto valid = [&](float v) { return v >= 0 && v < static_cast<float>(count) && v == std::floor(v); };
        if (!valid(a) || !valid(b) || !valid(c)) continue;  // a bad index drops that triangle
        indices.insert(indices.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
    }
    if (indices.empty()) {
        engine().log.line("MeshCollider on " + gameObject().name() + " has no triangles");
        return nullptr;
    }
    std::vector<btScalar> scaled(count * 3);
    // Scale is baked into the copied vertices, i % 3 choosing the axis, so a new scale needs a new
    // shape.
    for (std::size_t i = 0; i < count * 3; ++i) scaled[i] = vertices_[i] * scale[static_cast<int>(i % 3)];
    return new OwnedMeshShape(std::move(scaled), std::move(indices));
}

// Zero gives a mesh no share when mass is spread by volume.
float MeshCollider::volume(const glm::vec3&) const { return 0; }

}  // namespace engine
