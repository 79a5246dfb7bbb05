#pragma once
// The scene's sun: a directional light shining along its object's forward (+z) axis, with a
// shadow map that covers the stretch of world in front of the drawing camera.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine::render {

class Light final : public Component {
    TILT_COMPONENT(Light)
public:
    glm::vec3 color{1.0f, 0.96f, 0.9f};  // RGB 0..1 as seen on screen
    float intensity = 1.1f;              // 0..8
    bool shadows = true;
    float shadowStrength = 0.75f;        // 0 (no darkening) .. 1 (shadowed parts get ambient only)
    float shadowDistance = 60;           // world units of view covered by the shadow map
    int shadowResolution = 1024;         // texels a side, 256..4096

    void fields(FieldVisitor& v) override {
        v.field("color", color);
        v.field("intensity", intensity);
        v.field("shadows", shadows);
        v.field("shadowStrength", shadowStrength);
        v.field("shadowDistance", shadowDistance);
        v.field("shadowResolution", shadowResolution);
    }
};

}  // namespace engine::render
