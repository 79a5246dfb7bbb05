#include "engine/store/SettingsStore.h"

#include <chrono>
#include <filesystem>
#include <limits>
#include <sqlite3.h>
#include <stdexcept>

namespace engine {

namespace {

// One step a schema version: step n takes a store of version n − 1 to version n.
const char* const kMigrations[] = {
    // 0 → 1: the settings table.
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
};
static_assert(std::size(kMigrations) == SettingsStore::kSchemaVersion);

bool exec(sqlite3* db, const std::string& sql, std::string& problem) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
    problem = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

}  // namespace

SettingsStore::SettingsStore(Log& log) : log_(log) {}

SettingsStore::~SettingsStore() { close(); }

void SettingsStore::close() {
    for (sqlite3_stmt* s : {get_, set_, all_}) sqlite3_finalize(s);
    get_ = set_ = all_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool SettingsStore::tryOpen(const std::string& path, std::string& problem) {
    close();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        problem = db_ ? sqlite3_errmsg(db_) : "out of memory";
        close();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // A full sync on every commit: a write that returned survives a crash or a power cut.
    if (!exec(db_, "PRAGMA synchronous=FULL", problem)) return false;
    // Reading the header and the schema finds a file that is not a database at all; the quick check
    // finds one whose pages are torn.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(db_);
        return false;
    }
    const int step = sqlite3_step(check);
    const std::string verdict = step == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "";
    if (step != SQLITE_ROW) problem = sqlite3_errmsg(db_);
    sqlite3_finalize(check);
    if (step != SQLITE_ROW) return false;
    if (verdict != "ok") {
        problem = "integrity check: " + verdict;
        return false;
    }
    return migrate(problem);
}

bool SettingsStore::migrate(std::string& problem) {
    sqlite3_stmt* version = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &version, nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(db_);
        return false;
    }
    int current = sqlite3_step(version) == SQLITE_ROW ? sqlite3_column_int(version, 0) : -1;
    sqlite3_finalize(version);
    if (current < 0) {
        problem = sqlite3_errmsg(db_);
        return false;
    }
    if (current > kSchemaVersion) {
        problem = "made by a newer version of the game (schema " + std::to_string(current) + ")";
        return false;
    }
    for (; current < kSchemaVersion; ++current) {
        const std::string step = std::string("BEGIN IMMEDIATE; ") + kMigrations[current] + "; PRAGMA user_version=" +
                                 std::to_string(current + 1) + "; COMMIT;";
        if (!exec(db_, step, problem)) {
            std::string ignored;
            exec(db_, "ROLLBACK", ignored);
            return false;
        }
    }
    // A table of the right name but the wrong shape is as good as damaged.
    sqlite3_stmt* probe = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM settings LIMIT 1", -1, &probe, nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(db_);
        return false;
    }
    sqlite3_finalize(probe);
    return true;
}

void SettingsStore::prepare() {
    auto make = [&](const char* sql, sqlite3_stmt*& out) {
        if (sqlite3_prepare_v2(db_, sql, -1, &out, nullptr) != SQLITE_OK) fail("prepare");
    };
    make("SELECT value FROM settings WHERE key = ?1", get_);
    make("INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value", set_);
    make("SELECT key, value FROM settings ORDER BY key", all_);
}

void SettingsStore::open(const std::string& path) {
    std::string problem;
    if (tryOpen(path, problem)) {
        path_ = path;
        prepare();
        return;
    }
    close();
    std::error_code ec;
    const bool newer = problem.rfind("made by a newer version", 0) == 0;  // not ours to set aside
    if (!newer && std::filesystem::exists(path, ec)) {
        const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch()).count();
        const std::string aside = path + ".damaged-" + std::to_string(stamp);
        std::filesystem::rename(path, aside, ec);
        for (const char* extra : {"-journal", "-wal", "-shm"}) std::filesystem::remove(path + extra, ec);
        log_.line("settings store " + path + " is damaged (" + problem + "); set aside as " + aside +
                  ", starting a fresh store");
        std::string again;
        if (tryOpen(path, again)) {
            path_ = path;
            prepare();
            return;
        }
        problem = again;
    }
    log_.line("settings store " + path + " cannot be opened (" + problem +
              "); settings are kept in memory and lost at exit: check the data directory's permissions");
    openInMemory();
}

void SettingsStore::openInMemory() {
    std::string problem;
    if (!tryOpen(":memory:", problem)) throw std::runtime_error("cannot make an in-memory settings store: " + problem);
    path_ = ":memory:";
    prepare();
}

void SettingsStore::fail(const char* what) const {
    throw std::runtime_error(std::string("settings store ") + what + " failed: " + (db_ ? sqlite3_errmsg(db_) : "not open"));
}

std::int32_t SettingsStore::getInt(const std::string& key) const {
    if (!db_) fail("read");
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::int64_t value = 0;
    const int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) value = sqlite3_column_int64(get_, 0);
    else if (rc != SQLITE_DONE) fail("read");
    sqlite3_reset(get_);
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        log_.line("settings key '" + key + "' holds " + std::to_string(value) + ", outside 32 bits; read as 0");
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

bool SettingsStore::hasKey(const std::string& key) const {
    if (!db_) fail("read");
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(get_);
    sqlite3_reset(get_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail("read");
    return rc == SQLITE_ROW;
}

void SettingsStore::setInt(const std::string& key, std::int32_t value) {
    if (!db_) fail("write");
    sqlite3_reset(set_);
    sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(set_, 2, value);
    const int rc = sqlite3_step(set_);
    sqlite3_reset(set_);
    if (rc != SQLITE_DONE) fail("write");
}

std::vector<std::pair<std::string, std::int32_t>> SettingsStore::all() const {
    if (!db_) fail("read");
    std::vector<std::pair<std::string, std::int32_t>> out;
    sqlite3_reset(all_);
    int rc;
    while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all_, 0));
        const std::int64_t v = sqlite3_column_int64(all_, 1);
        out.emplace_back(k ? k : "", v >= std::numeric_limits<std::int32_t>::min() &&
                                             v <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(v) : 0);
    }
    sqlite3_reset(all_);
    if (rc != SQLITE_DONE) fail("read");
    return out;
}

}  // namespace engine
