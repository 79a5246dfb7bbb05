#pragma once
// How hard the bike damps a wheelie at each tilt angle: the damping level eases toward the band's
// target at the band's rate, and (for a band with torque) pushes the nose down by that level,
// harder with the throttle held. Between 30 and 55 degrees the level falls toward 10, so a
// wheelie there is damped much more gently than on either side.
#include <span>

namespace game {

struct WheelieBand {
    float from;           // degrees
    bool fromInclusive;
    float to;             // degrees
    bool toInclusive;
    float target;         // damping level eased toward
    float rate;           // easing rate, per second
    float throttleFactor; // torque factor with the throttle held (1 without)
    bool torque;          // whether the band pushes the nose down
    bool contains(float z) const {
        return (fromInclusive ? z >= from : z > from) && (toInclusive ? z <= to : z < to);
    }
};

// In the order they are tested; the last one takes every angle above 117.
inline constexpr WheelieBand kWheelieBands[] = {
    {0, true, 15, true, 80, 2, 1.1f, true},
    {15, false, 30, false, 80, 3, 1.2f, true},
    {30, true, 55, false, 10, 4, 1.35f, true},
    {55, true, 85, false, 90, 5.1f, 1.5f, true},
    {85, true, 117, true, 100, 4.9f, 2, true},
    {117, false, 360, true, 0, 1, 1, false},
};

// The band of tilt angle `z` (degrees, [0, 360)).
inline const WheelieBand& wheelieBandOf(float z) {
    for (const WheelieBand& band : kWheelieBands)
        if (band.contains(z)) return band;
    return kWheelieBands[std::size(kWheelieBands) - 1];
}

}  // namespace game
