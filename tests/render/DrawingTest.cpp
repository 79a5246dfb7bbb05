// What the renderer draws, read back from a small offscreen picture: left-handed axes, renderers
// and cameras switched on and off, cameras in depth order, the skybox switched at run time, and
// static batches that follow their objects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include <stb_image_write.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Threads.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Offscreen.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"

namespace engine::render {
namespace {

constexpr int kWidth = 160, kHeight = 90;

struct Rgb {
    int r, g, b;
};

class Drawing : public testing::Test {
protected:
    static void SetUpTestSuite() { target_ = new Offscreen(kWidth, kHeight, 0); }
    static void TearDownTestSuite() {
        delete target_;
        target_ = nullptr;
    }

    Drawing() {
        registerTypes(engine.types);
        engine.addSystem(render);
        render.setSurface({kWidth, kHeight, target_->framebuffer()});
        dayObject = &engine.world.create("Day");
        day = &dayObject->addComponent<SkyMaterial>();
        nightObject = &engine.world.create("Night");
        night = &nightObject->addComponent<SkyMaterial>();
        night->preset = "night";
        settings = &engine.world.create("Look").addComponent<RenderSettings>();
        settings->skybox = dayObject->getComponentShared<SkyMaterial>();
        engine.world.create("Sun").addComponent<Light>().shadows = false;
        main = addCamera("Main", 0);
    }
    ~Drawing() override { render.releaseGl(); }

    Camera* addCamera(const char* name, float depth) {
        GameObject& o = engine.world.create(name);
        o.transform().setPosition({0, 0, -10});
        auto& c = o.addComponent<Camera>();
        c.depth = depth;
        return &c;
    }
    MeshRenderer* addBox(const char* name, const glm::vec3& at, const glm::vec4& color, bool isStatic = false) {
        GameObject& o = engine.world.create(name);
        o.transform().setPosition(at);
        auto r = std::make_shared<MeshRenderer>();
        r->color = color;
        r->isStatic = isStatic;
        r->glossiness = 0;
        o.attach(r);
        return r.get();
    }
    // A matte floor `side` units square, its top just under y = -1.9, and the scene's sun casting shadows.
    MeshRenderer& addFloorInTheSun(float side) {
        GameObject& floor = engine.world.create("Floor");
        floor.transform().setPosition({0, -2, 0});
        auto& ground = floor.addComponent<MeshRenderer>();
        ground.mesh.size = {side, 0.2f, side};
        ground.glossiness = 0;
        engine.world.findComponent<Light>()->shadows = true;
        return ground;
    }
    // Draws one frame; pixel (x, y) counts from the top-left.
    void frame() {
        engine.frame(1.0f / 60);
        pixels_ = target_->readPixels();
    }
    Rgb at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    static bool reddish(Rgb c) { return c.r > 80 && c.r > 2 * c.g && c.r > 2 * c.b; }
    static bool greenish(Rgb c) { return c.g > 80 && c.g > 2 * c.r && c.g > 2 * c.b; }
    static bool skyBlue(Rgb c) { return c.b > 120 && c.b > c.r + 30; }

