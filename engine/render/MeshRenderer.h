#pragma once
// A lit mesh from the primitive generators, drawn at its object's pose. Switching the component off
// hides it. Static renderers (level geometry that does not move) are merged into batches.
#include <string>

#include "engine/core/Component.h"
#include "engine/render/MeshData.h"

namespace engine::render {

class MeshRenderer final : public Component {
    TILT_COMPONENT(MeshRenderer)
public:
    // Shape and measurements: for a strip, profile holds x, y pairs of the top edge, size.y is the
    // thickness below it and size.z the width; a band is the same along a path that may turn any
    // way, its thickness to the right of travel; sphere, cylinder and capsule use size.x as diameter.
    ShapeDesc mesh;
    glm::vec4 color{1.0f};       // RGBA 0..1 as seen on screen; alpha below 1 draws it see-through
    std::string texture;         // PNG path under the asset folder; "" = colour only
    float glossiness = 0.3f;     // 0 (matte) .. 1 (shiny highlight)
    bool castShadows = true;
    bool isStatic = false;       // merged into a level batch; must not move once live
    // Static only, for big backdrops whose lower part lies behind the ground: batched on its own in
    // stretches along x, and each frame what the level's solid statics hide of a stretch is cut away.
    bool cutHidden = false;

    void fields(FieldVisitor& v) override {
        v.field("shape", mesh.shape);
        v.field("size", mesh.size);
        v.field("segments", mesh.segments);
        v.field("profile", mesh.profile);
        v.field("uvScale", mesh.uvScale);
        v.field("color", color);
        v.field("texture", texture);
        v.field("glossiness", glossiness);
        v.field("castShadows", castShadows);
        v.field("isStatic", isStatic);
        v.field("cutHidden", cutHidden);
    }
};

}  // namespace engine::render
