// Which quality and resolution the game draws at, from the renderer's name, the settings store and
// the command line.
#include <gtest/gtest.h>

#include "app/GraphicsSettings.h"
#include "engine/core/Engine.h"

namespace app {
namespace {

using engine::render::Quality;

TEST(GraphicsSettings, SoftwareRasterisersGetMediumAndGraphicsHardwareHigh) {
    // The Radeon name also contains "LLVM", as its driver compiles shaders with it, so that word
    // alone must not mark a software rasteriser. An empty name counts as hardware.
    const std::pair<const char*, Quality> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", Quality::Medium},
        {"softpipe", Quality::Medium},
        {"Google SwiftShader", Quality::Medium},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", Quality::High},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", Quality::High},
        {"", Quality::High},
    };
    for (const auto& [renderer, expected] : cases)
        EXPECT_EQ(engine::render::automaticQuality(renderer), expected) << renderer;
}

// The store and the renderer are built from the engine, so it has to stay declared before them.
// Each test gets a new, empty store in memory.
class StoredSettings : public testing::Test {
protected:
    StoredSettings() { store.openInMemory(); }
    // An empty string stands for no choice on the command line, which leaves the decision to the
    // store.
    Quality applied(const std::string& commandLine = "") {
        applyGraphicsSettings(store, commandLine, render);
        return render.quality();
    }
    engine::Engine engine;
    engine::SettingsStore store{engine.log};
    engine::render::RenderSystem render{engine};
};

TEST_F(StoredSettings, TheStoredQualityHoldsUnlessTheCommandLineSaysOtherwise) {
    // Before the first draw the renderer's own choice is medium.
    EXPECT_EQ(applied(), Quality::Medium) << "absent: the renderer chooses";
    // Values outside 1 to 3 are not clamped: 4 gives the renderer's medium, not high, and -1 does
    // not give low.
    const std::pair<int, Quality> stored[] = {{1, Quality::Low}, {2, Quality::Medium}, {3, Quality::High},
                                              {0, Quality::Medium}, {4, Quality::Medium}, {-1, Quality::Medium}};
    for (const auto& [value, expected] : stored) {
        store.setInt(kQualityKey, value);
        EXPECT_EQ(applied(), expected) << "GraphicsQuality " << value;
    }
    // High is stored first so that neither low nor medium below can have come from the store.
    store.setInt(kQualityKey, 3);
    EXPECT_EQ(applied("low"), Quality::Low);
    EXPECT_EQ(applied("auto"), Quality::Medium) << "the renderer's choice, whatever is stored";
    EXPECT_EQ(store.getInt(kQualityKey), 3) << "the command line's choice is not stored";
}

TEST_F(StoredSettings, TheStoredResolutionScaleIsAPercentageWithinItsRange) {
    // 25 and 100 are the ends of the range. Just outside it the stored value is dropped, not
    // clamped: 24 gives 1.0, not 0.25.
    const std::pair<int, float> stored[] = {{50, 0.5f}, {25, 0.25f}, {100, 1.0f}, {24, 1.0f}, {101, 1.0f}, {0, 1.0f}};
    for (const auto& [percent, expected] : stored) {
        store.setInt(kResolutionScaleKey, percent);
        applied("medium");
        EXPECT_FLOAT_EQ(render.resolutionScale(), expected) << "ResolutionScale " << percent;
    }
    // Low is used here because a dropped value must lead to the scale of the quality in force, not
    // to a fixed one.
    store.setInt(kResolutionScaleKey, 0);
    applied("low");
    EXPECT_FLOAT_EQ(render.resolutionScale(), engine::render::levelOf(Quality::Low).resolutionScale)
        << "without a stored scale, the quality's own";
}

}  // namespace
}  // namespace app
