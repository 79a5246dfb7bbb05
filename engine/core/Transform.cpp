/*
 * Stores each node's pose relative to its parent and works out world poses on demand by walking up
 * the parent chain; nothing is cached. World setters go the other way, turning the wanted pose
 * into a local one through the inverse of the parent. Changes of pose or parent end in touched(),
 * whose counter feeds localVersion and worldVersion, so a new setter must call it too.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {

void Transform::setLocalPosition(const glm::vec3& p) { localPosition_ = p; touched(); }
void Transform::setLocalRotation(const glm::quat& q) { localRotation_ = glm::normalize(q); touched(); }
void Transform::setLocalScale(const glm::vec3& s) { localScale_ = s; touched(); }
glm::vec3 Transform::localEulerAngles() const { return toEuler(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(fromEuler(d)); }

// Skips the normalising that setLocalRotation does, since that could change the last bits of the
// saved rotation.
void Transform::restoreLocalPose(const glm::vec3& p, const glm::quat& q) {
    localPosition_ = p;
    localRotation_ = q;
    touched();
}

// Applied to a point, this scales first, then rotates, then moves.
glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::worldMatrix() const {
    return parent_ ? parent_->worldMatrix() * localMatrix() : localMatrix();
}

// The node's own rotation and scale do not move its origin, so the parent's matrix alone is
// enough.
glm::vec3 Transform::position() const {
    return parent_ ? glm::vec3(parent_->worldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

glm::quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

glm::vec3 Transform::eulerAngles() const { return toEuler(rotation()); }

// Multiplies the scales axis by axis and ignores rotation. Under a turned, unevenly scaled chain
// the real matrix can shear, which three factors cannot express.
glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

// With a parent at (10, 0, 0) scaled by 2 and not rotated, the world position (14, 0, 0) is stored
// as (2, 0, 0).
void Transform::setPosition(const glm::vec3& p) {
    localPosition_ = parent_ ? glm::vec3(glm::inverse(parent_->worldMatrix()) * glm::vec4(p, 1.0f)) : p;
    touched();
}

void Transform::setRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    touched();
}

void Transform::setEulerAngles(const glm::vec3& d) { setRotation(fromEuler(d)); }

void Transform::setPose(const glm::vec3& p, const glm::quat& q) {
    // The parented case goes through the same ParentFrame arithmetic as the overload below, which
    // keeps their results identical.
    if (parent_) return setPose(p, q, ParentFrame::of(*parent_));
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    touched();
}

Transform::ParentFrame Transform::ParentFrame::of(const Transform& parent) {
    return {glm::inverse(parent.worldMatrix()), glm::inverse(parent.rotation())};
}

void Transform::setPose(const glm::vec3& p, const glm::quat& q, const ParentFrame& parentFrame) {
    localPosition_ = glm::vec3(parentFrame.inverseWorld * glm::vec4(p, 1.0f));
    localRotation_ = glm::normalize(parentFrame.inverseRotation * q);
    touched();
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(worldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::transformDirection(const glm::vec3& local) const { return rotation() * local; }

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(worldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - position();
    // A target on the node itself gives no direction to normalise, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    // quatLookAtLH builds the rotation whose +z looks along dir, in our left-handed world.
    setRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

void Transform::rotate(const glm::vec3& eulerDegrees) {
    // Multiplying on the right turns about the node's own axes; on the left it would turn about
    // the parent's.
    setLocalRotation(localRotation_ * fromEuler(eulerDegrees));
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;  // refusing a cycle keeps the tree a tree
    // The world pose has to be read while the old parent is still linked, because position() and
    // rotation() go through parent_.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (World* world = owner_.world()) world->structureChanged();
    // Only position and rotation are kept. The local scale is untouched, so the world scale
    // changes when the two parents are scaled differently. Without keepWorldPose the local pose
    // stays and the node moves with its new parent.
    if (keepWorldPose) setPose(worldPos, worldRot);
    touched();
}

Transform* Transform::child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

Transform* Transform::find(const std::string& name) const {
    for (Transform* c : children_)
        if (c->gameObject().name() == name) return c;
    return nullptr;
}

std::size_t Transform::siblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

Transform& Transform::root() { return parent_ ? parent_->root() : *this; }

// The sum moves when any node in the chain does: own version 3 under a root at 5 gives 8, and one
// move of that root makes it 9.
std::uint64_t Transform::worldVersion() const {
    return parent_ ? version_ + parent_->worldVersion() : version_;
}

}  // namespace engine
