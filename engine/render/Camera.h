#pragma once
// A camera: draws the world from its object's pose, looking along the object's forward (+z).
// Switching the component off stops it drawing. Cameras draw in order of depth, lowest first.
#include <glm/mat4x4.hpp>

#include "engine/core/Component.h"

namespace engine::render {

class Camera final : public Component {
    TILT_COMPONENT(Camera)
public:
    float fieldOfView = 60;    // vertical, degrees, 1..179
    float nearClip = 0.3f;     // world units, > 0
    float farClip = 1000;      // world units, > nearClip
    float depth = 0;           // drawing order; higher draws later, over lower ones
    bool clearToSky = true;    // false: keeps what lower cameras drew and clears depth only
    glm::vec4 viewport{0, 0, 1, 1};  // x, y, width, height as fractions of the surface (0..1)

    void fields(FieldVisitor& v) override {
        v.field("fieldOfView", fieldOfView);
        v.field("nearClip", nearClip);
        v.field("farClip", farClip);
        v.field("depth", depth);
        v.field("clearToSky", clearToSky);
        v.field("viewport", viewport);
    }

    // Left-handed view and projection for a surface of `aspect` (width ÷ height).
    glm::mat4 view() const;
    glm::mat4 projection(float aspect) const;
};

}  // namespace engine::render
