#pragma once
// A side-following camera held in a fixed vertical plane (world z = `distance`) beside its target:
// x follows the target (pulled toward `MaxRight` by the weight `MinLeft`), the height eases toward
// the target's height + `height`, and the orientation is given directly as four quaternion
// components. It acts in its late update and is steered only through its fields (CameraControl).
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/camera/FixedOrientation.h"

namespace game {

class SmoothFollow final : public engine::Behaviour {
    TILT_COMPONENT(SmoothFollow)
public:
    engine::Ref<engine::GameObject> target;  // what the camera follows; without it the camera stays
    float distance = 10;      // the camera's world z (a coordinate, not an offset from the target)
    float height = 5;         // world units above the target the camera eases toward
    float heightDamping = 2;  // per second
    float MinLeft = 0;        // weight, used clamped to 0..1, pulling x from the target's x to MaxRight
    float MaxRight = 0;       // world x
    float firstValue = 0;     // x of the orientation quaternion
    float secondValue = 0;    // y
    float angleValue = 0;     // z
    float fourthValue = 0;    // w

    void fields(engine::FieldVisitor& v) override;
    void lateUpdate() override;

private:
    FixedOrientation orientation_;
};

}  // namespace game
