#pragma once
// The game in a window: SDL2 events in, one engine frame of real time, a swap of the buffers, paced to the display.
#include "app/InputGate.h"
#include "app/RunOptions.h"
#include "engine/core/Engine.h"
#include "engine/render/Window.h"

namespace app {

// Opens the window and runs until it is closed, the game quits, or the --frames / --seconds limit
// (when given) is reached. Frames are paced to the display (vsync, or a cap at its rate where the
// swap does not wait: see FramePacer) and each is fed its time on the clock; with vsync off in
// `window` the loop runs as fast as it can (tests, measurements). F11 toggles fullscreen, F3 the
// frame-time readout; sound pauses while the window is minimised.
// Every SDL event goes to input::Input when the engine has one, except while `gate` is shut (a
// replay plays). Returns 0, or 1 with a message on standard error when no window opens.
int runWindowed(engine::Engine& engine, const RunOptions& options, const engine::render::WindowSettings& window = {},
                const InputGate* gate = nullptr);

}  // namespace app
