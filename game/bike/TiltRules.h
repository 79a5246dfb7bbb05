#pragma once
// The tilt-angle rules of the bike's frame update, apart from the bodies they act on: the
// levelling torque and flip counting. Angles are the tilt angle in degrees, [0, 360).

namespace game {

// Torque about world z that levels the bike when no lean is held: nose down (with the extra
// wheelie strength) from 0 to 30 degrees, nose up from 300 to 360, nothing in between.
inline float levellingTorque(float z, float groundedWeightFactor, float wheelieStrength, float fixedStep) {
    if (z >= 0 && z <= 30) return -(groundedWeightFactor * wheelieStrength * 35 * fixedStep);
    if (z >= 300 && z <= 360) return groundedWeightFactor * 35 * fixedStep;
    return 0;
}

enum class FlipCounted { None, Back, Front };

// A flip is armed while the bike is upside down (strictly between 210 and 220 degrees); once
// armed, passing 320 counts a back flip and coming under 30 a front flip, whichever comes first.
// One arming counts at most one flip.
inline FlipCounted advanceFlip(bool& armed, float z) {
    if (z > 210 && z < 220) armed = true;
    if (z > 320 && armed) {
        armed = false;
        return FlipCounted::Back;
    }
    if (z < 30 && armed) {
        armed = false;
        return FlipCounted::Front;
    }
    return FlipCounted::None;
}

inline constexpr int kBackFlipScore = 100;
inline constexpr int kFrontFlipScore = 150;

}  // namespace game
