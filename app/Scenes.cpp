#include "app/Scenes.h"

#include <filesystem>

#include "engine/content/SceneFile.h"

namespace app {

void registerScenes(engine::Engine& engine, const std::string& assetsDir) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(assetsDir) / "scenes";
    auto add = [&](const std::string& name, const fs::path& file) {
        engine.scenes.add(name, [file, assetsDir](engine::World& world) {
            engine::content::loadScene(world, file.string(), assetsDir);
        });
    };
    for (const char* name : kSceneNames) add(name, dir / (std::string(name) + ".json"));
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json" && !engine.scenes.has(entry.path().stem().string()))
            add(entry.path().stem().string(), entry.path());
}

}  // namespace app
