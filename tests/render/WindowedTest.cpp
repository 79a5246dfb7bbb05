// The windowed game under a virtual X display (Xvfb): the window opens, frames are drawn into it,
// and the loop ends and cleans up when its frame limit is reached.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <epoxy/gl.h>

#include "app/WindowedLoop.h"
#include "tests/render/ShowcaseScene.h"
#include "tests/support/VirtualDisplay.h"

namespace engine::render {
namespace {

using tests::VirtualDisplay;

// Looks at the back buffer after the scene and UI have drawn, before the swap; on the frame
// `pressKeyAt` it types `key` as a player would.
class FrameProbe : public EngineSystem {
public:
    explicit FrameProbe(RenderSystem& render, ui::UiSystem* ui = nullptr) : render_(render), ui_(ui) {}
    void draw() override {
        if (!render_.drawing()) return;
        if (++drawn == pressKeyAt) {
            SDL_Event typed{};
            typed.type = SDL_KEYDOWN;
            typed.key.keysym.sym = key;
            typed.key.keysym.scancode = SDL_GetScancodeFromKey(key);
            SDL_PushEvent(&typed);
        }
        if (quitOnText) {
            const ui::DrawList list = ui_ ? ui_->buildDrawList() : ui::DrawList{};
            for (const auto& shape : list.shapes())
                if (shape.text.find(quitOnText) != std::string::npos) {
                    textShown = true;
                    Engine::current().quit();
                }
        }
        firstWidth = firstWidth ? firstWidth : render_.surface().width;
        if (quitOnWidth && render_.surface().width == quitOnWidth) Engine::current().quit();
        unsigned char pixel[4] = {};
        glReadPixels(render_.surface().width / 2, render_.surface().height - 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        topCentreBlue = pixel[2];
        surfaceWidth = render_.surface().width;
    }
    int pressKeyAt = 0;
    SDL_Keycode key = SDLK_F11;
    int quitOnWidth = 0;              // ends the run once the surface has this width
    const char* quitOnText = nullptr; // or once the UI shows this text
    bool textShown = false;
    int drawn = 0;
    int firstWidth = 0;
    int topCentreBlue = 0;
    int surfaceWidth = 0;

private:
    RenderSystem& render_;
    ui::UiSystem* ui_;
};

class Windowed : public testing::Test {
protected:
    void SetUp() override {
        if (display.name().empty()) GTEST_SKIP() << "Xvfb could not start (install the xvfb package)";
        setenv("DISPLAY", display.name().c_str(), 1);
        window.width = 960;
        window.height = 540;
        window.vsync = false;
    }
    VirtualDisplay display;
    WindowSettings window;
};

TEST_F(Windowed, OpensDrawsFramesAndClosesCleanly) {
    ShowcaseEngine s;
    FrameProbe probe(s.render);
    s.engine.addSystem(probe);
    app::RunOptions options;
    options.frames = 12;
    EXPECT_EQ(app::runWindowed(s.engine, options, window), 0);

    EXPECT_EQ(s.engine.time.frameCount, 12);
    EXPECT_EQ(probe.drawn, 12) << "every frame drew into the window";
    EXPECT_EQ(probe.surfaceWidth, 960);
    EXPECT_GT(probe.topCentreBlue, 120) << "the sky is in the window";
    EXPECT_FALSE(s.render.drawing()) << "the GL side was released with its context";
}

TEST_F(Windowed, F11FillsTheScreenAndTheDrawingFollows) {
    ShowcaseEngine s;
    FrameProbe probe(s.render);
    probe.pressKeyAt = 3;
    probe.quitOnWidth = 1280;
    s.engine.addSystem(probe);
    app::RunOptions options;
    options.frames = 2000;  // only if the window never changes size
    EXPECT_EQ(app::runWindowed(s.engine, options, window), 0);
    EXPECT_EQ(probe.firstWidth, 960);
    EXPECT_EQ(probe.surfaceWidth, 1280) << "the virtual screen is 1280 wide";
    EXPECT_EQ(s.ui.screenSize(), glm::ivec2(1280, 720)) << "the UI lays out for the new size";
}

TEST_F(Windowed, F3ShowsTheFrameTimeReadout) {
    ShowcaseEngine s;
    FrameProbe probe(s.render, &s.ui);
    probe.pressKeyAt = 2;
    probe.key = SDLK_F3;
    probe.quitOnText = " fps ";
    s.engine.addSystem(probe);
    app::RunOptions options;
    options.frames = 2000;  // only if the readout never shows
    EXPECT_EQ(app::runWindowed(s.engine, options, window), 0);
    EXPECT_TRUE(probe.textShown) << "the readout shows within half a second of frames";
    EXPECT_LT(probe.drawn, 2000);
}

}  // namespace
}  // namespace engine::render
