#pragma once
// Frame times gathered over a run or a stretch of one: frames a second (the mean, and the 1% low:
// the rate of the slowest hundredth of the frames), the spread of frame times, and the mean of
// each profiled section. The benchmark prints them; the frame-time readout shows them.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/FrameProfile.h"

namespace app {

class FrameStats {
public:
    // One frame's real length, from its start to its picture being shown.
    void addFrame(double milliseconds);
    // The sections of one profiled frame (timed with the drawing waited for).
    void addSections(const engine::FrameProfile& profile);

    std::size_t frames() const { return frameMs_.size(); }
    std::size_t profiledFrames() const { return profiled_; }
    // Frames a second over all frames: their count over their total time. 0 with no frames.
    double meanFps() const;
    // The rate of the slowest `fraction` of the frames (at least one frame): 1000 over their mean
    // length in milliseconds.
    double lowFps(double fraction = 0.01) const;
    // The frame length below which `quantile` (0..1) of the frames fall, nearest rank.
    double frameMsAt(double quantile) const;
    double meanFrameMs() const;
    // Mean milliseconds of each section over the profiled frames, in the order first seen.
    std::vector<std::pair<std::string, double>> sectionMeans() const;

    // {"frames", "fps": {"mean", "low1"}, "frameMs": {"mean", "median", "p99", "max"},
    //  "sectionsMs": {name: mean}, "profiledFrames"}
    nlohmann::json toJson() const;
    void clear();

private:
    std::vector<double> frameMs_;
    std::vector<std::string> order_;
    std::map<std::string, double> sectionSums_;
    std::size_t profiled_ = 0;
};

}  // namespace app
