// Textures and UI pictures come from the content folder only: a path that is absolute or climbs out
// of it is refused with a log line, before anything is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"

namespace {

namespace fs = std::filesystem;

TEST(TextureCache, APathOutsideTheContentFolderIsRefusedUnread) {
    const fs::path dir = fs::temp_directory_path() / ("tiltline-textures-" + std::to_string(::getpid()));
    fs::create_directories(dir / "content/skies");
    std::ofstream(dir / "secret.png") << "not for the game";
    struct Case {
        std::string path;
        std::string said;  // the log line's words
    };
    const Case cases[] = {
        {"../secret.png", "is not a file below the content folder"},
        {"skies/../../secret.png", "is not a file below the content folder"},
        {(dir / "secret.png").string(), "is not a file below the content folder"},
        {"/dev/zero", "is not a file below the content folder"},
        {"skies/../skies/missing.png", "cannot be read"},  // inside, so looked for
    };
    for (const Case& c : cases) {
        engine::Log log;
        log.openFile((dir / "engine.log").string());
        {
            engine::render::TextureCache cache((dir / "content").string(), log);
            EXPECT_EQ(cache.get(c.path), 0u) << c.path;
        }
        log.flush();
        std::ifstream in(dir / "engine.log");
        std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_NE(text.find(c.said), std::string::npos) << c.path << ": " << text;
        fs::remove(dir / "engine.log");
    }
    fs::remove_all(dir);
}

}  // namespace
