/*
 * Keeps integer settings in a map that answers the reads, backed by an SQLite file that takes each
 * change while the store is on disk. Opening checks the file, brings its schema up to date and
 * loads its rows; a damaged file is renamed and a fresh one made in its place. When the file
 * cannot serve, the store goes on in memory and tells the log and the reporter why. A sandbox
 * swaps the map for a temporary one and holds back writes until it ends.
 */
#include "engine/store/SettingsStore.h"

#include <filesystem>
#include <limits>
#include <sqlite3.h>
#include <stdexcept>

#include "engine/platform/KeepFiles.h"

namespace engine {

namespace {

// One step a schema version: step n takes a store of version n − 1 to version n.
const char* const kMigrations[] = {
    // 0 → 1: the settings table.
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
};
// A migration added without raising kSchemaVersion, or the reverse, stops the build; migrate()
// relies on the match to stay inside the array.
static_assert(std::size(kMigrations) == SettingsStore::kSchemaVersion);

// Only SQLite's own finding that the file is not a sound database makes it damaged; everything else
// (busy, locked, no permission, no room, no such folder) is about the file's surroundings.
bool damagedCode(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }
// The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, masks to 5,
// SQLITE_BUSY.
bool busyCode(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Why a step failed, in words a player can act on.
std::string reason(sqlite3* db, int rc, std::chrono::milliseconds busyWait) {
    if (busyCode(rc)) return "held by another program for more than " + std::to_string(busyWait.count()) + " ms";
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Runs the statements of `sql` in order and stops at the first that fails, leaving what the
// earlier ones did, an open transaction included, for the caller to undo.
bool exec(sqlite3* db, const std::string& sql, std::string& problem) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
    problem = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

constexpr const char* kInMemory = "; settings are kept in memory for this run and lost at exit";

}  // namespace

SettingsStore::SettingsStore(Log& log, std::chrono::milliseconds busyWait) : log_(log), busyWait_(busyWait) {}

SettingsStore::~SettingsStore() { close(); }

// The statement goes first: sqlite3_close refuses a connection that still has one and leaves it
// open. Both pointers are nulled, so closing twice does no harm.
void SettingsStore::close() {
    sqlite3_finalize(set_);
    set_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Ends with a verdict for open() to act on. After a failure the connection may still be held in
// db_, where the next close() releases it.
SettingsStore::Verdict SettingsStore::tryOpen(const std::string& path, std::string& problem) {
    close();
    const int opened = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        problem = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return Verdict::Unavailable;
    }
    sqlite3_busy_timeout(db_, static_cast<int>(busyWait_.count()));
    // A full sync on every commit: a write that returned survives a crash or a power cut.
    if (!exec(db_, "PRAGMA synchronous=FULL", problem)) return failed(sqlite3_extended_errcode(db_), problem);
    // Reading the header and the schema finds a file that is not a database at all; the quick check
    // finds one whose pages are torn.
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    std::string verdict;
    if (rc == SQLITE_ROW) verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return failed(rc, problem);
    // A sound database gives the single row "ok"; otherwise the first row describes a fault, and
    // that one is enough for the verdict.
    if (verdict != "ok") {
        problem = "integrity check: " + verdict;
        return Verdict::Damaged;
    }
    return migrate(problem);
}

SettingsStore::Verdict SettingsStore::migrate(std::string& problem) {
    sqlite3_stmt* version = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &version, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(version);
    const int current = rc == SQLITE_ROW ? sqlite3_column_int(version, 0) : -1;
    sqlite3_finalize(version);
    if (current < 0) return failed(rc, problem);
    if (current > kSchemaVersion) {
        problem = "made by a newer version of the game (schema " + std::to_string(current) + ", this one knows up to " +
                  std::to_string(kSchemaVersion) + ")";
        return Verdict::Newer;
    }
    // A new file reports version 0, so it runs kMigrations[0] and is marked 1. The mark is
    // committed together with the step, so an interrupted step leaves the old version and runs
    // again at the next start. BEGIN IMMEDIATE takes the write lock at once, making two programs
    // migrate one after the other.
    for (int step = current; step < kSchemaVersion; ++step) {
        const std::string sql = std::string("BEGIN IMMEDIATE; ") + kMigrations[step] + "; PRAGMA user_version=" +
                                std::to_string(step + 1) + "; COMMIT;";
        if (!exec(db_, sql, problem)) {
            // Taken before the rollback, which sets the connection's error code anew.
            const int rcStep = sqlite3_extended_errcode(db_);
            std::string ignored;
            exec(db_, "ROLLBACK", ignored);
            return failed(rcStep, problem);
        }
    }
    // A table of the right name but the wrong shape is as good as damaged.
    sqlite3_stmt* probe = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM settings LIMIT 1", -1, &probe, nullptr);
    sqlite3_finalize(probe);
    // Preparing resolves the table and column names without reading a row, so a missing column
    // already shows here. CREATE TABLE IF NOT EXISTS would have left such a table as it was.
    if (rc == SQLITE_ERROR) {
        problem = sqlite3_errmsg(db_);
        return Verdict::Damaged;
    }
    return rc == SQLITE_OK ? Verdict::Sound : failed(rc, problem);
}

// Damaged makes open() move the file away, so a code that says nothing of the contents, such as a
// lock, has to come out as Unavailable.
SettingsStore::Verdict SettingsStore::failed(int rc, std::string& problem) const {
    problem = reason(db_, rc, busyWait_);
    return damagedCode(rc) ? Verdict::Damaged : Verdict::Unavailable;
}

// Replaces the map with the stored rows, all or nothing: an error halfway clears what was read so
// far.
bool SettingsStore::readAll(std::string& problem) {
    values_.clear();
    sqlite3_stmt* all = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM settings ORDER BY key", -1, &all, nullptr);
    // The first pass enters on the prepare's SQLITE_OK, later ones on SQLITE_ROW; a failed prepare
    // skips the loop and is reported below.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        if ((rc = sqlite3_step(all)) != SQLITE_ROW) break;
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        const std::string key = k ? k : "";
        const std::int64_t v = sqlite3_column_int64(all, 1);
        // The column is read as 64 bits, so 2147483648 is noticed and becomes 0 instead of
        // wrapping to a negative number. The key still counts as present.
        const bool fits = v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
        if (!fits) log_.line("settings key '" + key + "' holds " + std::to_string(v) + ", outside 32 bits; read as 0");
        values_[key] = fits ? static_cast<std::int32_t>(v) : 0;
    }
    if (rc != SQLITE_DONE) problem = reason(db_, rc, busyWait_);
    sqlite3_finalize(all);
    if (rc == SQLITE_DONE) return true;
    values_.clear();
    return false;
}

// Returns the file's new path, or an empty string when the rename fails and the file stays where
// it was.
std::string SettingsStore::setAside(const std::string& path) {
    namespace fs = std::filesystem;
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string base = path + ".damaged-" + std::to_string(stamp);
    std::error_code ec;
    // An earlier copy set aside in the same second keeps its name.
    std::string aside = base;
    // Tries base, base-2, base-3 and so on. A dangling symlink does not count as existing, hence
    // the second test.
    for (int n = 2; fs::exists(aside, ec) || fs::is_symlink(aside, ec); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) return "";
    // SQLite finds these side files by the database's name, so left behind they would be taken for
    // the fresh store's own.
    for (const char* extra : {"-journal", "-wal", "-shm"}) fs::remove(path + extra, ec);
    return aside;
}

// Leaves values_ as the caller had it, so settings already read stay in use. `problem` has to be
// complete by now, since closing drops the connection that error texts come from.
void SettingsStore::runInMemory(State state, const std::string& problem) {
    close();
    state_ = state;
    problem_ = problem;
    log_.line(problem);
    if (reporter_) reporter_(problem);
}

void SettingsStore::open(const std::string& path) {
    close();
    values_.clear();
    path_ = path;
    state_ = State::InMemory;
    problem_.clear();
    const std::string name = "settings store " + path;
    std::string problem;
    std::string setAsideLine;
    Verdict verdict = tryOpen(path, problem);
    if (verdict == Verdict::Damaged) {
        std::error_code ec;
        const std::string aside = std::filesystem::exists(path, ec) ? setAside(path) : "";
        if (aside.empty())
            return runInMemory(State::InMemory, name + " is damaged (" + problem + ") and cannot be set aside" + kInMemory +
                                                    ": move the file away and start again");
        setAsideLine = name + " is damaged (" + problem + "); set aside as " + aside + ", starting a fresh store";
        log_.line(setAsideLine);
        // One retry only: a second Damaged falls through to the in-memory end below.
        verdict = tryOpen(path, problem);
    }
    switch (verdict) {
    case Verdict::Sound:
        if (!readAll(problem)) break;
        // SQLite may open a write-protected file read-only even when asked for both, so success
        // alone does not show that changes can be saved.
        if (sqlite3_db_readonly(db_, "main") == 1)
            return runInMemory(State::ReadOnly, name + " is read-only; its settings were read, changes are kept in memory "
                                                       "for this run and lost at exit: make the file and its folder writable");
        // Prepared once and reused by setInt(); OnDisk is set only after this succeeds, so that
        // state implies a usable set_.
        if (sqlite3_prepare_v2(db_, "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
                                    "excluded.value", -1, &set_, nullptr) != SQLITE_OK) {
            problem = sqlite3_errmsg(db_);
            break;
        }
        state_ = State::OnDisk;
        platform::keepFiles();  // a store made or set aside just now
        // The player hears of the set-aside too, once the fresh store serves.
        if (reporter_ && !setAsideLine.empty()) reporter_(setAsideLine);
        return;
    case Verdict::Newer: {
        std::string ignored;
        // A newer schema may still have the two columns read here; if not, the map stays empty and
        // the state says InMemory.
        const bool read = readAll(ignored);
        return runInMemory(read ? State::ReadOnly : State::InMemory,
                           name + " was " + problem + "; it is left as it is" + kInMemory +
                               ": play with the newer version, or move the file aside to start afresh");
    }
    case Verdict::Damaged:
    case Verdict::Unavailable: break;
    }
    runInMemory(State::InMemory, name + " cannot be opened (" + problem + ")" + kInMemory +
                                     ": close any other program using it, check that the data directory may be written, "
                                     "or pass another with --data-dir DIR");
}

void SettingsStore::openInMemory() {
    close();
    values_.clear();
    path_ = ":memory:";
    state_ = State::InMemory;
    problem_.clear();
}

// An absent key reads as 0, just like a stored 0; hasKey() tells them apart.
std::int32_t SettingsStore::getInt(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool SettingsStore::hasKey(const std::string& key) const { return values_.count(key) > 0; }

// The map changes first, so getInt() gives the new value whether or not the write succeeds.
void SettingsStore::setInt(const std::string& key, std::int32_t value) {
    values_[key] = value;
    if (state_ != State::OnDisk || sandboxed_) return;
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    sqlite3_reset(set_);
    sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(set_, 2, value);
    const int rc = sqlite3_step(set_);
    sqlite3_reset(set_);
    if (rc == SQLITE_DONE) return platform::keepFiles();
    const std::string why = reason(db_, rc, busyWait_);
    // One failed write, after the busy wait, ends saving for this run: the state is no longer
    // OnDisk, so later calls stop at the map.
    runInMemory(State::ReadOnly, "settings store " + path_ + " cannot be written (" + why + "); settings are kept in "
                                 "memory from now on and lost at exit: close any other program using it and check "
                                 "that the data directory may be written and has room");
}

std::vector<std::pair<std::string, std::int32_t>> SettingsStore::all() const { return {values_.begin(), values_.end()}; }

void SettingsStore::beginSandbox(const std::vector<std::pair<std::string, std::int32_t>>& values) {
    // Only the first begin saves the player's values; a second one inside a sandbox would
    // otherwise save the sandbox's values over them.
    if (!sandboxed_) ownValues_ = std::move(values_);
    values_ = {values.begin(), values.end()};
    sandboxed_ = true;
}

void SettingsStore::endSandbox() {
    if (!sandboxed_) return;
    // Nothing needs undoing on disk, because setInt() wrote nothing while sandboxed; changes made
    // meanwhile vanish with the map.
    values_ = std::move(ownValues_);
    ownValues_.clear();
    sandboxed_ = false;
}

}  // namespace engine
