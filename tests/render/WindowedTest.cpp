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
// `pressF11At` it types F11 as a player would.
class FrameProbe : public EngineSystem {
public:
    explicit FrameProbe(RenderSystem& render) : render_(render) {}
    void draw() override {
        if (!render_.drawing()) return;
        if (++drawn == pressF11At) {
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.keysym.sym = SDLK_F11;
            key.key.keysym.scancode = SDL_SCANCODE_F11;
            SDL_PushEvent(&key);
        }
        firstWidth = firstWidth ? firstWidth : render_.surface().width;
        if (quitOnWidth && render_.surface().width == quitOnWidth) Engine::current().quit();
        unsigned char pixel[4] = {};
        glReadPixels(render_.surface().width / 2, render_.surface().height - 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        topCentreBlue = pixel[2];
        surfaceWidth = render_.surface().width;
    }
    int pressF11At = 0;
    int quitOnWidth = 0;  // ends the run once the surface has this width
    int drawn = 0;
    int firstWidth = 0;
    int topCentreBlue = 0;
    int surfaceWidth = 0;

private:
    RenderSystem& render_;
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
    probe.pressF11At = 3;
    probe.quitOnWidth = 1280;
    s.engine.addSystem(probe);
    app::RunOptions options;
    options.frames = 2000;  // only if the window never changes size
    EXPECT_EQ(app::runWindowed(s.engine, options, window), 0);
    EXPECT_EQ(probe.firstWidth, 960);
    EXPECT_EQ(probe.surfaceWidth, 1280) << "the virtual screen is 1280 wide";
    EXPECT_EQ(s.ui.screenSize(), glm::ivec2(1280, 720)) << "the UI lays out for the new size";
}

}  // namespace
}  // namespace engine::render
