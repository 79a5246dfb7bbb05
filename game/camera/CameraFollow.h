#pragma once
// A simple follow camera: every frame update it eases toward a point set off from its target, x
// and height at their own rates, depth either eased (FollowZAxis) or held in the fixed plane
// z = distanceToTarget. A weight pulls x toward a fixed world x, and the orientation is given
// directly as four quaternion components. Without a target it takes the object tagged "Player"
// when it starts (and only then).
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/camera/FixedOrientation.h"

namespace game {

class CameraFollow final : public engine::Behaviour {
    TILT_COMPONENT(CameraFollow)
public:
    engine::Ref<engine::GameObject> target;  // what the camera follows
    float distanceToTarget = 5;  // added to the target's z at start; the camera's world z in frames (see FollowZAxis)
    float heightOffset = 5;      // subtracted from the target's height: the wanted camera height
    bool FollowZAxis = false;    // true: depth eases toward target z + distanceToTarget
    float DampX = 3;             // per second
    float DampY = 3;             // per second
    float DampZ = 3;             // per second, only with FollowZAxis
    float MinLeft = 0;           // weight, used clamped to 0..1, pulling x toward MaxRight
    float MaxRight = 0;          // world x
    float firstValue = 0;        // x, y, z and w of the orientation quaternion
    float secondValue = 0;
    float angleValue = 0;
    float fourthValue = 0;

    void fields(engine::FieldVisitor& v) override;
    void start() override;
    void update() override;

    // target := the node of the object tagged "Player", when there is one.
    void SetPlayerAsTarget();

private:
    FixedOrientation orientation_;
};

}  // namespace game
