// The test track's cameras as the scene file describes them, and the keys that choose among them.
#include <filesystem>
#include <fstream>

#include "engine/content/SceneFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/GuiEvent.h"
#include "game/camera/CameraFollow.h"
#include "game/camera/CameraFollow2D.h"
#include "game/camera/CameraSelector.h"
#include "game/camera/camSwitcher.h"
#include "tests/camera/CameraFixture.h"

namespace cameratest {
namespace {

namespace fs = std::filesystem;

// A stage with two bikes whose frames move, and the test track's cameras included as the track does.
class TestTrackCameras : public CameraTest {
protected:
    // Builds the stage on disk only. Loading is left to load(), so a test can first check the
    // scene file or put settings into the store. The render types are registered here, before any
    // scene that uses them is read.
    TestTrackCameras() {
        render::registerTypes(engine.types);
        // The stage and a copy of the scenes' parts beside it, as the track has them (an include
        // stays inside the stage's folder).
        stage = fs::temp_directory_path() / ("tiltline-camera-stage-" + std::to_string(::getpid()));
        // The process id in the folder's name keeps test processes that run at the same time out
        // of each other's files.
        fs::create_directories(stage);
        // Overwriting lets the copy succeed even if an earlier run with the same process id left
        // its folder behind.
        fs::copy(fs::path(TILTLINE_SOURCE_DIR) / "assets/scenes/parts", stage / "parts",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        scene = stage / "stage.json";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and is complete before load() reads it. Bike/Body and TestBike/Frame are the
        // two objects the cameras are expected to follow.
        std::ofstream(scene) << R"({ "format": 1, "objects": [
            { "name": "Bike", "children": [ { "name": "Wheel_front" }, { "name": "Wheel_rear" },
              { "name": "Fork_front" }, { "name": "Fork_rear" }, { "name": "Rider" },
              { "name": "Body", "position": [3, 1, 0] } ] },
            { "name": "TestBike", "children": [ { "name": "Frame", "position": [-2, 0.5, 4] } ] },
            { "include": "parts/TestTrackCameras.json" } ] })";
    }
    ~TestTrackCameras() override { fs::remove_all(stage); }

    // Runs one frame after loading, so the scripts have started when a test looks at them.
    // Whatever they read at their start, such as the stored bike choice, must therefore be set
    // before this call. The function returns void because ASSERT_NE requires it.
    void load() {
        content::loadScene(engine.world, scene.string());
        frame();
        selector = engine.world.findComponent<game::CameraSelector>();
        ASSERT_NE(selector, nullptr);
    }
    GameObject* path(const std::string& p) const { return engine.world.findPath(p); }
    // The second frame, with the key up, ends the press; without it two taps in a row would look
    // like one held key.
    void tap(const std::string& key) {
        input.setKey(key, true);
        frame();
        input.setKey(key, false);
        frame();
    }
    // Reads the object's own active flag, not its parents'. The path must exist, since the result
    // is used directly.
    bool shown(const std::string& p) const { return path(p)->activeSelf(); }

    fs::path stage, scene;
    game::CameraSelector* selector = nullptr;
};

TEST_F(TestTrackCameras, TheIncludeIsSoundAndTheChaseCameraFollowsTheGameplayBikesBody) {
    // An empty list means that the check found no problems in the stage or its include.
    EXPECT_EQ(content::checkScene(engine.world, scene.string()), std::vector<std::string>{});
    load();
    auto* chase = path("Cameras/ChaseRig")->getComponent<game::camSwitcher>();
    ASSERT_NE(chase, nullptr);
    EXPECT_EQ(chase->player.get(), path("Bike"));
    EXPECT_EQ(chase->cameraTarget.get(), path("Bike/Body"));
    EXPECT_EQ(chase->backCamera.get(), path("Cameras/ChaseRig/BackCamera")->getComponent<render::Camera>());

    // Only the body moves, from x 3 to 20, while its parent stays, so the camera must be following
    // the child and not the Bike object.
    path("Bike/Body")->transform().setPosition({20, 1, 0});
    frame();
    const glm::vec3 back = path("Cameras/ChaseRig/BackCamera")->transform().position();
    EXPECT_LT(back.x, 20);
    EXPECT_LT(back.z, 0) << "behind the bike, on the viewer's side of the track";
}

TEST_F(TestTrackCameras, GarageChoicesBeyondTheFirstBikeStillFollowTheOneBikeOnTheTrack) {
    // Set before load(), whose first frame already starts the chase camera. Only one bike is on
    // the stage, so index 4 has to fall back to it.
    store.setInt("CurrentPlayer", 4);
    load();
    EXPECT_EQ(game::camSwitcher::instance->cameraTarget.get(), path("Bike/Body"));
}

TEST_F(TestTrackCameras, TheCameraKeyStepsThroughTheCamerasOneShownAtATime) {
    load();
    // The chase camera is shown at first, so the third tap comes full circle back to it.
    const char* order[] = {"Cameras/FollowCamera", "Cameras/Follow2DCamera", "Cameras/ChaseRig"};
    const char* all[] = {"Cameras/ChaseRig", "Cameras/FollowCamera", "Cameras/Follow2DCamera"};
    EXPECT_TRUE(shown("Cameras/ChaseRig"));
    EXPECT_FALSE(shown("Cameras/FollowCamera"));
    EXPECT_FALSE(shown("Cameras/Follow2DCamera"));
    for (const char* next : order) {
        tap("C");
        for (const char* cam : all) EXPECT_EQ(shown(cam), std::string(cam) == next) << "after C: " << cam;
    }
    // After the full circle the selector is at camera 0 again. One step leads to 1, whereas a step
    // in each of the five frames would end at 2 of the three cameras.
    input.setKey("C", true);
    frames(5);
    EXPECT_EQ(selector->camera, 1) << "a held key steps once";
}

TEST_F(TestTrackCameras, TheTargetKeySwitchesTheFollowCamerasBetweenTheBikes) {
    load();
    auto* follow = path("Cameras/FollowCamera")->getComponent<game::CameraFollow>();
    auto* follow2D = path("Cameras/Follow2DCamera")->getComponent<game::CameraFollow2D>();
    EXPECT_EQ(follow->target.get(), path("Bike/Body"));
    tap("V");
    EXPECT_EQ(follow->target.get(), path("TestBike/Frame"));
    EXPECT_EQ(follow2D->target.get(), path("TestBike/Frame"));
    EXPECT_EQ(game::camSwitcher::instance->cameraTarget.get(), path("Bike/Body")) << "the chase camera keeps the gameplay bike";

    // From the chase camera, the first tap leads to FollowCamera and the second to Follow2DCamera.
    tap("C");
    tap("C");  // the 2D camera
    frame();
    const glm::vec3 at = path("Cameras/Follow2DCamera")->transform().position();
    // x and y are those of TestBike/Frame at (-2, 0.5, 4), while z stays at the camera's own -14.
    EXPECT_EQ(at, glm::vec3(-2, 0.5f, -14));

    std::vector<ui::Label> labels;
    GuiEvent repaint;
    repaint.labels = &labels;
    selector->onGUI(repaint);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "camera: Follow2DCamera (C)   follow cameras on: TestBike (V)");
}

}  // namespace
}  // namespace cameratest
