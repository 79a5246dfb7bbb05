/*
 * Keeps finished runs as files whose names carry the level and either a run number or "best".
 * keep() formats the run once, writes it as the newest recent run, deletes the oldest, then reads
 * the best back through best() to see whether the new run beats it. Both writes go through
 * writeWhole(). The folder must be set before anything can be kept or found.
 */
#include "game/replay/Shelf.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "game/flow/GUIManager.h"
#include "game/level/LevelManager.h"

namespace game::replay {

namespace fs = std::filesystem;

namespace {

// The closing hyphen keeps level 1 from matching the files of level 10.
std::string prefix(int level) { return "level" + std::to_string(level) + "-"; }

// The run numbers of the level's recent runs, oldest first.
std::vector<long long> recentRuns(int level) {
    std::vector<long long> runs;
    std::error_code ec;
    const std::string start = prefix(level);
    // A missing or unreadable folder ends the loop through ec instead of throwing, and the runs
    // found so far are returned.
    for (fs::directory_iterator it(Shelf::folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string suffix = ".replay";
        // The length is tested first, so the subtraction for the suffix cannot wrap and at least
        // one character is left for the number.
        if (name.size() <= start.size() + suffix.size() || name.rfind(start, 0) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const char* first = name.data() + start.size();
        const char* last = name.data() + name.size() - suffix.size();
        long long run = 0;
        const auto [p, err] = std::from_chars(first, last, run);
        // The whole middle part must be a positive number, which leaves out "best" and numbers too
        // large for run.
        if (err == std::errc() && p == last && run > 0) runs.push_back(run);
    }
    // Directory order is unspecified, and keep() needs the highest number last.
    std::sort(runs.begin(), runs.end());
    return runs;
}

std::string recentPath(int level, long long run) {
    return Shelf::folder + "/" + prefix(level) + std::to_string(run) + ".replay";
}

// Written whole under a temporary name, then renamed over `path`.
bool writeWhole(const std::string& path, const std::string& text, engine::Log& log) {
    // Being in the same folder, the file can be renamed without crossing file systems, and its
    // ending hides it from recentRuns().
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushed before the test, so a write that fails late still shows in the stream's state.
        out.flush();
        if (!out) {
            log.line("replay " + path + " not kept: cannot write " + temporary);
            std::error_code ec;
            fs::remove(temporary, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        log.line("replay " + path + " not kept: " + ec.message());
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace

int Shelf::levelCount() { return LevelManager::kLevelCount; }
int Shelf::bikeCount() { return static_cast<int>(GUIManager::kPrices.size()); }

std::string Shelf::bestPath(int level) { return folder + "/" + prefix(level) + "best.replay"; }

bool Shelf::hasBest(int level) {
    std::error_code ec;
    return !folder.empty() && fs::is_regular_file(bestPath(level), ec);
}

std::optional<Replay> Shelf::best(int level, engine::Log& log) {
    if (!hasBest(level)) return std::nullopt;
    try {
        return load(bestPath(level), levelCount(), bikeCount());
    } catch (const ReplayError& e) {
        log.line(std::string("best replay set aside for this run: ") + e.what());
        return std::nullopt;
    }
}

bool Shelf::keep(const Replay& run, engine::Log& log) {
    if (folder.empty()) return false;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        log.line("replays not kept: cannot make " + folder + " (" + ec.message() + ")");
        return false;
    }
    const std::string text = format(run);
    // Listed before the new file is written, so the deletion below adds one for it. With 15, 16
    // and 17 on the shelf the new run is 18 and only 15 goes.
    const std::vector<long long> runs = recentRuns(run.level);
    const long long number = runs.empty() ? 1 : runs.back() + 1;
    writeWhole(recentPath(run.level, number), text, log);
    // The oldest go once more than kRecentKept are kept.
    for (std::size_t i = 0; i + kRecentKept < runs.size() + 1; ++i) fs::remove(recentPath(run.level, runs[i]), ec);

    const std::optional<Replay> kept = best(run.level, log);
    // A tie leaves the older best in place.
    if (kept && kept->finishTime <= run.finishTime) return false;
    return writeWhole(bestPath(run.level), text, log);
}

}  // namespace game::replay
