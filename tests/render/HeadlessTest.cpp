// A headless run of the showcase scene: particles spray and the scene runs, but with no surface
// the render system never touches GL (there is no context at all; a GL call would abort).
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ParticleEmitter.h"
#include "tests/render/ShowcaseScene.h"

namespace engine::render {
namespace {

Camera& addCamera(Engine& engine, const char* name, float depth) {
    auto& camera = engine.world.create(name).addComponent<Camera>();
    camera.depth = depth;
    return camera;
}

TEST(Headless, TheSceneRunsWithoutAnyGlContext) {
    ShowcaseEngine s;
    for (int i = 0; i < 60; ++i) s.engine.frame(1.0f / 60);
    EXPECT_FALSE(s.render.drawing());
    EXPECT_EQ(s.render.drawCalls(), 0);
    const auto* sparks = s.engine.world.find("Sparks")->getComponent<ParticleEmitter>();
    EXPECT_TRUE(sparks->isPlaying());
    EXPECT_GT(sparks->particles().size(), 40u);
    EXPECT_EQ(&s.render.mainCamera()->gameObject(), s.engine.world.find("MainCamera"));
}

// Cameras draw in order of depth, but none that a later camera clearing the whole surface paints
// over: a camera standing by under the one on screen costs nothing.
TEST(Headless, CamerasHiddenUnderAWholeScreenCameraAreNotDrawn) {
    const struct {
        bool topClears;
        glm::vec4 topViewport;
        std::vector<std::string> drawn;
    } cases[] = {
        {true, {0, 0, 1, 1}, {"Top"}},
        {true, {0.7f, 0.7f, 0.3f, 0.3f}, {"Middle", "Top"}},  // an inset: the one under it shows round it
        {false, {0, 0, 1, 1}, {"Middle", "Top"}},            // drawn over what is there
        {true, {-1, -1, 3, 3}, {"Top"}},                      // as much as the whole surface
    };
    for (const auto& c : cases) {
        Engine engine;
        RenderSystem render{engine};
        engine.addSystem(render);
        addCamera(engine, "Middle", 1);
        Camera& top = addCamera(engine, "Top", 2);
        addCamera(engine, "Bottom", 0);
        top.clearToSky = c.topClears;
        top.viewport = c.topViewport;
        engine.frame(1.0f / 60);
        std::vector<std::string> drawn;
        for (const Camera* cam : render.collect().cameras) drawn.push_back(cam->gameObject().name());
        EXPECT_EQ(drawn, c.drawn) << c.topClears << " " << c.topViewport.x;
    }
}

// The camera on screen is the live one of highest depth (the later of equals), through every change
// a frame may bring: a depth set, an object switched off, a camera added or destroyed.
TEST(Headless, TheMainCameraFollowsEveryChange) {
    Engine engine;
    RenderSystem render{engine};
    engine.addSystem(render);
    Camera& a = addCamera(engine, "A", 0);
    Camera& b = addCamera(engine, "B", 1);
    auto main = [&] {
        engine.frame(1.0f / 60);
        const Camera* c = render.mainCamera();
        return c ? c->gameObject().name() : std::string("none");
    };
    EXPECT_EQ(main(), "B");
    a.depth = 1;
    EXPECT_EQ(main(), "B") << "the later of two equal depths";
    a.depth = 2;
    EXPECT_EQ(main(), "A");
    a.gameObject().setActive(false);
    EXPECT_EQ(main(), "B");
    Camera& c = addCamera(engine, "C", 5);
    EXPECT_EQ(main(), "C");
    c.setEnabled(false);
    EXPECT_EQ(main(), "B");
    c.setEnabled(true);
    engine.world.destroy(c.gameObject());
    EXPECT_EQ(render.mainCamera(), &c) << "a camera destroyed goes at the frame's end";
    EXPECT_EQ(main(), "B");
    engine.world.destroy(b.gameObject());
    a.gameObject().setActive(true);
    EXPECT_EQ(main(), "A");
}

}  // namespace
}  // namespace engine::render
