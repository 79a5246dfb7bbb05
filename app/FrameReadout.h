#pragma once
// The frame-time readout at the top right of the window: frames a second, the frame's length and
// the time of each section of it, over the last half second. F3 toggles it. While it shows, the
// frame's sections are timed (every tenth frame with the drawing waited for, and that frame left
// out of the rates, as in the benchmark).
#include "app/FrameStats.h"
#include "engine/core/Engine.h"

namespace engine::ui {
class UiSystem;
}

namespace app {

class FrameReadout {
public:
    FrameReadout(engine::Engine& engine, engine::ui::UiSystem* ui) : engine_(engine), ui_(ui) {}

    void toggle();
    bool shown() const { return shown_; }
    // Before a frame runs: whether this one is timed section by section.
    void frameStarts();
    // After a frame has been shown: its real length, from its start to the next frame's.
    void frameShown(double milliseconds);

private:
    void publish();

    engine::Engine& engine_;
    engine::ui::UiSystem* ui_;
    bool shown_ = false;
    long long frame_ = 0;
    double elapsedMs_ = 0;
    FrameStats stats_;
};

}  // namespace app
