// Pictures of the game's screens, drawn offscreen as a player would reach them: each shot starts a
// fresh game in a scene with a few stored settings, plays scripted input (the program's --input
// format), and is taken at a moment of game time. `screenshots OUTDIR [NAME...]` writes
// OUTDIR/<name>.png for every shot (or the ones named); exit 1 when one could not be made.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "app/Runtime.h"
#include "app/Screenshot.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputScript.h"

namespace {

namespace fs = std::filesystem;

struct Call {
    double at;            // game seconds
    std::string type;     // the component to call on (the first in the scene)
    std::string method;   // a method registered by name
};

struct Shot {
    std::string name;
    std::string scene;
    std::map<std::string, int> settings;  // stored before the first frame
    std::string input;                    // scripted input, one event a line
    double at;                            // when it is taken
    std::vector<Call> calls = {};         // what no button of the screen does (a level finished)
    int width = 1280, height = 720;
    std::string ghostRide = "";           // ridden headless in the level first, to the finish: its best run
};

const std::vector<Shot>& shots() {
    // Six levels finished, with their best times and medals (gold, silver, bronze and none).
    static const std::map<std::string, int> progress{
        {"coin_collect", 2150}, {"LevelPlayed", 6}, {"levelNumber", 7},
        {"BestTime1", 19140},   {"Medal1", 3},      {"BestTime2", 24320}, {"Medal2", 2},
        {"BestTime3", 44980},   {"Medal3", 1},      {"BestTime4", 41260}, {"Medal4", 2},
        {"BestTime5", 61020},   {"BestTime6", 38900}, {"Medal6", 3}};
    // Level 1 ridden to its finish by its script, quicker than the best time stored.
    static std::map<std::string, int> beaten = [] {
        auto s = progress;
        s["levelNumber"] = 1;
        s["BestTime1"] = 21480;
        s["Medal1"] = 2;
        return s;
    }();
    static const std::vector<Shot> all = {
        {"splash", "Splash", {}, "", 2.2},
        {"menu", "MainMenu", progress, "", 1.5},
        {"garage", "MainMenu", progress, "0.5 click play\n0.6 click nextBike\n", 2.4},
        {"levels", "MainMenu", progress, "0.5 click play\n0.6 click selectBike\n1.0 key Right down\n1.1 key Right up\n", 2},
        {"settings", "MainMenu", progress, "0.5 click openSetting\n", 1.5},
        {"controls", "MainMenu", progress,
         "0.5 click openSetting\n0.6 click openControls\n0.8 click rebind 1\n1.0 key T down\n1.1 key T up\n", 1.6},
        {"volume", "MainMenu", progress,
         "0.5 click openSetting\n0.6 click openVolume\n0.7 click volumeDown 0\n0.8 click volumeDown 0\n"
         "0.9 click volumeDown 0\n1.0 click volumeDown 2\n", 1.6},
        {"hud", "GamePlay", progress, "0.3 press throttle\n", 3.2},
        {"pause", "GamePlay", progress, "0.3 press throttle\n1.5 release throttle\n1.6 click OnPauseClick\n", 2.2},
        {"complete", "GamePlay", beaten, "0.5 press throttle\n24.0 release throttle\n24.0 press brake\n", 25},
        {"loading", "MainMenu", progress, "0.5 click play\n0.6 click selectBike\n0.8 click selectLevel 7\n", 2},
        {"ghost", "GamePlay", {{"levelNumber", 1}}, "0.8 press throttle\n2.0 release throttle\n2.8 press throttle\n", 4.0, {}, 1280, 720,
         "0.3 press throttle\n"},
        {"watch", "MainMenu", {{"LevelPlayed", 6}, {"levelNumber", 1}}, "0.5 click play\n0.6 click selectBike\n", 2, {},
         1280, 720, "0.3 press throttle\n"},
        {"phone-menu", "MainMenu", progress, "", 1.5, {}, 800, 360},
        {"phone-garage", "MainMenu", progress, "0.5 click play\n0.6 click nextBike\n", 2.4, {}, 800, 360},
        {"phone-levels", "MainMenu", progress, "0.5 click play\n0.6 click selectBike\n", 2, {}, 800, 360},
        {"phone-hud", "GamePlay", progress, "0.3 press throttle\n", 3.2, {}, 800, 360},
        {"phone-controls", "MainMenu", progress, "0.5 click openSetting\n0.6 click openControls\n", 1.5, {}, 800, 360},
    };
    return all;
}

// Rides the shot's stored level headless with its ghostRide until it is kept as the level's best run.
void rideForGhost(const Shot& shot, const std::string& dataDir) {
    app::RunOptions options;
    options.dataDir = dataDir;
    options.headless = true;
    options.scene = "GamePlay";
    options.seconds = 60;
    app::Runtime game(options);
    for (const auto& [key, value] : shot.settings) game.store.setInt(key, value);
    game.ui.playScript(engine::input::parseScript(shot.ghostRide, shot.name).events);
    while (!game.recorder.finished() && game.engine.time.unscaledTime < *options.seconds) game.engine.frame(options.frameDt);
    for (int i = 0; i < 30; ++i) game.engine.frame(options.frameDt);  // the clock settles the level's record
}

bool take(const Shot& shot, const fs::path& out) {
    app::RunOptions options;
    options.dataDir = (fs::temp_directory_path() / ("tiltline-shot-" + shot.name)).string();
    fs::remove_all(options.dataDir);
    if (!shot.ghostRide.empty()) rideForGhost(shot, options.dataDir);
    options.scene = shot.scene;
    options.screenshotFile = (out / (shot.name + ".png")).string();
    options.screenshotAt = shot.at;
    options.screenshotWidth = shot.width;
    options.screenshotHeight = shot.height;
    app::Runtime game(options);
    for (const auto& [key, value] : shot.settings) game.store.setInt(key, value);
    game.ui.playScript(engine::input::parseScript(shot.input, shot.name).events);
    std::size_t nextCall = 0;
    const int status = app::runScreenshot(game.engine, options, [&] {
        for (; nextCall < shot.calls.size() && shot.calls[nextCall].at <= game.engine.time.unscaledTime; ++nextCall) {
            const Call& c = shot.calls[nextCall];
            engine::Component* target = nullptr;
            for (const auto& o : game.engine.world.objects())
                if (!target && o->activeInHierarchy()) target = o->findComponent(c.type);
            if (!target || !game.engine.types.call(*target, c.method))
                std::cerr << shot.name << ": no " << c.type << "." << c.method << " to call\n";
        }
    });
    fs::remove_all(options.dataDir);
    return status == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: screenshots OUTDIR [NAME...]\n";
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out);
    const std::vector<std::string> wanted(argv + 2, argv + argc);
    int failed = 0;
    for (const Shot& shot : shots()) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), shot.name) == wanted.end()) continue;
        try {
            if (take(shot, out)) std::cout << (out / (shot.name + ".png")).string() << '\n';
            else ++failed;
        } catch (const std::exception& e) {
            std::cerr << shot.name << ": " << e.what() << '\n';
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
