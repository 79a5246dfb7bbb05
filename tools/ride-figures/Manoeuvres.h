#pragma once
// Scripted manoeuvres for one bike of the garage, each on its own proving ground (RideLab), each
// returning what a rider would notice: how it pulls, stops, stands, wheelies, lands and holds
// together. The ride-figures tool prints them as a table; the bike tests hold them to account.
#include <string>

namespace ridelab {

// Full throttle from a standstill on the flat.
struct Pull {
    double secondsTo20 = -1;  // from the throttle's press to 20 units/s; −1: never within 15 s
    float topSpeed = 0;       // the highest speed within 15 s, units/s
    float after5s = 0;        // units covered in the first 5 s
};
Pull pull(int bike);

// Full throttle for 8 s, then the throttle let go and the brake held, or coasting.
struct Stopping {
    float fromSpeed = 0;         // units/s when the throttle is let go
    float brakingDistance = 0;   // units until the bike is below 0.1 units/s
    float coastingDistance = 0;  // the same without the brake (at most 60 s)
    double brakingSeconds = 0;
    double coastingSeconds = 0;
};
Stopping stopping(int bike);

// The bike left alone, after two seconds to settle.
struct Standing {
    float flatCreep = 0;  // units moved along the flat in 10 s
    float slopeRoll = 0;  // units rolled down a 5° slope in 10 s (negative: up it)
};
Standing standing(int bike);

// A wheelie at speed held by a simple feedback script: lean back below 15° of tilt, let go above
// 35°. After 3 s of throttle the script starts; from the moment the tilt first passes 15° it runs
// for 3 s, then lets go for good and the bike settles for 2 s.
struct Wheelie {
    bool lifted = false;     // the tilt passed 15° within 2 s of the script's start
    float lowest = 0;        // degrees, over the 3 s window
    float highest = 0;
    bool loopedOver = false;        // the tilt passed 90° at any time
    float riderClearance = 0;       // lowest rider point over the ground, wheelie and settling
    float worstGap = 0;             // widest rider joint, wheelie and settling
    float tiltAfter = 0;            // degrees, at the end
};
Wheelie wheelie(int bike);

// A drop with the lowest wheel 10 units above the flat, the bike held at `tilt` degrees until a
// wheel touches, moving forward at `forward` units/s with the throttle held when `forward` > 0.
struct Landing {
    float tiltAtTouch = 0;    // degrees, in the last frame before a wheel touched
    float depth = 0;          // deepest any wheel went into the ground, units
    bool passedThrough = false;
    bool ridesOn = false;     // 3 s later: upright, moving forward, the rider never touched the ground
    float riderClearance = 0;
    float worstGap = 0;
};
Landing landing(int bike, float tilt, float forward);

// The test track ridden with a committed input script (back flip off the launch ramp).
struct TrackRide {
    float worstGap = 0;       // widest rider joint before any crash, units
    std::string worstJoint;
    float planeDrift = 0;     // furthest any bike or rider part left its starting z, units
    int score = 0;            // flip points
    bool crashed = false;
    float tiltAtEnd = 0;
};
TrackRide trackRide(int bike, const std::string& scriptFile);

// The jump button at full speed on the flat with lean back held, let go once the bike has turned
// `degrees` nose up; the assisted levelling then takes it round the shorter way to level (back
// down, or on over the top to finish the flip) and it rides on, 8 s from the jump in all.
struct LetGo {
    float worstGap = 0;  // widest rider joint before any crash, units
    std::string worstJoint;
    int score = 0;       // flip points
    bool crashed = false;
    float tiltAtEnd = 0;
};
LetGo letGo(int bike, float degrees);

// Seconds from a crash at full throttle until the exhaust stops smoking; −1 when it still smokes
// 3 s later.
double exhaustAfterCrash(int bike);

// Figures for laying out levels.

// Speed, units/s, after 15, 32 and 52 units of full throttle from a standstill on the flat.
struct SpeedAlong {
    float at15 = 0, at32 = 0, at52 = 0;
    float toTop = 0;  // units until 95 % of the top speed
};
SpeedAlong speedAlong(int bike);

// Off a ramp of `degrees` with a lip 3 units up, after 150 units of full-throttle run-up.
struct Flight {
    float distance = 0;     // units from the lip until the body is back at its height at the lip
    double airSeconds = 0;  // from the lip until the body is 3 units below that height
};
Flight rampFlight(int bike, float degrees);

// The jump button at full speed on the flat.
struct Jump {
    float apex = 0;         // units the body rises
    double airSeconds = 0;  // until a wheel is on the road again
    float distance = 0;     // units forward meanwhile
    double flipSeconds = 0; // a jump with lean back held: until the bike has turned a whole way over
};
Jump jumpButton(int bike);

// Speed, units/s, at the top of a 60-unit climb at `degrees` after 150 units of run-up at full
// throttle; how far up it got when it stalls (speed 0).
struct Climb {
    float speedAtTop = 0;
    float rise = 0;  // units of height gained
};
Climb climb(int bike, float degrees);

}  // namespace ridelab
