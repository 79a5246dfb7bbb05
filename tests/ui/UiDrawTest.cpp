// The UI's GL pass, drawn offscreen: panels come out in their colour where the layout puts them,
// text and icons leave bright pixels on the buttons and panels, and nothing spills outside.
#include "tests/ui/UiFixture.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/render/Offscreen.h"
#include "engine/ui/Icons.h"

#include <stb_image_write.h>

namespace uitest {
namespace {

struct Rgb {
    int r, g, b;
};

// One context for the whole run, as the game keeps one: it is never torn down, so GL's driver stays
// loaded to the end and what it keeps until exit is still known as its own.
render::Offscreen* sharedTarget(std::string& error) {
    static render::Offscreen* target = nullptr;
    static std::string failure;
    if (!target && failure.empty()) {
        try {
            target = new render::Offscreen(1280, 720, 0);
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    error = failure;
    return target;
}

class UiDrawTest : public UiTest {
protected:
    void SetUp() override {
        std::string error;
        target_ = sharedTarget(error);
        if (!target_) GTEST_SKIP() << "no offscreen GL here: " << error;
        ui.setScreenSize(1280, 720);
        ui.setGlAvailable(true);
    }
    void TearDown() override { ui.setGlAvailable(false); }

    // One frame drawn over a plain dark background.
    void shoot() {
        glBindFramebuffer(GL_FRAMEBUFFER, target_->framebuffer());
        glClearColor(0.0f, 0.2f, 0.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        frame();
        pixels_ = target_->readPixels();
        if (const char* keep = std::getenv("TILTLINE_KEEP_PICTURES"))
            target_->writePng((std::filesystem::path(keep) / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png")).string());
    }
    Rgb at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    // How many pixels of the rectangle are near white.
    int brightIn(const Rect& r) const {
        int n = 0;
        for (int y = int(r.y); y < int(r.y + r.w); ++y)
            for (int x = int(r.x); x < int(r.x + r.z); ++x)
                if (const Rgb c = at(x, y); c.r > 200 && c.g > 200 && c.b > 200) ++n;
        return n;
    }

    render::Offscreen* target_ = nullptr;
    std::vector<unsigned char> pixels_;
};

TEST_F(UiDrawTest, PanelsTextAndIconsLandWhereTheLayoutPutsThem) {
    GameObject& panelObject = element("Score", {0, 0}, {40, 40}, {420, 140});
    Panel& panel = panelObject.addComponent<Panel>();
    panel.color = {0.8f, 0.1f, 0.1f, 1};
    Text& title = element("Title", {0.5f, 0.5f}, {0, 0}, {380, 60}, &panelObject).addComponent<Text>();
    title.text = "Level 7";
    title.fontSize = 48;
    HoldButton& throttle = holdButton("Throttle", "throttle", "throttleEvent", {1, 1}, {-40, -40});
    throttle.look.icon = "throttle";
    throttle.look.color = {0.1f, 0.1f, 0.6f, 1};
    shoot();

    const Rgb inside = at(60, 60);  // a corner of the panel that the text does not reach
    EXPECT_NEAR(inside.r, 204, 3);
    EXPECT_NEAR(inside.g, 25, 3);
    EXPECT_NEAR(inside.b, 25, 3);
    const Rgb outside = at(40 + 420 + 40, 100);
    EXPECT_EQ(outside.r, 0);
    EXPECT_NEAR(outside.g, 51, 1);
    // Rounded corners: the very corner pixel is background, or nearly so.
    EXPECT_LT(at(40, 40).r, 60);

    EXPECT_GT(brightIn({40, 40, 420, 140}), 300) << "the title's glyphs";
    const Rect b = drawnRect(throttle);
    EXPECT_GT(brightIn(b), 1000) << "the throttle icon";
    const Rgb face = at(int(b.x + 8), int(b.y + b.w / 2));
    EXPECT_NEAR(face.b, 153, 3);
}

// A gradient laid over what is drawn: at each pixel its colour blended by its alpha, which runs
// straight from one end to the other, and nothing beyond its rectangle.
TEST_F(UiDrawTest, AGradientBlendsItsColourByItsAlphaFromEndToEnd) {
    Image& shade = element("Shade", {0, 0}, {100, 200}, {400, 100}).addComponent<Image>();
    shade.gradient = "horizontal";
    shade.color = {1, 0, 0, 0.8f};
    shade.endColor = {1, 0, 0, 0};
    shoot();
    for (int x : {100, 101, 200, 350, 499}) {
        const float alpha = 0.8f * (1 - (static_cast<float>(x - 100) + 0.5f) / 400);
        const Rgb got = at(x, 250);
        EXPECT_NEAR(got.r, 255 * alpha, 1) << x;
        EXPECT_EQ(got.b, 0) << x;
        EXPECT_NEAR(got.g, 51 * (1 - alpha), 1) << x;
    }
    for (auto [x, y] : {std::pair{99, 250}, std::pair{500, 250}, std::pair{200, 199}, std::pair{200, 300}}) {
        const Rgb outside = at(x, y);
        EXPECT_EQ(outside.r, 0) << x << "," << y;
        EXPECT_EQ(outside.g, 51) << x << "," << y;
    }
}

TEST_F(UiDrawTest, PicturesAreStretchedOverTheirRectAndTinted) {
    // An 8×8 picture in quarters: red and green on top, blue and white below.
    const Rgb quarters[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    std::vector<unsigned char> texels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const Rgb q = quarters[(y / 4) * 2 + x / 4];
            texels.insert(texels.end(), {static_cast<unsigned char>(q.r), static_cast<unsigned char>(q.g),
                                         static_cast<unsigned char>(q.b), 255});
        }
    const auto folder = std::filesystem::temp_directory_path();
    ASSERT_NE(stbi_write_png((folder / "tiltline-ui-picture.png").c_str(), 8, 8, 4, texels.data(), 32), 0);
    ui.setAssetRoot(folder.string());
    Image& plain = element("Logo", {0, 0}, {100, 100}, {400, 200}).addComponent<Image>();
    plain.picture = "tiltline-ui-picture.png";
    Image& tinted = element("Tinted", {0, 0}, {600, 100}, {200, 200}).addComponent<Image>();
    tinted.picture = "tiltline-ui-picture.png";
    tinted.color = {0.5f, 0.5f, 0.5f, 1};
    Image& missing = element("Missing", {0, 0}, {900, 100}, {200, 200}).addComponent<Image>();
    missing.picture = "no-such-picture.png";
    shoot();

    struct Case {
        int x, y;
        Rgb expected;
    };
    // Each quarter's middle, the tinted picture's white quarter, and where the missing one is not.
    for (const Case& c : {Case{200, 150, {255, 0, 0}}, Case{400, 150, {0, 255, 0}}, Case{200, 250, {0, 0, 255}},
                          Case{400, 250, {255, 255, 255}}, Case{750, 250, {128, 128, 128}}, Case{1000, 200, {0, 51, 0}}}) {
        const Rgb got = at(c.x, c.y);
        EXPECT_NEAR(got.r, c.expected.r, 3) << c.x << "," << c.y;
        EXPECT_NEAR(got.g, c.expected.g, 3) << c.x << "," << c.y;
        EXPECT_NEAR(got.b, c.expected.b, 3) << c.x << "," << c.y;
    }
}

TEST_F(UiDrawTest, EveryIconShowsOnItsButton) {
    const std::vector<std::string> names = iconNames();
    std::vector<Button*> buttons;
    for (std::size_t i = 0; i < names.size(); ++i) {
        Button& b = button(names[i], "jump", {0, 0}, {20 + 140.0f * (i % 9), 200 + 160.0f * (i / 9)});
        b.look.icon = names[i];
        buttons.push_back(&b);
    }
    shoot();
    for (Button* b : buttons) {
        const Rect r = drawnRect(*b);
        // An icon fills a good part of the button but never all of it.
        const int bright = brightIn(r);
        EXPECT_GT(bright, 500) << b->look.icon;
        EXPECT_LT(bright, int(r.z * r.w * 0.6f)) << b->look.icon;
    }
}

}  // namespace
}  // namespace uitest
