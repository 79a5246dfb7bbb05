#pragma once
// The settings store: 32-bit integers by case-sensitive key, kept in SQLite so that every write is
// on disk before it returns. A damaged file is set aside (renamed, never deleted) and a fresh store
// is used, so the game always starts.
#include <cstdint>
#include <optional>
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

    // `log` receives one line for each problem with the file (damaged, unreadable).
    explicit SettingsStore(Log& log);
    ~SettingsStore() override;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens `path` (settings.db in the data directory), creating it when absent. A file that is not a
    // sound store is renamed to "<path>.damaged-<seconds since epoch>" and a fresh one made; one that
    // cannot be written at all leaves the store in memory for this run. Either way it logs the file.
    void open(const std::string& path);
    // A store kept in memory only (tests, tools).
    void openInMemory();

    // The value of `key`, or 0 when it has never been written.
    std::int32_t getInt(const std::string& key) const;
    bool hasKey(const std::string& key) const;
    // Committed to disk before it returns.
    void setInt(const std::string& key, std::int32_t value);
    // Every key with its value, sorted by key.
    std::vector<std::pair<std::string, std::int32_t>> all() const;

    const std::string& path() const { return path_; }

private:
    bool tryOpen(const std::string& path, std::string& problem);
    bool migrate(std::string& problem);
    void prepare();
    void close();
    void fail(const char* what) const;

    Log& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    std::string path_;
};

}  // namespace engine
