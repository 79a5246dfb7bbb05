#pragma once
// A picture of the game without any display: headless frames up to a moment of game time, then
// that last frame drawn offscreen (EGL) and written as a PNG.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/RunOptions.h"
#include "engine/core/Engine.h"

namespace app {

inline constexpr int kScreenshotSamples = 4;  // a still picture is multisampled at every quality

// Runs frames of options.frameDt until options.screenshotAt seconds of game time, drawing only the
// last one, at options.screenshotWidth × screenshotHeight, into options.screenshotFile; the UI is
// laid out at that size from the first frame. `eachFrame` runs before every frame (a tool's own
// calls into the game). The engine must hold a render::RenderSystem; a ui::UiSystem, if there is
// one, draws over the scene. Returns 0; 2 with a message on standard error when the file cannot be
// written, 1 when nothing can be drawn.
// "1280x720" → {1280, 720}; nothing unless both are whole numbers in 16..8192.
std::optional<std::pair<int, int>> parseSize(const std::string& text);

int runScreenshot(engine::Engine& engine, const RunOptions& options, const std::function<void()>& eachFrame = {});

}  // namespace app
