#pragma once
// A procedural sky to hang behind a scene: day, sunset or night. It lives on an object of the scene
// so that scripts can hold references to several and pick one (RenderSettings::skybox).
#include <glm/vec3.hpp>
#include <string>

#include "engine/core/Component.h"

namespace engine::render {

// Everything the sky shader needs; the presets are tables of these.
struct SkyLook {
    glm::vec3 zenith;        // RGB as seen on screen, straight up
    glm::vec3 horizon;       // at the horizon (and the fog's default colour)
    glm::vec3 ground;        // below the horizon, and the light bounced up from the ground
    glm::vec3 sunDirection;  // unit vector toward the sun or moon disc
    glm::vec3 sunColor;      // disc colour
    float sunSize;           // cosine-space radius of the disc, 0..0.1
    float glow;              // halo round the disc and the horizon, 0..1
    float clouds;            // cloud cover, 0..1
    float stars;             // star field brightness, 0..1
    glm::vec3 lightTint;     // multiplies the sun light's colour under this sky (dimmer at night)
};

class SkyMaterial final : public Component {
    TILT_COMPONENT(SkyMaterial)
public:
    std::string preset = "day";  // day, sunset or night

    void fields(FieldVisitor& v) override { v.field("preset", preset); }

    // The look of `preset`; an unknown name gives the day sky.
    SkyLook look() const;
    static bool knownPreset(const std::string& name);

protected:
    void onLive() override;
};

}  // namespace engine::render
