#pragma once
// The settings store: 32-bit integers by case-sensitive key, kept in SQLite so that every write is
// on disk before it returns. Reads come from a copy in memory, so they never fail mid-game.
//
// What happens to a file that cannot serve:
//   - damaged (SQLite finds it corrupt, or it is not a database): renamed aside under a name that
//     never overwrites an earlier one, and a fresh store takes its place;
//   - busy (another program holds it longer than the busy wait), unreadable, read-only, in a folder
//     that cannot be written, or made by a newer version of the game: left as it is; the run keeps
//     its settings in memory (starting from the file's values where they could be read);
//   - a write that fails later: the run goes on in memory from then on.
// Each of these is said once, as one log line and to the reporter.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore : public EngineSystem {
public:
    static constexpr int kSchemaVersion = 1;

    enum class State {
        OnDisk,    // every write is committed to the file before it returns
        ReadOnly,  // the file's values were read; writes stay in memory
        InMemory,  // nothing was read from a file; writes stay in memory
    };

    // `log` receives one line for each problem with the file. `busyWait` is how long an open or a
    // write waits for another program that holds the file.
    explicit SettingsStore(Log& log, std::chrono::milliseconds busyWait = std::chrono::seconds(2));
    ~SettingsStore() override;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens `path` (settings.db in the data directory), creating it when absent. Never throws: a file
    // that cannot serve is handled as the header says.
    void open(const std::string& path);
    // A store kept in memory only (tests, tools).
    void openInMemory();

    // The value of `key`, or 0 when it has never been written.
    std::int32_t getInt(const std::string& key) const;
    bool hasKey(const std::string& key) const;
    // Committed to disk before it returns while the state is OnDisk (and, in a browser, on its way to
    // the page's IndexedDB: see platform/KeepFiles.h).
    void setInt(const std::string& key, std::int32_t value);
    // Every key with its value, sorted by key.
    std::vector<std::pair<std::string, std::int32_t>> all() const;

    // For a while, settings of their own: from now on reads see `values` and writes stay with them,
    // nothing reaches the file; endSandbox() brings the store's own values back as they were. (A
    // watched ride runs on the settings it was ridden with and leaves the player's untouched.)
    void beginSandbox(const std::vector<std::pair<std::string, std::int32_t>>& values);
    void endSandbox();
    bool sandboxed() const { return sandboxed_; }

    const std::string& path() const { return path_; }
    State state() const { return state_; }
    // Why the store is not on disk, and what to do about it; "" while it is.
    const std::string& problem() const { return problem_; }
    // Hears each problem as it is found (the game shows it on screen); called after the log line.
    void setReporter(std::function<void(const std::string&)> reporter) { reporter_ = std::move(reporter); }

private:
    enum class Verdict { Sound, Damaged, Unavailable, Newer };
    Verdict tryOpen(const std::string& path, std::string& problem);
    Verdict migrate(std::string& problem);
    Verdict failed(int rc, std::string& problem) const;
    bool readAll(std::string& problem);
    std::string setAside(const std::string& path);
    void runInMemory(State state, const std::string& problem);
    void close();

    Log& log_;
    std::chrono::milliseconds busyWait_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    std::map<std::string, std::int32_t> values_;
    std::map<std::string, std::int32_t> ownValues_;  // kept aside while sandboxed
    bool sandboxed_ = false;
    std::string path_;
    State state_ = State::InMemory;
    std::string problem_;
    std::function<void(const std::string&)> reporter_;
};

}  // namespace engine
