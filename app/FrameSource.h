#pragma once
// Frames whose lengths were decided before they run (a replay's): what the game loops ask of it.
#include <optional>

namespace app {

class FrameSource {
public:
    virtual ~FrameSource() = default;
    // While on, the player's input is shut out.
    virtual bool active() const = 0;
    // The length the next frame must have; nothing when the frame is the loop's own to time.
    virtual std::optional<float> nextFrame() = 0;
};

}  // namespace app
