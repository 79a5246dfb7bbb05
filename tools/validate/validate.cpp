// Loads every scene file and every level of the game's content with every script and engine type
// known, and the controls file, and reports all problems at once: `validate-content [ASSETS_DIR |
// LEVEL_FILE...]`. A level file from outside the game's content is checked as `tiltline --level-file`
// reads it. Exit 1 when there is any problem.
#include <algorithm>
#include <filesystem>
#include <iostream>

#include "app/DataDir.h"
#include "app/LevelFile.h"
#include "app/Registration.h"
#include "engine/content/SceneFile.h"
#include "engine/input/Controls.h"

namespace {

namespace fs = std::filesystem;

// The .json files right in `dir`, in name order.
std::vector<fs::path> filesIn(const fs::path& dir, std::error_code& ec) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json" && entry.is_regular_file()) out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Engine engine;
    engine.log.useStandardError();
    app::registerTypes(engine);
    int problems = 0, scenes = 0, levels = 0;
    auto report = [&](const std::vector<std::string>& lines) {
        for (const auto& line : lines) std::cout << line << '\n';
        problems += static_cast<int>(lines.size());
    };
    const fs::path first = argc > 1 ? fs::path(argv[1]) : fs::path(app::assetsDir());
    if (argc > 1 && !fs::is_directory(first)) {
        // Level files named one by one, each checked as the game rides it: one from outside the
        // game's content as if it stood among its levels (tiltline --level-file).
        const std::string assets = app::assetsDir();
        for (int i = 1; i < argc; ++i, ++levels) report(app::checkLevelFile(assets, app::validatedStandIn(assets, argv[i])));
    } else {
        std::error_code ec;
        for (const auto& path : filesIn(first / "scenes", ec)) {
            ++scenes;
            report(engine::content::checkScene(engine.world, path.string(), first.string()));
        }
        if (ec) {
            std::cerr << (first / "scenes").string() << ": " << ec.message() << '\n';
            return 1;
        }
        // A missing levels folder is no levels.
        std::error_code none;
        for (const auto& path : filesIn(first / "levels", none)) {
            ++levels;
            report(engine::content::checkObjectFile(engine.world, path.string(), first.string()));
        }
        // The default keys and buttons.
        try {
            engine::input::loadControls((first / "input" / "Controls.json").string());
        } catch (const engine::content::DataError& e) {
            report({e.what()});
        }
    }
    std::cout << scenes << " scene files, " << levels << " level files, " << problems << " problems\n";
    return problems ? 1 : 0;
}
