#include "engine/platform/MainLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <exception>
#include <iostream>
#endif

namespace engine::platform {

#ifdef __EMSCRIPTEN__

namespace {
std::function<bool()>* running = nullptr;  // the page's, for as long as it runs

void callFrame() {
    bool goOn = false;
    try {
        goOn = (*running)();
    } catch (const std::exception& e) {
        std::cerr << "tiltline: " << e.what() << '\n';
    }
    if (!goOn) emscripten_cancel_main_loop();
}
}  // namespace

bool framesPacedByPlatform() { return true; }

void runMainLoop(std::function<bool()> frame) {
    running = new std::function<bool()>(std::move(frame));
    // 0 frames a second: at the page's animation frames. The last argument ends main() here
    // without running any destructor; what the frames use must live on the heap or in main().
    emscripten_set_main_loop(callFrame, 0, 1);
}

#else

bool framesPacedByPlatform() { return false; }

void runMainLoop(std::function<bool()> frame) {
    while (frame()) {
    }
}

#endif

}  // namespace engine::platform
