#pragma once
// What the level tests do with a loaded level: ride it with the throttle held and read the bike.
#include "tests/level/LevelWorld.h"

namespace leveltest {

inline float frontX(LevelWorld& w) { return w.controller().frontWheel->position().x; }
inline float rearX(LevelWorld& w) { return w.controller().rearWheel->position().x; }

// Holds the throttle and runs until `done` holds; fails the test when `seconds` pass first.
template <class Fn>
bool ride(LevelWorld& w, double seconds, Fn&& done, const char* what) {
    w.hold("throttle", true);
    const bool reached = w.runUntil(seconds, done);
    if (!reached) ADD_FAILURE() << "not within " << seconds << " s of riding: " << what;
    return reached;
}

// The handler on the bike's front or rear wheel.
inline Triggers& wheel(LevelWorld& w, bool front) {
    RigidBody* part = front ? w.controller().frontWheel.get() : w.controller().rearWheel.get();
    return *part->gameObject().getComponent<Triggers>();
}

// Whether any of the three crash sounds of `sounds` (a wheel's or the rider's body's) plays.
template <class T>
bool crashSounds(LevelWorld& w, const T& sounds) {
    return w.playing(sounds.bonesCrackSC) || w.playing(sounds.hitSC) || w.playing(sounds.oohCrowdSC);
}

// The fail check has started: the crashed bike goes 2 s later.
inline bool failCheckPending() { return BodyTrigger::instance && BodyTrigger::instance->isInvoking("CheckRe"); }

}  // namespace leveltest
