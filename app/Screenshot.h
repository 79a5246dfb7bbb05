#pragma once
// A picture of the game without any display: headless frames up to a moment of game time, then
// that last frame drawn offscreen (EGL) and written as a PNG.
#include <functional>

#include "app/RunOptions.h"
#include "engine/core/Engine.h"

namespace app {

inline constexpr int kScreenshotWidth = 1280;
inline constexpr int kScreenshotHeight = 720;

// Runs frames of options.frameDt until options.screenshotAt seconds of game time, drawing only the
// last one, at 1280×720, into options.screenshotFile. `eachFrame` runs before every frame (scripted
// input). The engine must hold a render::RenderSystem; a ui::UiSystem, if there is one, draws over
// the scene. Returns 0, or 1 with a message on standard error.
int runScreenshot(engine::Engine& engine, const RunOptions& options, const std::function<void()>& eachFrame = {});

}  // namespace app
