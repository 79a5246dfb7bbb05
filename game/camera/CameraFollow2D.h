#pragma once
// The plainest follow camera: every frame update its own object takes the target's x and y and
// keeps the depth the scene gave it.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class CameraFollow2D final : public engine::Behaviour {
    TILT_COMPONENT(CameraFollow2D)
public:
    engine::Ref<engine::GameObject> target;  // what the camera follows; without it the camera stays

    void fields(engine::FieldVisitor& v) override { v.field("target", target); }
    void start() override;
    void update() override;

private:
    engine::Transform* cam_ = nullptr;  // the node moved: this object's own, taken at start
};

}  // namespace game
