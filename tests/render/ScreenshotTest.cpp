// The showcase scene photographed offscreen: the picture has a sky, a shadow where the sun puts
// one, particles, and the UI panel with its text where the layout puts them.
#include <gtest/gtest.h>

#include <filesystem>
#include <glm/geometric.hpp>
#include <stb_image.h>

#include "app/Screenshot.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleEmitter.h"
#include "tests/render/ShowcaseScene.h"

namespace engine::render {
namespace {

struct Rgb {
    int r, g, b;
    int luminance() const { return (r * 3 + g * 6 + b) / 10; }
};

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    Rgb at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

// Where a world point lands in the picture (pixels, top-left origin).
glm::ivec2 onScreen(const Camera& camera, const glm::vec3& world) {
    const glm::vec4 clip = camera.projection(1280.0f / 720.0f) * camera.view() * glm::vec4(world, 1);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {static_cast<int>((ndc.x * 0.5f + 0.5f) * 1280), static_cast<int>((0.5f - ndc.y * 0.5f) * 720)};
}

class Showcase : public testing::Test {
protected:
    // Photographs the scene at 1 s; `adjust` runs on the loaded scene before the rest of the frames.
    Picture shoot(const std::string& name, const std::function<void(ShowcaseEngine&)>& adjust = {}) {
        ShowcaseEngine s;
        s.engine.frame(1.0f / 60);
        if (adjust) adjust(s);
        app::RunOptions options;
        options.headless = true;
        options.screenshotFile = (std::filesystem::temp_directory_path() / ("tiltline-" + name + ".png")).string();
        options.screenshotAt = 1;
        EXPECT_EQ(app::runScreenshot(s.engine, options), 0);
        camera_ = cameraPose(s);
        Picture p;
        int channels = 0;
        unsigned char* data = stbi_load(options.screenshotFile.c_str(), &p.width, &p.height, &channels, 4);
        if (!data) {
            ADD_FAILURE() << "no picture at " << options.screenshotFile;
            return p;
        }
        p.rgba.assign(data, data + static_cast<std::size_t>(p.width * p.height * 4));
        stbi_image_free(data);
        return p;
    }
    struct Pose {
        glm::ivec2 shadowOfCrate, sparks;
    };
    static Pose cameraPose(ShowcaseEngine& s) {
        const Camera* camera = s.render.mainCamera();
        const Light* sun = s.engine.world.findComponent<Light>();
        // The crate stands on open ground (top at y = 0); follow the sunlight down from its top.
        const glm::vec3 top = s.engine.world.find("Crate")->transform().position() + glm::vec3(0, 0.7f, 0);
        const glm::vec3 d = glm::normalize(sun->transform().forward());
        const glm::vec3 shadow = top + d * (-top.y / d.y);
        return {onScreen(*camera, shadow), onScreen(*camera, s.engine.world.find("Sparks")->transform().position())};
    }
    Pose camera_{};
};

TEST_F(Showcase, PictureShowsSkyShadowParticlesAndThePanel) {
    const Picture full = shoot("showcase");
    const Pose pose = camera_;
    const Picture plain = shoot("showcase-plain", [](ShowcaseEngine& s) {
        s.engine.world.findComponent<Light>()->shadows = false;
        for (const auto& o : s.engine.world.objects())
            if (auto* e = o->getComponent<ParticleEmitter>()) e->setEnabled(false);
    });
    ASSERT_EQ(full.width, 1280);
    ASSERT_EQ(full.height, 720);
    ASSERT_EQ(plain.width, 1280);

    // Not blank: many distinct colours.
    std::set<int> colours;
    for (int y = 0; y < 720; y += 7)
        for (int x = 0; x < 1280; x += 7) {
            const Rgb c = full.at(x, y);
            colours.insert((c.r / 8) << 10 | (c.g / 8) << 5 | (c.b / 8));
        }
    EXPECT_GT(colours.size(), 200u);

    // A blue day sky across the top.
    for (int x : {700, 1000, 1250}) {
        const Rgb sky = full.at(x, 12);
        EXPECT_GT(sky.b, sky.r + 30) << "sky at x " << x;
        EXPECT_GT(sky.b, 120) << "sky at x " << x;
    }

    // The crate's shadow darkens the ground where the sun puts it.
    const Rgb shaded = full.at(pose.shadowOfCrate.x, pose.shadowOfCrate.y);
    const Rgb unshaded = plain.at(pose.shadowOfCrate.x, pose.shadowOfCrate.y);
    EXPECT_LT(shaded.luminance() + 25, unshaded.luminance())
        << "at " << pose.shadowOfCrate.x << "," << pose.shadowOfCrate.y;

    // Sparks glow round their emitter.
    int glowing = 0;
    for (int y = pose.sparks.y - 80; y < pose.sparks.y + 20; ++y)
        for (int x = pose.sparks.x - 60; x < pose.sparks.x + 60; ++x)
            if (full.at(x, y).r > plain.at(x, y).r + 40) ++glowing;
    EXPECT_GT(glowing, 30);

    // The panel: dark, rounded box at (32, 32) 400×130 reference pixels, over a bright sky, with the
    // title's warm yellow text inside.
    const Rgb panel = full.at(420, 100);
    const Rgb besidePanel = full.at(470, 100);
    EXPECT_LT(panel.luminance(), 70);
    EXPECT_GT(besidePanel.luminance(), panel.luminance() + 80);
    int yellow = 0;
    for (int y = 50; y < 102; ++y)
        for (int x = 60; x < 300; ++x) {
            const Rgb c = full.at(x, y);
            if (c.r > 200 && c.g > 150 && c.b < 110) ++yellow;
        }
    EXPECT_GT(yellow, 300) << "the title text is drawn";
}

}  // namespace
}  // namespace engine::render
