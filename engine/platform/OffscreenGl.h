#pragma once
// A current GL context with no display at all, for drawing offscreen (screenshots, benchmarks):
// on the desktop an OpenGL 3.3 core context from EGL on Mesa, surfaceless. A browser has none: its
// game draws only into the page, and the constructor says so.
#include <memory>

namespace engine::platform {

class OffscreenGl {
public:
    // Throws std::runtime_error saying what is missing.
    OffscreenGl();
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

private:
    struct Egl;
    std::unique_ptr<Egl> egl_;
};

}  // namespace engine::platform
