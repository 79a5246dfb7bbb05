#pragma once
// The scene node of an object: a local pose under an optional parent, with ordered children.
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    // Local pose, relative to the parent (world units, unit quaternion, per-axis scale).
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);
    // Local Euler angles in degrees, each read back in [0, 360).
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    // World pose.
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const;  // degrees, each in [0, 360)
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    void setEulerAngles(const glm::vec3& degrees);
    // Sets position and rotation at once (one change for whoever follows the pose).
    void setPose(const glm::vec3& p, const glm::quat& q);
    // What setPose needs of the parent, to be worked out once for many of its children while the
    // parent and its ancestors stay where they are; setPose with it gives the same pose bit for bit.
    struct ParentFrame {
        glm::mat4 inverseWorld;
        glm::quat inverseRotation;
        static ParentFrame of(const Transform& parent);
    };
    void setPose(const glm::vec3& p, const glm::quat& q, const ParentFrame& parentFrame);  // has a parent

    glm::mat4 localMatrix() const;
    glm::mat4 worldMatrix() const;
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 transformDirection(const glm::vec3& local) const;  // rotation only
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 right() const { return transformDirection({1, 0, 0}); }
    glm::vec3 up() const { return transformDirection({0, 1, 0}); }
    glm::vec3 forward() const { return transformDirection({0, 0, 1}); }
    // Turns the node so that forward points at `target`, with `worldUp` as near up as it can be.
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
    void rotate(const glm::vec3& eulerDegrees);  // local axes

    Transform* parent() const { return parent_; }
    // Re-parents; with keepWorldPose the node stays where it is in the world.
    void setParent(Transform* parent, bool keepWorldPose = true);
    std::size_t childCount() const { return children_.size(); }
    Transform* child(std::size_t index) const;  // null past the end
    const std::vector<Transform*>& children() const { return children_; }
    Transform* find(const std::string& name) const;  // a direct child by name
    std::size_t siblingIndex() const;
    Transform& root();

    // Grows whenever this node or any of its ancestors moves, so a follower (a physics body, a
    // renderer) can tell cheaply whether the world pose changed since it last looked.
    std::uint64_t worldVersion() const;
    // Grows whenever this node's own local pose changes (its ancestors' moves do not count).
    std::uint64_t localVersion() const { return version_; }
    // Puts back a local pose read earlier from localPosition() and localRotation(), bit for bit
    // (the rotation is not normalised again).
    void restoreLocalPose(const glm::vec3& p, const glm::quat& q);

private:
    void touched() { ++version_; }

    GameObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint64_t version_ = 0;
};

}  // namespace engine
