// The gameplay event log: one JSON object a line, on disk when logEvent returns; a file that cannot
// be opened or written is said once in the engine log, and the game goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/analytics/Analytics.h"
#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Analytics, EventsAreLinesOnDiskAndAFailedFileIsSaidOnce) {
    const fs::path dir = fs::temp_directory_path() / ("tiltline-analytics-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Case {
        std::string file;
        std::string logged;  // the engine log's one line, "" for none
        bool written;        // the events are in the file
    };
    const Case cases[] = {
        {(dir / "analytics.jsonl").string(), "", true},
        {"/dev/full", "writing the event log /dev/full failed (No space left on device)", false},
        {(dir / "missing/analytics.jsonl").string(), "cannot open the event log", false},
    };
    for (const Case& c : cases) {
        engine::Log log;
        log.openFile((dir / "engine.log").string());
        {
            engine::Analytics events(log);
            events.open(c.file);
            events.logEvent("LevelStart3");
            events.logEvent("LevelComplete3");
            if (c.written) {  // on disk before the object closes the file
                std::ifstream in(c.file);
                std::vector<std::string> names;
                for (std::string line; std::getline(in, line);) names.push_back(nlohmann::json::parse(line)["event"]);
                EXPECT_EQ(names, (std::vector<std::string>{"LevelStart3", "LevelComplete3"}));
            }
        }
        log.flush();
        const std::string said = read(dir / "engine.log");
        if (c.logged.empty()) EXPECT_EQ(said, "") << c.file;
        else EXPECT_EQ(said.rfind(c.logged, 0), 0u) << c.file << ": " << said;
        EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << c.file << ": said once: " << said;
        fs::remove(dir / "engine.log");
    }
    fs::remove_all(dir);
}

}  // namespace
