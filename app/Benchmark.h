#pragma once
// The benchmark mode: the scene ridden with its scripted input for --seconds of game time, in
// frames of exactly --frame-dt (so every run rides the same ride), drawn as fast as the machine
// allows in a window or offscreen at 1280×720, with no vsync. At the end it prints one JSON object
// on standard output: frames a second (mean, 1% low), frame times, the mean time of each section
// of a frame (every tenth frame is timed section by section with the drawing waited for, and is
// left out of the frame rates), the time from launch to the first drawn frame and the peak
// resident memory. With --frame-times it also writes a line a frame (README, "The program").

#include "app/RunOptions.h"
#include "engine/core/Engine.h"

namespace app {

inline constexpr int kBenchmarkWidth = 1280;
inline constexpr int kBenchmarkHeight = 720;

// Scripted input reaches the frames through the UI. Returns 0, or 1 with a message on standard
// error when the window or the offscreen context cannot be made.
int runBenchmark(engine::Engine& engine, const RunOptions& options);

}  // namespace app
