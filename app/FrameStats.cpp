/*
 * Collects plain frame lengths and section times in two separate sets and derives the figures when
 * asked. The rates and quantiles come from addFrame() alone, the section means from addSections()
 * alone, so a frame slowed by profiling does not spoil the rates. With no frames the figures are
 * 0.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace app {

void FrameStats::addFrame(double milliseconds) { frameMs_.push_back(milliseconds); }

void FrameStats::addSections(const engine::FrameProfile& profile) {
    ++profiled_;
    for (const auto& s : profile) {
        // The map sorts by name, so the order of first appearance is kept in a list beside it.
        auto [it, added] = sectionSums_.try_emplace(s.name, 0.0);
        if (added) order_.push_back(s.name);
        it->second += s.milliseconds;
    }
}

double FrameStats::meanFrameMs() const {
    if (frameMs_.empty()) return 0;
    return std::accumulate(frameMs_.begin(), frameMs_.end(), 0.0) / static_cast<double>(frameMs_.size());
}

double FrameStats::meanFps() const {
    const double mean = meanFrameMs();
    // The rate of the mean length, not the mean of the rates: 10 ms and 30 ms average 20 ms, which
    // is 50 a second.
    return mean > 0 ? 1000.0 / mean : 0;
}

double FrameStats::lowFps(double fraction) const {
    if (frameMs_.empty()) return 0;
    std::vector<double> sorted = frameMs_;
    // Rounded down but at least one: 250 frames at 0.01 give 2, and 50 frames give 1.
    const auto n = std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(static_cast<double>(sorted.size()) * fraction)));
    // Only the n longest need to be in order; the work is done on a copy, so frameMs_ keeps its
    // order.
    std::partial_sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n), sorted.end(), std::greater<>());
    const double slowMean = std::accumulate(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n), 0.0) /
                            static_cast<double>(n);
    return slowMean > 0 ? 1000.0 / slowMean : 0;
}

double FrameStats::frameMsAt(double quantile) const {
    if (frameMs_.empty()) return 0;
    std::vector<double> sorted = frameMs_;
    std::sort(sorted.begin(), sorted.end());
    const double rank = std::ceil(std::clamp(quantile, 0.0, 1.0) * static_cast<double>(sorted.size()));
    // Ranks count from 1. For 10 frames the 0.99 quantile has rank 10, index 9; quantile 0 has
    // rank 0, which is raised to 1 so the index cannot wrap below zero.
    const auto index = static_cast<std::size_t>(std::max(rank, 1.0)) - 1;
    return sorted[index];
}

std::vector<std::pair<std::string, double>> FrameStats::sectionMeans() const {
    std::vector<std::pair<std::string, double>> out;
    // Divided by all profiled frames, so a section absent from some counts as zero there. A name
    // in the list means at least one profiled frame, so the divisor is not zero.
    for (const auto& name : order_) out.emplace_back(name, sectionSums_.at(name) / static_cast<double>(profiled_));
    return out;
}

nlohmann::json FrameStats::toJson() const {
    auto rounded = [](double v) { return std::round(v * 100) / 100; };
    nlohmann::json sections = nlohmann::json::object();
    for (const auto& [name, ms] : sectionMeans()) sections[name] = rounded(ms);
    return {{"frames", frames()},
            {"fps", {{"mean", rounded(meanFps())}, {"low1", rounded(lowFps())}}},
            {"frameMs",
             {{"mean", rounded(meanFrameMs())}, {"median", rounded(frameMsAt(0.5))}, {"p99", rounded(frameMsAt(0.99))},
              {"max", rounded(frameMsAt(1.0))}}},
            {"profiledFrames", profiled_},
            {"sectionsMs", sections}};
}

void FrameStats::clear() {
    frameMs_.clear();
    order_.clear();
    sectionSums_.clear();
    profiled_ = 0;
}

}  // namespace app
