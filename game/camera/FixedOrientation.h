#pragma once
// The orientation a scene gives a follow camera directly as four quaternion components, applied
// scaled to unit length. Four components without a length (all zero) name no orientation: the
// camera then keeps the orientation it has, and the log says so once.
#include "engine/core/Component.h"

namespace game {

class FixedOrientation {
public:
    // Turns `camera`'s object to (x, y, z, w) normalised; `camera` names the script in the log line.
    void apply(engine::Component& camera, float x, float y, float z, float w);

private:
    bool warned_ = false;
};

}  // namespace game
