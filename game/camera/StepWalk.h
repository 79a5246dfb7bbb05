#pragma once
// The small timed walks the camera scripts use to move a setting to a new value: one fixed step a
// run, a short wait (at least a frame), again, until the value has gone past the target by a
// margin (or, with a negative margin, come within it), and then the target is set exactly.
namespace game {

struct StepRule {
    float step;       // added each run; its sign gives the direction of the walk
    float overshoot;  // how far past the target the walk runs; negative stops that far short of it
    float wait;       // seconds of scaled time between runs (the engine makes it at least one frame)
};

// Whether a walk by `rule` takes another step from `value` toward `target`.
inline bool keepsStepping(float value, float target, const StepRule& rule) {
    return rule.step > 0 ? value < target + rule.overshoot : value > target - rule.overshoot;
}

}  // namespace game
