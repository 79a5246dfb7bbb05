#pragma once
// The windowed game's loop, per platform. On the desktop a plain loop that the caller paces; in a
// browser the page calls a frame at each of its animation frames (the display's rate, paused while
// the tab is hidden), and nothing may block between them.
#include <functional>

namespace engine::platform {

// Whether the platform paces the frames itself (the browser does): the caller then never waits.
bool framesPacedByPlatform();

// Calls `frame` until it returns false, then returns. In a browser the page goes on calling it as
// long as it is open (a false, or an exception, which is printed, stops it), and this call never
// returns: main() ends there without destructors, so what `frame` uses must be on the heap or in
// main()'s own frame.
void runMainLoop(std::function<bool()> frame);

}  // namespace engine::platform