    static Offscreen* target_;
    Engine engine;
    RenderSystem render{engine};
    GameObject *dayObject = nullptr, *nightObject = nullptr;
    SkyMaterial *day = nullptr, *night = nullptr;
    RenderSettings* settings = nullptr;
    Camera* main = nullptr;
    std::vector<unsigned char> pixels_;
};

Offscreen* Drawing::target_ = nullptr;

// llvmpipe's drawing threads (llvmpipe-0, llvmpipe-1, ...) are held one to a core from the first
// frame on, the k-th on the k-th core the process may use.
TEST_F(Drawing, TheSoftwareRasterisersThreadsRunOneToACore) {
    frame();
    if (render.rendererName().find("llvmpipe") == std::string::npos) GTEST_SKIP() << render.rendererName();
    const std::vector<int> allowed = engine::platform::coresOf(getpid());
    if (allowed.size() < 2) GTEST_SKIP() << "one core";
    int seen = 0;
    DIR* tasks = opendir("/proc/self/task");
    ASSERT_NE(tasks, nullptr);
    while (const dirent* entry = readdir(tasks)) {
        std::string name;
        std::getline(std::ifstream(std::string("/proc/self/task/") + entry->d_name + "/comm"), name);
        if (name.rfind("llvmpipe-", 0) != 0) continue;
        const auto k = static_cast<std::size_t>(std::stoi(name.substr(9)));
        EXPECT_EQ(engine::platform::coresOf(std::stoi(entry->d_name)), std::vector<int>{allowed[k % allowed.size()]}) << name;
        ++seen;
    }
    closedir(tasks);
    if (seen == 0) GTEST_SKIP() << "llvmpipe draws on the calling thread (LP_NUM_THREADS=0)";
    EXPECT_EQ(engine::platform::coresOf(getpid()), allowed) << "the game's own thread keeps every core";
}

TEST_F(Drawing, WorldAxesAreLeftHandedOnScreen) {
    addBox("Right", {3, 0, 0}, {1, 0, 0, 1});
    addBox("Up", {0, 2, 0}, {0, 1, 0, 1});
    frame();
    const glm::vec4 right = main->projection(16.0f / 9) * main->view() * glm::vec4(3, 0, 0, 1);
    EXPECT_GT(right.x / right.w, 0.2f) << "+x is to the right for a camera looking along +z";
    EXPECT_TRUE(reddish(at(104, kHeight / 2)));
    EXPECT_TRUE(greenish(at(kWidth / 2, kHeight / 2 - 18)));
    EXPECT_TRUE(skyBlue(at(kWidth / 2 - 30, kHeight / 2 - 30)));
}

TEST_F(Drawing, RenderersAndCamerasSwitchOff) {
    MeshRenderer* box = addBox("Box", {0, 0, 0}, {1, 0, 0, 1});
    frame();
    EXPECT_TRUE(reddish(at(kWidth / 2, kHeight / 2)));
    box->setEnabled(false);
    frame();
    EXPECT_TRUE(skyBlue(at(kWidth / 2, kHeight / 2)));
    box->setEnabled(true);
    main->setEnabled(false);
    frame();
    const Rgb blank = at(kWidth / 2, kHeight / 2);
    EXPECT_EQ(blank.r + blank.g + blank.b, 0) << "with no camera on, the picture is black";
    EXPECT_EQ(render.mainCamera(), nullptr);
}

TEST_F(Drawing, HigherDepthCamerasDrawOverLowerOnes) {
    addBox("Red", {3, 0, 0}, {1, 0, 0, 1});
    addBox("Green", {0, 0, 100}, {0, 1, 0, 1});
    Camera* inset = addCamera("Inset", 1);
    inset->transform().setPosition({0, 0, 90});
    inset->viewport = {0, 0, 0.5f, 1};  // the left half
    frame();
    EXPECT_TRUE(greenish(at(kWidth / 4, kHeight / 2))) << "the inset camera drew last, over the left half";
    EXPECT_TRUE(reddish(at(104, kHeight / 2))) << "the main camera's view is left on the right";
    EXPECT_EQ(render.mainCamera(), inset);
    inset->setEnabled(false);
    frame();
    EXPECT_FALSE(greenish(at(kWidth / 4, kHeight / 2)));
}

TEST_F(Drawing, TheSkyboxCanBeSwitchedWhileRunning) {
    main->transform().setEulerAngles({-30, 0, 0});  // looking up at the sky
    frame();
    const Rgb dayTop = at(kWidth / 2, 5);
    EXPECT_TRUE(skyBlue(dayTop));
    settings->skybox = nightObject->getComponentShared<SkyMaterial>();
    frame();
    const Rgb nightTop = at(kWidth / 2, 5);
    EXPECT_LT(nightTop.r + nightTop.g + nightTop.b + 150, dayTop.r + dayTop.g + dayTop.b);
    night->preset = "sunset";
    frame();
    const Rgb sunset = at(kWidth / 2, kHeight - 5);
    EXPECT_GT(sunset.r, sunset.b) << "the sunset glows warm toward the horizon";
}

// Emitters that have made nothing yet (smoke and sparks before the throttle or the first flip) and
// things out of view (a pane behind the eye) are drawn with once as the scene starts, so that the
// driver is ready for them when they show: that leaves no pixel.
TEST_F(Drawing, WhatIsDrawnBeforeItShowsLeavesNoPixel) {
    addBox("Box", {0, 0, 0}, {1, 0, 0, 1});
    frame();
    const std::vector<unsigned char> without = pixels_;
    addBox("Pane behind", {0, 0, -14}, {0, 1, 0, 0.5f});
    addBox("Shiny behind", {0, 0, -14}, {0, 0, 1, 1})->glossiness = 0.9f;
    for (bool additive : {false, true}) {
        GameObject& o = engine.world.create(additive ? "Sparks" : "Smoke");
        o.transform().setPosition({0, 0, -9.5f});  // just in front of the eye
        auto& emitter = o.addComponent<ParticleEmitter>();
        emitter.playOnAwake = false;
        emitter.additive = additive;
    }
    frame();
    EXPECT_EQ(pixels_, without);
}

TEST_F(Drawing, SeeThroughMeshesShowWhatIsBehind) {
    addBox("Behind", {0, 0, 3}, {0, 1, 0, 1});
    addBox("Glass", {0, 0, 0}, {1, 0, 0, 0.5f}, true);  // see-through, so never merged into a batch
    frame();
    const Rgb mixed = at(kWidth / 2, kHeight / 2);
    EXPECT_GT(mixed.r, 60);
    EXPECT_GT(mixed.g, 60);
}

TEST_F(Drawing, FogHidesFarThingsInTheHorizonColour) {
    addBox("Far", {0, 0, 30}, {1, 0, 0, 1});
    frame();
    EXPECT_TRUE(reddish(at(kWidth / 2, kHeight / 2))) << "without fog reaching it, the box shows";
    settings->fogStart = 5;
    settings->fogEnd = 20;
    frame();
    const Rgb fogged = at(kWidth / 2, kHeight / 2);
    const glm::vec3 horizon = day->look().horizon * 255.0f;
    EXPECT_NEAR(fogged.r, horizon.r, 3);
    EXPECT_NEAR(fogged.g, horizon.g, 3);
    EXPECT_NEAR(fogged.b, horizon.b, 3);
}

TEST_F(Drawing, StaticBatchesFollowTheirObjects) {
    MeshRenderer* wall = addBox("Wall", {0, 0, 0}, {1, 0, 0, 1}, true);
    frame();
    EXPECT_TRUE(reddish(at(kWidth / 2, kHeight / 2)));
    wall->transform().setPosition({0, 50, 0});
    frame();
    EXPECT_TRUE(skyBlue(at(kWidth / 2, kHeight / 2))) << "the batch was rebuilt where the wall went";
    wall->gameObject().setActive(false);
    wall->transform().setPosition({0, 0, 0});
    frame();
    EXPECT_TRUE(skyBlue(at(kWidth / 2, kHeight / 2))) << "a switched-off object leaves the batch";
}

TEST_F(Drawing, ANewLevelInPlaceOfTheOldIsBatchedAfresh) {
    for (const glm::vec4& colour : {glm::vec4(1, 0, 0, 1), glm::vec4(0, 1, 0, 1), glm::vec4(1, 0, 0, 1)}) {
        MeshRenderer* wall = addBox("Wall", {0, 0, 0}, colour, true);
        frame();
        EXPECT_EQ(reddish(at(kWidth / 2, kHeight / 2)), colour.r > 0);
        EXPECT_EQ(greenish(at(kWidth / 2, kHeight / 2)), colour.g > 0);
        engine.world.destroyImmediate(wall->gameObject());
    }
}

// Textured surfaces show their own texture and an untextured one between them its colour, in one
// frame, moving or batched, matte or glossy.
TEST_F(Drawing, EachSurfaceShowsItsOwnTextureOrItsColour) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tiltline-drawn-textures-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto write = [&](const char* name, unsigned char r, unsigned char g, unsigned char b) {
        const unsigned char texels[16] = {r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b, 255};
        ASSERT_NE(stbi_write_png((dir / name).c_str(), 2, 2, 4, texels, 8), 0);
    };
    write("green.png", 0, 255, 0);
    write("blue.png", 0, 0, 255);
    render.setAssetRoot(dir.string());
    main->transform().setPosition({0, 0, -6});
    engine.world.findComponent<Light>()->transform().setEulerAngles({40, 30, 0});  // no highlight toward the eye
    struct Case {
        bool isStatic;
        float glossiness;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 0}, Case{false, 0.9f}, Case{true, 0.9f}}) {
        SCOPED_TRACE(testing::Message() << (c.isStatic ? "batched" : "moving") << ", glossiness " << c.glossiness);
        MeshRenderer* green = addBox("Green", {-2, 0, 0}, {1, 1, 1, 1}, c.isStatic);
        MeshRenderer* red = addBox("Red", {0, 0, 0}, {1, 0, 0, 1}, c.isStatic);
        MeshRenderer* blue = addBox("Blue", {2, 0, 0}, {1, 1, 1, 1}, c.isStatic);
        green->texture = "green.png";
        blue->texture = "blue.png";
        for (MeshRenderer* r : {green, red, blue}) r->glossiness = c.glossiness;
        frame();
        const glm::mat4 viewProj = main->projection(16.0f / 9) * main->view();
        auto colourAt = [&](float x) {
            const glm::vec4 p = viewProj * glm::vec4(x, 0, -0.5f, 1);
            return at(static_cast<int>((p.x / p.w * 0.5f + 0.5f) * kWidth), kHeight / 2);
        };
        EXPECT_TRUE(greenish(colourAt(-2)));
        EXPECT_TRUE(reddish(colourAt(0)));
        const Rgb b = colourAt(2);
        EXPECT_TRUE(b.b > 80 && b.b > 2 * b.r && b.b > 2 * b.g) << b.r << " " << b.g << " " << b.b;
        for (MeshRenderer* r : {green, red, blue}) engine.world.destroyImmediate(r->gameObject());
    }
    fs::remove_all(dir);
}

