// The frame-time readout: what it shows after half a second of frames, and that it goes away.
#include <gtest/gtest.h>

#include "app/FrameReadout.h"
#include "engine/ui/UiSystem.h"

namespace app {
namespace {

std::vector<std::string> shownText(const engine::ui::UiSystem& ui) {
    std::vector<std::string> lines;
    const engine::ui::DrawList drawn = ui.buildDrawList();
    for (const auto& shape : drawn.shapes())
        if (shape.kind == engine::ui::DrawnShape::Kind::Text) lines.push_back(shape.text);
    return lines;
}

TEST(FrameReadout, ShowsRatesAndSectionsOfTheLastHalfSecondAndHidesAgain) {
    engine::Engine engine;
    engine::input::Input input;
    engine::ui::UiSystem ui(engine, input);
    FrameReadout readout(engine, &ui);
    readout.toggle();
    EXPECT_TRUE(engine.profile.enabled);
    auto frame = [&](double ms) {
        readout.frameStarts();
        engine.profile.beginFrame();
        engine.profile.add("opaque", engine.profile.waitForDrawing ? 4.0 : 1.0);
        readout.frameShown(ms);
    };
    for (int i = 0; i < 49; ++i) frame(10);
    EXPECT_TRUE(shownText(ui).empty()) << "nothing before half a second has passed";
    frame(10);
    // 50 frames: every tenth timed section by section, the other 45 make the rates.
    const std::vector<std::string> expected{"100 fps   10.0 ms", "1% low 100 fps", "opaque  4.00 ms"};
    EXPECT_EQ(shownText(ui), expected);
    readout.toggle();
    EXPECT_FALSE(engine.profile.enabled);
    EXPECT_TRUE(shownText(ui).empty());
}

}  // namespace
}  // namespace app
