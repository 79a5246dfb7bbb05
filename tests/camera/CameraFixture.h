#pragma once
// A running engine for the camera scripts: the settings store in memory, the player's input, the
// camera types registered, and the engine log going to a file the test can read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/store/SettingsStore.h"
#include "game/camera/CameraTypes.h"

namespace cameratest {

using namespace engine;

inline constexpr float kFrame = 1.0f / 60;

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        logPath = std::filesystem::temp_directory_path() /
                  ("tiltline-camera-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log");
        engine.log.openFile(logPath.string());
        store.openInMemory();
        engine.addSystem(store);
        engine.addSystem(input);
        game::registerCameraTypes(engine);
    }
    ~CameraTest() override { std::filesystem::remove(logPath); }

    void frame(float dt = kFrame) { engine.frame(dt); }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }

    GameObject& object(const std::string& name, glm::vec3 position = glm::vec3(0.0f)) {
        GameObject& o = engine.world.create(name);
        o.transform().setPosition(position);
        return o;
    }
    render::Camera& camera(const std::string& name, glm::vec3 position = glm::vec3(0.0f)) {
        return object(name, position).addComponent<render::Camera>();
    }

    std::string logText() {
        engine.log.flush();
        std::ifstream in(logPath);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static int countOf(const std::string& text, const std::string& piece) {
        int n = 0;
        for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
        return n;
    }

    std::filesystem::path logPath;
    Engine engine;
    SettingsStore store{engine.log};
    input::Input input;
};

}  // namespace cameratest
