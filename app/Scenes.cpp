#include "app/Scenes.h"

#include <filesystem>
#include <memory>

namespace app {

void registerScenes(engine::Engine& engine, const std::string& assetsDir, const std::vector<engine::content::StandIn>& standIns) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(assetsDir) / "scenes";
    // The first scene of a run, whichever it is, comes with what lives for the whole run
    // (parts/RunWide.json), so a run started in a level has the event log a player's run has.
    auto runStarted = std::make_shared<bool>(false);
    auto add = [&](const std::string& name, const fs::path& file) {
        engine.scenes.add(name, [file, assetsDir, dir, runStarted, standIns](engine::World& world) {
            if (!*runStarted) {
                *runStarted = true;
                engine::content::loadSceneText(world, R"({ "format": 1, "objects": [ { "include": "parts/RunWide.json" } ] })",
                                               (dir / "RunWide").string(), assetsDir);
            }
            engine::content::loadScene(world, file.string(), assetsDir, standIns);
        });
    };
    for (const char* name : kSceneNames) add(name, dir / (std::string(name) + ".json"));
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json" && !engine.scenes.has(entry.path().stem().string()))
            add(entry.path().stem().string(), entry.path());
}

}  // namespace app
