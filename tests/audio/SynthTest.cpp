// Every clip the game asks for is made, audible, unclipped, and the loops close without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/Synth.h"

namespace {

using engine::audio::clipSeconds;
using engine::audio::synthesize;

double rms(const std::vector<std::int16_t>& s) {
    double sum = 0;
    for (std::int16_t v : s) sum += double(v) * v;
    return std::sqrt(sum / std::max<std::size_t>(s.size(), 1)) / 32768;
}

TEST(SynthTest, EveryClipOfTheGameIsMadeAndAudible) {
    for (const char* name : {"engine", "impact", "bones", "crowd", "boost", "blast", "glass", "wood", "fall", "jingle",
                             "chime", "whoosh", "click"}) {
        const auto* clip = synthesize(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->seconds(), 0.03f) << name;
        EXPECT_LT(clip->seconds(), 4.0f) << name;
        EXPECT_GT(rms(clip->samples), 0.02) << name << " is too quiet to hear";
        EXPECT_EQ(synthesize(name), clip) << name << " is made once";
        // A source without a sound device ends its clip by this length, to the sample.
        EXPECT_EQ(clipSeconds(name), clip->seconds()) << name;
    }
    EXPECT_EQ(synthesize("kazoo"), nullptr);
    EXPECT_EQ(clipSeconds("kazoo"), std::nullopt);
}

TEST(SynthTest, LoopsJoinWithoutAJump) {
    for (const char* name : {"engine", "crowd", "whoosh"}) {
        const auto& s = synthesize(name)->samples;
        const int jump = std::abs(int(s.front()) - int(s.back()));
        int typicalStep = 0;
        for (std::size_t i = 1; i < s.size(); ++i) typicalStep = std::max(typicalStep, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(jump, typicalStep) << name;
    }
}

}  // namespace