TEST_F(Drawing, LowQualityLeavesOutTheSunsShadows) {
    addFloorInTheSun(40);
    Light* sun = engine.world.findComponent<Light>();
    sun->transform().setEulerAngles({135, 0, 0});  // down and back toward the camera
    main->transform().setPosition({0, 4, -10});
    main->transform().setEulerAngles({30, 0, 0});
    addBox("Roof", {0, 0, 0}, {1, 0, 0, 1})->mesh.size = {3, 0.2f, 3};
    const glm::vec4 under = main->projection(16.0f / 9) * main->view() * glm::vec4(0, -1.9f, -2.5f, 1);  // in the roof's shadow, in sight
    const int x = static_cast<int>((under.x / under.w * 0.5f + 0.5f) * kWidth);
    const int y = static_cast<int>((0.5f - under.y / under.w * 0.5f) * kHeight);
    auto brightness = [&] {
        frame();
        const Rgb c = at(x, y);
        return c.r + c.g + c.b;
    };
    render.setQuality(Quality::Medium);
    const int shaded = brightness();
    render.setQuality(Quality::Low);
    const int lit = brightness();
    EXPECT_GT(lit, shaded + 60) << "the floor under the roof, at " << x << "," << y;
    EXPECT_EQ(render.quality(), Quality::Low);
}

