#pragma once
// A running engine for the camera scripts: the settings store in memory, the player's input, the
// camera types registered, and the engine log going to a file the test can read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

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

    // The values `read` gives right after `start` begins a walk and then after each of `count` frames.
    std::vector<float> walkValues(const std::function<void()>& start, const std::function<float()>& read, int count) {
        start();
        std::vector<float> values{read()};
        for (int i = 0; i < count; ++i) {
            frame();
            values.push_back(read());
        }
        return values;
    }
    // A walk from `from` that takes `steps` steps of `step`, one a frame (the first at once), and
    // then sets `target` and keeps it.
    static void expectWalk(const std::vector<float>& values, float from, float step, int steps, float target) {
        const float tolerance = std::abs(step) / 100;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int k = static_cast<int>(i) + 1;
            if (k <= steps) {
                EXPECT_NEAR(values[i], from + k * step, tolerance) << "after step " << k;
            } else {
                EXPECT_NEAR(values[i], target, tolerance) << k - 1 << " frames in";
            }
        }
    }

    std::filesystem::path logPath;
    Engine engine;
    SettingsStore store{engine.log};
    input::Input input;
};

}  // namespace cameratest
