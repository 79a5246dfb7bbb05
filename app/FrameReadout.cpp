/*
 * Gathers frame times while the readout is shown and publishes them as overlay lines each time
 * enough real time has passed. frameStarts() must run before the frame and frameShown() after it,
 * since the second reads the profile flag the first has set. Toggling starts the gathering afresh.
 */
#include "app/FrameReadout.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace app {
namespace {
constexpr long long kProfileEvery = 10;
constexpr double kRefreshMs = 500;

std::string format(const char* pattern, double a, double b = 0) {
    char line[96];
    // snprintf cuts a line that would not fit the buffer and still ends it with a zero.
    std::snprintf(line, sizeof line, pattern, a, b);
    return line;
}
}  // namespace

void FrameReadout::toggle() {
    shown_ = !shown_;
    engine_.profile.enabled = shown_;
    engine_.profile.waitForDrawing = false;
    stats_.clear();
    elapsedMs_ = 0;
    // An empty list clears the overlay at once; when switching on, the first lines come with the
    // first publish().
    if (ui_) ui_->setOverlay({});
}

void FrameReadout::frameStarts() {
    if (!shown_) return;
    engine_.profile.waitForDrawing = ++frame_ % kProfileEvery == 0;
}

void FrameReadout::frameShown(double milliseconds) {
    if (!shown_) return;
    if (engine_.profile.waitForDrawing) stats_.addSections(engine_.profile);
    else stats_.addFrame(milliseconds);
    // Profiled frames count towards the interval though not the rates. At 16.7 ms a frame, the
    // 30th brings it to 501 ms and triggers a refresh.
    elapsedMs_ += milliseconds;
    if (elapsedMs_ < kRefreshMs) return;
    publish();
    stats_.clear();
    elapsedMs_ = 0;
}

void FrameReadout::publish() {
    std::vector<std::string> lines;
    lines.push_back(format("%.0f fps   %.1f ms", stats_.meanFps(), stats_.meanFrameMs()));
    lines.push_back(format("1%% low %.0f fps", stats_.lowFps()));
    for (const auto& [name, ms] : stats_.sectionMeans()) lines.push_back(name + format("  %.2f ms", ms));
    if (auto* render = engine_.system<engine::render::RenderSystem>())
        lines.push_back(std::string("quality ") + engine::render::nameOf(render->quality()) +
                        format("  scale %.2f", render->resolutionScale()));
    if (ui_) ui_->setOverlay(std::move(lines));
}

}  // namespace app
