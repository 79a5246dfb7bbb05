/*
 * Takes a picture of the game at a chosen moment without a window. The frames up to that moment
 * run undrawn; then an offscreen target is made, and one last frame is drawn into it and written
 * as a PNG. A render system is required, while the UI may be absent.
 */
#include "app/Screenshot.h"

#include <charconv>
#include <iostream>
#include <memory>

#include "app/ExitStatus.h"
#include "engine/core/Quote.h"
#include "engine/platform/StderrToLog.h"
#include "engine/render/Offscreen.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace app {

// Splits at the first x, so "1280x720" gives 1280 and 720. Each side must be a whole number from
// 16 to 8192; "1280x" and "1280x720x2" give nothing.
std::optional<std::pair<int, int>> parseSize(const std::string& text) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return {};
    auto number = [](const char* from, const char* to) -> std::optional<int> {
        int v = 0;
        const auto [end, error] = std::from_chars(from, to, v);
        if (error != std::errc() || end != to || v < 16 || v > 8192) return {};
        return v;
    };
    const auto w = number(text.data(), text.data() + x);
    const auto h = number(text.data() + x + 1, text.data() + text.size());
    if (!w || !h) return {};
    return std::make_pair(*w, *h);
}

// The drawn frame is the one that ends at screenshotAt: for 1 s and frames of 0.25 s, those
// starting at 0, 0.25 and 0.5 run undrawn and the one starting at 0.75 is drawn. At 0 s the very
// first frame is drawn. A quit request cuts the undrawn frames short, but the picture is still
// taken.
int runScreenshot(engine::Engine& engine, const RunOptions& options, const std::function<void()>& eachFrame) {
    auto* render = engine.system<engine::render::RenderSystem>();
    if (!render) {
        std::cerr << "--screenshot: the engine has no render system to draw with\n";
        return kProgramFault;
    }
    const int width = options.screenshotWidth, height = options.screenshotHeight;
    auto* ui = engine.system<engine::ui::UiSystem>();
    if (ui) ui->setScreenSize(width, height);
    auto frame = [&] {
        if (eachFrame) eachFrame();
        engine.frame(options.frameDt);
    };
    // The same frames as a headless run; nothing is drawn until the last one.
    const double lastFrameStarts = options.screenshotAt - options.frameDt - 1e-9;
    while (!engine.quitRequested() && engine.time.unscaledTime < lastFrameStarts) frame();

    std::unique_ptr<engine::render::Offscreen> target;
    try {
        // What the GL driver has to say on the way goes to the log; the reason comes here.
        engine::stderrToLog(engine.log, "display", [&] {
            target = std::make_unique<engine::render::Offscreen>(width, height, kScreenshotSamples);
        });
    } catch (const std::exception& e) {
        std::cerr << "--screenshot: " << e.what() << '\n';
        return kProgramFault;
    }
    // Surface and UI are switched to GL before the last frame, which is what gets it drawn.
    render->setSurface({width, height, target->framebuffer(), kScreenshotSamples});
    if (ui) ui->setGlAvailable(true);
    int status = 0;
    try {
        frame();
        if (!target->writePng(options.screenshotFile)) {
            std::cerr << "--screenshot: cannot write " << engine::quoted(options.screenshotFile)
                      << " (does its folder exist and may it be written?)\n";
            status = kBadInput;
        }
    } catch (const std::exception& e) {
        // No return here, unlike the failure above: the GL objects now exist and must still be
        // released below.
        std::cerr << "--screenshot: " << e.what() << '\n';
        status = kProgramFault;
    }
    // GL objects go while their context is still current.
    if (ui) ui->setGlAvailable(false);
    render->releaseGl();
    return status;
}

}  // namespace app
