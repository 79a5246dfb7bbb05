#pragma once
// The look of a scene: its sky, its fog and its ambient light. One per scene; a script may switch
// the skybox at run time (a level picks its own sky).
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/SkyMaterial.h"

namespace engine::render {

class RenderSettings final : public Component {
    TILT_COMPONENT(RenderSettings)
public:
    Ref<SkyMaterial> skybox;        // null: the day sky
    float ambientIntensity = 1;     // sky and ground light on every surface, 0..4
    float fogStart = 40;            // world units from the camera where fog begins
    float fogEnd = 250;             // where it hides everything; fogEnd <= fogStart turns fog off
    glm::vec4 fogColor{0.0f};       // RGBA as seen on screen; alpha 0 takes the sky's horizon colour

    void fields(FieldVisitor& v) override {
        v.field("skybox", skybox);
        v.field("ambientIntensity", ambientIntensity);
        v.field("fogStart", fogStart);
        v.field("fogEnd", fogEnd);
        v.field("fogColor", fogColor);
    }
};

}  // namespace engine::render
