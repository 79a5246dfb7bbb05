// Soaks the game: many headless runs, each with its own random input, every frame checked for
// bodies and objects whose pose or speed is not a number, and each run in a process of its own so
// that a crash is caught and named by its seed.
//
//   tiltline-soak [--scene NAME] [--seeds N] [--first SEED] [--seconds S] [--speed UNITS] [--verbose]
//
// Defaults: the test track, 20 seeds from 1, 60 s of game time each; a body faster than 1000 units/s
// counts as blown up. Prints one line per failing seed (replay it with the script it writes) and a
// summary; exit 1 when any seed failed.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>
#include <iostream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "app/DataDir.h"
#include "app/Runtime.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputScript.h"
#include "engine/physics/RigidBody.h"

namespace {

namespace fs = std::filesystem;

struct Settings {
    std::string scene = "TestTrack";
    int seeds = 20;
    int first = 1;
    double seconds = 60;
    float speed = 1000;
};

// A player who presses at random: the driving controls held and let go, keys, the HUD's buttons.
std::string randomInput(int seed, double seconds) {
    std::mt19937 rng(static_cast<unsigned>(seed));
    std::uniform_real_distribution<double> gap(0.05, 1.5);
    std::uniform_int_distribution<int> pick(0, 99);
    const char* controls[] = {"throttle", "brake", "left", "right"};
    const char* keys[] = {"Up", "Down", "Left", "Right", "Space", "W", "A", "S", "D"};
    const char* clicks[] = {"jump", "OnPauseClick", "OnResumeClick", "OnRestartClick"};
    bool held[4] = {};
    std::ostringstream out;
    out << "# soak seed " << seed << "\n";
    for (double t = 0; t < seconds; t += gap(rng)) {
        const int p = pick(rng);
        if (p < 60) {
            const int c = p % 4;
            out << t << (held[c] ? " release " : " press ") << controls[c] << '\n';
            held[c] = !held[c];
        } else if (p < 90) {
            out << t << " key " << keys[p % 9] << (p % 2 ? " down" : " up") << '\n';
        } else {
            out << t << " click " << clicks[p % 4] << '\n';
        }
    }
    return out.str();
}

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One seed's run; "" when it went well, else what went wrong.
std::string soak(const Settings& s, int seed, const std::string& scriptFile) {
    app::RunOptions options;
    options.headless = true;
    options.scene = s.scene;
    options.dataDir = (fs::temp_directory_path() / ("tiltline-soak-" + std::to_string(getpid()))).string();
    options.logTarget = options.dataDir + "/engine.log";
    app::Runtime runtime(options);
    runtime.ui.playScript(engine::input::loadScript(scriptFile).events);
    engine::Engine& e = runtime.engine;
    while (e.time.unscaledTime < s.seconds && !e.quitRequested()) {
        e.frame(options.frameDt);
        for (const auto& o : e.world.objects()) {
            if (!finite(o->transform().position()))
                return "frame " + std::to_string(e.time.frameCount) + ": " + o->name() + " is at no number";
            for (engine::RigidBody* b : o->getComponents<engine::RigidBody>()) {
                if (!b->isLive()) continue;
                const glm::vec3 v = b->velocity();
                if (!finite(v) || glm::length(v) > s.speed)
                    return "frame " + std::to_string(e.time.frameCount) + ": " + o->name() + " moves at " +
                           std::to_string(glm::length(v)) + " units/s";
            }
        }
    }
    fs::remove_all(options.dataDir);
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    CLI::App cli{"Soaks the game with random input, many seeds"};
    cli.add_option("--scene", s.scene, "the scene to ride");
    cli.add_option("--seeds", s.seeds, "how many seeds")->check(CLI::Range(1, 100000));
    cli.add_option("--first", s.first, "the first seed");
    cli.add_option("--seconds", s.seconds, "game seconds a seed")->check(CLI::Range(0.1, 86400.0));
    cli.add_option("--speed", s.speed, "a body faster than this (units/s) has blown up")->check(CLI::Range(1.0, 1e9));
    bool verbose = false;
    cli.add_flag("--verbose", verbose, "keep what each run says on standard error");
    CLI11_PARSE(cli, argc, argv);

    const fs::path scripts = fs::temp_directory_path() / "tiltline-soak-scripts";
    fs::create_directories(scripts);
    int failed = 0;
    for (int seed = s.first; seed < s.first + s.seeds; ++seed) {
        const std::string script = (scripts / ("seed-" + std::to_string(seed) + ".txt")).string();
        std::ofstream(script) << randomInput(seed, s.seconds);
        int report[2];
        if (pipe(report) != 0) return 1;
        const pid_t child = fork();
        if (child == 0) {
            close(report[0]);
            // A random player clicks buttons that are not there; what the game says of that is noise here.
            if (!verbose) std::freopen("/dev/null", "w", stderr);
            std::string problem;
            try {
                problem = soak(s, seed, script);
            } catch (const std::exception& e) {
                problem = std::string("stopped: ") + e.what();
            }
            (void)!write(report[1], problem.data(), problem.size());
            _exit(0);
        }
        close(report[1]);
        std::string problem;
        char buffer[512];
        for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) problem.append(buffer, static_cast<std::size_t>(n));
        close(report[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFSIGNALED(status)) problem = "crashed with signal " + std::to_string(WTERMSIG(status));
        else if (WEXITSTATUS(status) != 0) problem = "exited with " + std::to_string(WEXITSTATUS(status)) + " " + problem;
        if (problem.empty()) {
            fs::remove(script);
            continue;
        }
        ++failed;
        std::cout << "seed " << seed << ": " << problem << " (input: " << script << ")\n";
    }
    std::cout << s.seeds << " seeds of " << s.seconds << " s on " << s.scene << ": " << failed << " failed\n";
    return failed ? 1 : 0;
}
