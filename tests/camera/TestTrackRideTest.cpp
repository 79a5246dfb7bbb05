// The cameras on the real test track, with physics: the chase camera rides along with the gameplay
// bike, and a follow camera chosen by key follows the bike it is switched to.
#include <cmath>
#include <glm/trigonometric.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/content/SceneFile.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/camera/CameraSelector.h"
#include "game/camera/camSwitcher.h"
#include "tests/camera/CameraFixture.h"

namespace cameratest {
namespace {

// Fixture that loads the real track scene into an engine with physics and UI, so the checks depend
// on the object names and values in that scene. The component types must be registered before the
// load, because the scene names its components by type.
class TestTrackRide : public CameraTest {
protected:
    TestTrackRide() {
        engine.addSystem(ui);
        engine.time.fixedDeltaTime = 0.02f;
        registerPhysicsTypes(engine.types);
        render::registerTypes(engine.types);
        ui::registerTypes(engine.types);
        audio::registerTypes(engine.types);
        game::registerTypes(engine);
        content::loadScene(engine.world, std::string(TILTLINE_SOURCE_DIR) + "/assets/scenes/TestTrack.json",
                           std::string(TILTLINE_SOURCE_DIR) + "/assets");
        // Loading wakes nothing by itself: this frame does, and the tests begin from a running
        // scene.
        frame();
    }
    // The path must name an object in the scene, because the result is used directly.
    glm::vec3 at(const std::string& path) const { return engine.world.findPath(path)->transform().position(); }

    PhysicsWorld physics{engine};
    ui::UiSystem ui{engine, input};
};

TEST_F(TestTrackRide, TheChaseCameraRidesAlongBehindTheGameplayBike) {
    auto& chase = *game::camSwitcher::instance;
    const float startX = at("Bike/Body").x;
    // The control is held for the rest of the test, so the bike keeps riding while the camera is
    // measured.
    ASSERT_TRUE(ui.pressControl("throttle", ui::UiSystem::kScriptHolder));
    frames(180);
    const glm::vec3 body = at("Bike/Body");
    ASSERT_GT(body.x, startX + 5) << "the bike rode off";
    const glm::vec3 camera = at("Cameras/ChaseRig/BackCamera");
    const float bearing = glm::radians(chase.val);
    // The camera stands `dist` behind the bike along the bearing `val`: at a bearing of 90 degrees
    // it has the bike's z and an x smaller by `dist`.
    EXPECT_NEAR(camera.x, body.x - chase.dist * std::sin(bearing), 1e-3f);
    EXPECT_NEAR(camera.z, body.z - chase.dist * std::cos(bearing), 1e-3f);
    EXPECT_NEAR(camera.y, body.y + chase.height, 1.0f) << "its height eases after the bike's";
}

TEST_F(TestTrackRide, TheFollowCamerasTakeTheTestBikeWhenSwitchedToIt) {
    ASSERT_TRUE(ui.pressControl("throttle", ui::UiSystem::kScriptHolder));
    frames(120);  // the gameplay bike rides away from the test bike
    // Each key is down for one frame and up again before the next, so the two presses are handled
    // in separate frames, V before C.
    input.setKey("V", true);
    frame();
    input.setKey("V", false);
    input.setKey("C", true);
    frame();
    input.setKey("C", false);
    // Gives the camera time to ease over to the other bike before it is measured.
    frames(90);
    const glm::vec3 testBike = at("TestBike/Frame");
    // With the bikes more than 5 apart, a camera within 0.2 of one cannot be following the other.
    ASSERT_GT(at("Bike/Body").x, testBike.x + 5);
    const glm::vec3 camera = at("Cameras/FollowCamera");
    EXPECT_NEAR(camera.x, testBike.x, 0.2f);
    EXPECT_NEAR(camera.y, testBike.y + 3, 0.2f) << "3 above the bike";
    EXPECT_EQ(camera.z, -12) << "in its own plane";
}

}  // namespace
}  // namespace cameratest