// The shadow map covers the stretch of world before the camera; a caster reaching past it throws
// no shadow beyond it (the map's edge is not smeared outward).
// So with static casters too, whose depth is kept and copied into the map.
TEST_F(Drawing, ShadowsEndAtTheEdgeOfTheShadowMap) {
    MeshRenderer& floor = addFloorInTheSun(80);
    Light* sun = engine.world.findComponent<Light>();
    sun->shadowStrength = 1;
    sun->shadowDistance = 10;  // a map 10 units a side round (0, 0, -5)
    sun->transform().setEulerAngles({90, 0, 0});  // straight down
    MeshRenderer* bar = addBox("Bar", {0, -1, -3}, {1, 0, 0, 1});
    bar->mesh.size = {60, 0.5f, 0.5f};
    auto floorAt = [&](float x) {
        const glm::vec4 p = main->projection(16.0f / 9) * main->view() * glm::vec4(x, -1.9f, -3, 1);
        const Rgb c = at(static_cast<int>((p.x / p.w * 0.5f + 0.5f) * kWidth), static_cast<int>((0.5f - p.y / p.w * 0.5f) * kHeight));
        return c.r + c.g + c.b;
    };
    for (const bool isStatic : {false, true}) {
        floor.isStatic = bar->isStatic = isStatic;
        frame();
        EXPECT_LT(floorAt(2) + 100, floorAt(-6.5f)) << "in the map, under the bar: shaded; beyond the map: lit";
        EXPECT_LT(floorAt(2) + 100, floorAt(6.5f)) << (isStatic ? "static" : "moving");
    }
}

