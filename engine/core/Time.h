#pragma once
// The game's clocks. Scaled time drives scripts, delayed calls and physics; unscaled time is the
// clock of the run itself (the headless runner stops on it, scripted input is timed by it).

namespace engine {

struct Time {
    float timeScale = 1;            // 0 stands the game still; 1 is normal speed
    float fixedDeltaTime = 0.02f;   // seconds of one physics step
    float maximumDeltaTime = 1.0f / 3.0f;  // a longer frame is cut to this before scaling
    float deltaTime = 0;            // seconds of this frame, scaled; the step length inside a fixed step
    float unscaledDeltaTime = 0;    // seconds of this frame, capped, not scaled
    double time = 0;                // scaled seconds since launch
    double unscaledTime = 0;        // capped, unscaled seconds since launch
    double unscaledFrameStart = 0;  // unscaledTime when this frame began (scripted input is due by it)
    double fixedTime = 0;           // scaled seconds simulated by whole physics steps
    long long frameCount = 0;       // frames begun since launch
    bool inFixedStep = false;
    double accumulator = 0;         // scaled time not yet simulated
};

}  // namespace engine
