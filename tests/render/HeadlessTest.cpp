// A headless run of the showcase scene: particles spray and the scene runs, but with no surface
// the render system never touches GL (there is no context at all; a GL call would abort).
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "tests/render/ShowcaseScene.h"

namespace engine::render {
namespace {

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

}  // namespace
}  // namespace engine::render