// The shadow map holds only the part of the sun's square its casters cover: a small caster on a
// floor that throws no shadow gets a small map, and the picture of the whole square's map (which
// the floor casting forces), but for the last bit of rounding in a shadow's filtered edge.
TEST_F(Drawing, AShadowMapFittedToItsCastersDrawsTheSameShadows) {
    MeshRenderer& ground = addFloorInTheSun(80);
    Light* sun = engine.world.findComponent<Light>();
    sun->shadowStrength = 1;
    sun->transform().setEulerAngles({125, 20, 0});  // down and back toward the camera
    main->transform().setPosition({0, 3, -9});
    main->transform().setEulerAngles({20, 0, 0});
    addBox("Crate", {0.5f, -1.2f, 1}, {1, 0, 0, 1})->mesh.size = {1.5f, 1.5f, 1.5f};
    addBox("Post", {-2, -0.5f, 0}, {0, 1, 0, 1}, true)->mesh.size = {0.3f, 3, 0.3f};
    frame();
    const std::vector<unsigned char> wholeSquare = pixels_;
    ground.castShadows = false;
    frame();
    int apart = 0;  // channels that differ by more than the rounding of the lookup's coordinates
    for (std::size_t i = 0; i < pixels_.size(); ++i) apart += std::abs(pixels_[i] - wholeSquare[i]) > 1;
    EXPECT_EQ(apart, 0);
    render.setQuality(Quality::Low);  // no shadows: the floor lit all over
    frame();
    int shaded = 0;
    for (std::size_t i = 0; i < pixels_.size(); i += 4)
        shaded += pixels_[i] + pixels_[i + 1] + pixels_[i + 2] > wholeSquare[i] + wholeSquare[i + 1] + wholeSquare[i + 2] + 60;
    EXPECT_GT(shaded, 50) << "the shadows are there to compare";
}

// The static casters' depth is kept between frames and drawn again only when what it was drawn for
// changes: after each change below the picture is the one a renderer drawing its first frame gives
// (no kept depth), and it is not the picture before the change, so a depth kept too long shows.
TEST_F(Drawing, TheKeptDepthOfStaticCastersIsDrawnAgainWhenItMust) {
    // A static floor wider than the sun's square: the map holds the whole square, which follows the camera.
    addFloorInTheSun(80).isStatic = true;
    Light* sun = engine.world.findComponent<Light>();
    sun->shadowStrength = 1;
    sun->transform().setEulerAngles({125, 20, 0});  // down and back toward the camera
    main->transform().setPosition({0, 3, -9});
    main->transform().setEulerAngles({20, 0, 0});
    MeshRenderer* post = addBox("Post", {-2, -0.5f, 0}, {0, 1, 0, 1}, true);
    post->mesh.size = {0.3f, 3, 0.3f};
    addBox("Wall", {2.5f, -1, 1}, {0, 0, 1, 1}, true)->mesh.size = {0.2f, 2, 2};
    // Within the floor's bounds: without it the static casters' bounds are the same, only their set is not.
    MeshRenderer* block = addBox("Block", {0.5f, -1.5f, -1.5f}, {1, 1, 0, 1}, true);
    block->mesh.size = {0.6f, 0.6f, 0.6f};
    addBox("Crate", {0.5f, -1.2f, 1}, {1, 0, 0, 1})->mesh.size = {1.5f, 1.5f, 1.5f};
    render.setQuality(Quality::Medium);
    Surface surface{kWidth, kHeight, target_->framebuffer()};
    frame();
    const int first = render.drawCalls();
    frame();
    const int steady = render.drawCalls();
    EXPECT_LT(steady, first) << "a frame where nothing changed draws no static caster";
    const struct {
        const char* what;
        std::function<void()> change;
        bool keeps = false;  // the kept depth serves on
    } changes[] = {
        {"a static piece moves", [&] { block->transform().setPosition({0, -1.5f, -1.5f}); }},
        {"a static piece goes (a breakable one breaking)", [&] { block->gameObject().setActive(false); }},
        {"a static piece comes (a level loaded)", [&] { block->gameObject().setActive(true); }},
        {"the static casters' bounds change", [&] { post->transform().setPosition({-1, -0.5f, -1}); }},
        {"the camera moves a little", [&] { main->transform().setPosition({0.4f, 3, -9}); }, true},
        {"the camera moves beyond the kept part", [&] { main->transform().setPosition({-4, 3, -9}); }},
        {"the sun turns", [&] { sun->transform().setEulerAngles({120, 35, 0}); }},
        {"the shadow distance changes", [&] { sun->shadowDistance = 30; }},
        {"the quality changes", [&] { render.setQuality(Quality::High); }},
        {"the surface is resized", [&] {
             surface.width = kWidth / 2;
             render.setSurface(surface);
         }},
    };
    for (const auto& c : changes) {
        const std::vector<unsigned char> before = pixels_;
        c.change();
        frame();
        if (c.keeps) {
            EXPECT_LE(render.drawCalls(), steady) << c.what << ": no static caster drawn";
        }
        const std::vector<unsigned char> kept = pixels_;
        frame();
        EXPECT_EQ(pixels_, kept) << c.what << ": the next frame, the depth kept";
        EXPECT_LE(render.drawCalls(), steady) << c.what << ": the next frame draws no static caster";
        render.releaseGl();
        render.setSurface(surface);
        frame();
        EXPECT_EQ(kept, pixels_) << c.what << ": the picture of a first frame";
        EXPECT_NE(kept, before) << c.what << ": the change shows";
    }
}

