// The figures the benchmark prints and the readout shows, worked out from frame times whose right
// answers are known.
#include <gtest/gtest.h>

#include "app/FrameStats.h"

namespace app {
namespace {

FrameStats statsOf(const std::vector<double>& frameMs) {
    FrameStats s;
    for (double ms : frameMs) s.addFrame(ms);
    return s;
}

TEST(FrameStats, RatesAndSpreadOfKnownFrames) {
    // 98 frames of 10 ms and two of 50 ms: 1.08 s for 100 frames.
    std::vector<double> frames(98, 10.0);
    // One slow frame goes into the middle and one to the end, so the figures cannot depend on the
    // slow frames being next to each other or last.
    frames.insert(frames.begin() + 40, 50.0);
    frames.push_back(50.0);
    const FrameStats s = statsOf(frames);
    EXPECT_DOUBLE_EQ(s.meanFrameMs(), 10.8);
    // The rate is taken from the mean time, about 92.6. Averaging each frame's own rate would give
    // (98 * 100 + 2 * 20) / 100 = 98.4 and flatter the result.
    EXPECT_DOUBLE_EQ(s.meanFps(), 1000.0 / 10.8);
    EXPECT_DOUBLE_EQ(s.lowFps(), 20.0) << "the slowest 1% is one frame: 50 ms";
    EXPECT_DOUBLE_EQ(s.lowFps(0.02), 20.0) << "the slowest 2%: both 50 ms frames";
    // The three slowest are 50, 50 and 10 ms, 110 ms together.
    EXPECT_DOUBLE_EQ(s.lowFps(0.03), 1000.0 / (110.0 / 3));
    EXPECT_DOUBLE_EQ(s.frameMsAt(0.5), 10.0);
    // Sorted, places 1 to 98 hold 10 ms and places 99 and 100 hold 50 ms, so the step falls
    // between 0.98 and 0.99.
    EXPECT_DOUBLE_EQ(s.frameMsAt(0.98), 10.0);
    EXPECT_DOUBLE_EQ(s.frameMsAt(0.99), 50.0);
    EXPECT_DOUBLE_EQ(s.frameMsAt(1.0), 50.0);
}

TEST(FrameStats, FewOrNoFrames) {
    const FrameStats none;
    EXPECT_EQ(none.meanFps(), 0);
    EXPECT_EQ(none.lowFps(), 0);
    EXPECT_EQ(none.frameMsAt(0.5), 0);
    const FrameStats three = statsOf({20, 40, 10});
    EXPECT_DOUBLE_EQ(three.lowFps(), 25.0) << "at least one frame counts as the slowest";
    EXPECT_DOUBLE_EQ(three.frameMsAt(0.5), 20.0);
    EXPECT_DOUBLE_EQ(three.frameMsAt(0), 10.0);
}

TEST(FrameStats, SectionsAreMeanedOverTheProfiledFramesInTheOrderFirstSeen) {
    engine::FrameProfile profile;
    profile.enabled = true;
    FrameStats s;
    profile.beginFrame();
    profile.add("opaque", 6);
    profile.add("sky", 2);
    profile.add("opaque", 1);  // a second stretch of the same section adds up
    s.addSections(profile);
    // A new frame must start from nothing. Had the first frame's times stayed, opaque would count
    // 7 and then 16 ms.
    profile.beginFrame();
    profile.add("shadows", 3);
    profile.add("opaque", 9);
    s.addSections(profile);
    // Each sum is divided by both profiled frames, even for a section seen in one: opaque (6 + 1 +
    // 9) / 2, sky 2 / 2, shadows 3 / 2.
    const auto means = s.sectionMeans();
    ASSERT_EQ(means.size(), 3u);
    EXPECT_EQ(means[0], (std::pair<std::string, double>{"opaque", 8.0}));
    EXPECT_EQ(means[1], (std::pair<std::string, double>{"sky", 1.0}));
    EXPECT_EQ(means[2], (std::pair<std::string, double>{"shadows", 1.5}));
    EXPECT_EQ(s.toJson()["sectionsMs"]["opaque"], 8.0);
    EXPECT_EQ(s.toJson()["profiledFrames"], 2);
}

}  // namespace
}  // namespace app
