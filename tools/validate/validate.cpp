// Loads every scene file of the game's content with every script and engine type known, and
// reports all problems at once: `validate-content [ASSETS_DIR]`. Exit 1 when there is any.
#include <filesystem>
#include <iostream>

#include "app/DataDir.h"
#include "app/Registration.h"
#include "engine/content/SceneFile.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path assets = argc > 1 ? fs::path(argv[1]) : fs::path(app::assetsDir());
    engine::Engine engine;
    engine.log.useStandardError();
    app::registerTypes(engine);
    int problems = 0, files = 0;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(assets / "scenes", ec)) {
        if (entry.path().extension() != ".json" || entry.path().parent_path() != assets / "scenes") continue;
        ++files;
        for (const auto& line : engine::content::checkScene(engine.world, entry.path().string())) {
            std::cout << line << '\n';
            ++problems;
        }
    }
    if (ec) {
        std::cerr << assets.string() << "/scenes: " << ec.message() << '\n';
        return 1;
    }
    std::cout << files << " scene files, " << problems << " problems\n";
    return problems ? 1 : 0;
}