TEST_F(Drawing, ASceneDrawnAtALowerResolutionFillsTheWholePicture) {
    addBox("Right", {3, 0, 0}, {1, 0, 0, 1});
    render.setResolutionScale(0.5f);
    frame();
    EXPECT_FLOAT_EQ(render.resolutionScale(), 0.5f);
    EXPECT_TRUE(reddish(at(104, kHeight / 2))) << "the box where it stands at full resolution";
    EXPECT_TRUE(skyBlue(at(kWidth / 2 - 30, kHeight / 2 - 30)));
    EXPECT_TRUE(skyBlue(at(kWidth - 2, 1))) << "the picture reaches the far corner";
    render.setResolutionScale(0);
    frame();
    EXPECT_FLOAT_EQ(render.resolutionScale(), 1.0f) << "medium's own";
    EXPECT_TRUE(reddish(at(104, kHeight / 2)));
}

// The painted sky is kept in the cache folder and read back when drawing begins again instead of
// painted anew: the same picture; what the file holds is what is drawn; a file for another look or
// cut short is painted over and written whole again.
TEST_F(Drawing, ThePaintedSkyIsKeptInTheCacheFolder) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tiltline-sky-cache-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    main->transform().setEulerAngles({-30, 0, 0});  // looking up at the sky
    auto begin = [&] {
        render.releaseGl();
        render.setCacheDir(dir.string());
        render.setSurface({kWidth, kHeight, target_->framebuffer()});
        frame();
    };
    begin();
    const std::vector<unsigned char> painted = pixels_;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u) << "one file for the one look, nothing half written beside it";
    const fs::path file = files[0];
    const auto size = fs::file_size(file);

    begin();
    EXPECT_EQ(pixels_, painted) << "read back: the same picture";

    constexpr std::size_t kTexels = 6 * 256 * 256;
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(size - kTexels * 4));
        std::string red;
        for (std::size_t i = 0; i < kTexels; ++i) red += std::string("\xff\0\0\xff", 4);
        f.write(red.data(), static_cast<std::streamsize>(red.size()));
    }
    begin();
    EXPECT_TRUE(reddish(at(kWidth / 2, 5))) << "the file's texels are what is drawn";

    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        const std::string magic = "tiltline sky cube 1\n";
        f.seekp(static_cast<std::streamoff>(magic.size() + 8));  // the key's first byte: the look's
        f.put('\x7f');
    }
    begin();
    EXPECT_EQ(pixels_, painted) << "a file made for another look is painted over";

    fs::resize_file(file, size / 2);
    begin();
    EXPECT_EQ(pixels_, painted) << "a file cut short is painted over";
    EXPECT_EQ(fs::file_size(file), size);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace engine::render
