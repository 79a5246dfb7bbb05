// The settings store: integers by case-sensitive key, on disk before a write returns, and a damaged
// file set aside rather than trusted or lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/store/SettingsStore.h"

using engine::SettingsStore;
using State = SettingsStore::State;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Runs `sql` on `db` from the shell's side, as another program would.
void sql(const fs::path& db, const std::string& statements) {
    sqlite3* c = nullptr;
    // A failed ASSERT returns from this helper alone; the test that called it records the failure
    // and goes on.
    ASSERT_EQ(sqlite3_open(db.c_str(), &c), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(c, statements.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // SQLite allocates the message, so it goes back through sqlite3_free, which accepts the null
    // left by a successful call.
    sqlite3_free(error);
    sqlite3_close(c);
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Another process that holds an exclusive lock on `db` for `hold`, from when this returns.
class LockHolder {
public:
    // The pipe is the handshake: the child sends one byte once its BEGIN EXCLUSIVE has returned,
    // and the constructor blocks on that byte. The hold is therefore counted from about the moment
    // the caller goes on.
    LockHolder(const fs::path& db, std::chrono::milliseconds hold) {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            sqlite3* c = nullptr;
            sqlite3_open(db.c_str(), &c);
            // EXCLUSIVE takes the lock right here; a plain BEGIN would put off locking until the
            // first read or write.
            sqlite3_exec(c, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
            const char done = 1;
            (void)!write(ready[1], &done, 1);
            std::this_thread::sleep_for(hold);
            sqlite3_exec(c, "COMMIT", nullptr, nullptr, nullptr);
            // _exit skips the exit handlers and stream flushing that the child inherited from the
            // test program, so nothing of the parent's is run or printed twice.
            _exit(0);
        }
        char done = 0;
        (void)!read(ready[0], &done, 1);
        close(ready[0]);
        close(ready[1]);
    }
    // Blocks until the child has committed and ended, so after the holder's scope the lock is gone
    // and the file can be opened normally.
    ~LockHolder() { waitpid(pid_, nullptr, 0); }

private:
    pid_t pid_ = -1;
};

// Runs `body` as an ordinary user (nobody) when the tests run as root, whom no file permission
// stops; `body` reports through the returned text.
std::string asOrdinaryUser(const std::function<std::string()>& body) {
    // Without root the file permissions already apply, so the body runs in this process.
    if (geteuid() != 0) return body();
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    // Giving up root cannot be taken back, so it happens in a child. The child's memory is its
    // own: variables it changes and expectations that fail in it do not reach the parent, which is
    // why the result travels as text through the pipe.
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        // The group changes first, because after setuid the process no longer has the right to
        // change it.
        std::string result = setgid(65534) == 0 && setuid(65534) == 0 ? body() : "cannot become nobody";
        (void)!write(out[1], result.data(), result.size());
        _exit(0);
    }
    // The parent's copy of the write end must be closed, or the loop below would wait for an end
    // of file that cannot come while a writer is still open.
    close(out[1]);
    std::string result;
    char buffer[512];
    // Reads until the child's exit closes the pipe. Reading comes before waitpid, since a child
    // with more text than the pipe can hold would block in write and not exit.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    waitpid(child, nullptr, 0);
    return result;
}

// Gives each test an empty folder of its own, with the log in it. The database at db() does not
// exist until a test creates it.
class Store : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test programs that run side by side apart; the removal
        // clears what an earlier run with the same id may have left.
        dir = fs::temp_directory_path() / ("tiltline-store-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::all);  // an ordinary user's test may write here too
        log.openFile((dir / "engine.log").string());
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string logText() {
        // Lines still buffered in the log would be missing from the file, so flush before reading.
        log.flush();
        std::ifstream in(dir / "engine.log");
        return {std::istreambuf_iterator<char>(in), {}};
    }
    int asides() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".damaged-") != std::string::npos) ++n;
        return n;
    }
    fs::path db() const { return dir / "settings.db"; }
    // A store on disk holding coin_collect = 1500.
    void keepCoins() {
        // This store is local and gone on return, so a test that opens the file afterwards reads
        // what was stored there, not values shared in memory.
        SettingsStore store(log);
        store.open(db().string());
        store.setInt("coin_collect", 1500);
    }
    fs::path dir;
    engine::Log log;
};

TEST_F(Store, ReadsZeroForAbsentKeysAndKeepsKeysCaseSensitive) {
    SettingsStore store(log);
    store.open((dir / "settings.db").string());
    EXPECT_EQ(store.getInt("levelNumber"), 0);
    EXPECT_FALSE(store.hasKey("levelNumber"));
    store.setInt("levelNumber", 7);
    store.setInt("LevelNumber", -3);
    EXPECT_EQ(store.getInt("levelNumber"), 7);
    EXPECT_EQ(store.getInt("LevelNumber"), -3);
    store.setInt("levelNumber", 2147483647);
    EXPECT_EQ(store.getInt("levelNumber"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so -2147483648 would be a
    // wider type.
    store.setInt("min", -2147483647 - 1);
    EXPECT_EQ(store.getInt("min"), -2147483647 - 1);
    // The three are levelNumber, LevelNumber and min: overwriting a key adds no entry, and neither
    // did asking for the absent one.
    EXPECT_EQ(store.all().size(), 3u);
}

TEST_F(Store, ASandboxReadsAndWritesItsOwnValuesAndLeavesTheFileAlone) {
    keepCoins();
    {
        SettingsStore store(log);
        store.open(db().string());
        store.beginSandbox({{"levelNumber", 4}});
        EXPECT_EQ(store.getInt("coin_collect"), 0) << "only the sandbox's values";
        EXPECT_EQ(store.getInt("levelNumber"), 4);
        store.setInt("coin_collect", 9999);
        EXPECT_EQ(store.getInt("coin_collect"), 9999);
        store.endSandbox();
        EXPECT_EQ(store.getInt("coin_collect"), 1500);
        EXPECT_FALSE(store.hasKey("levelNumber"));
    }
    // A second store reads the file afresh. The exact list shows that neither the sandbox's 9999
    // nor its levelNumber was written there.
    SettingsStore again(log);
    again.open(db().string());
    EXPECT_EQ(again.all(), (std::vector<std::pair<std::string, std::int32_t>>{{"coin_collect", 1500}}));
}

TEST_F(Store, WritesAreVisibleToAnotherConnectionAtOnce) {
    SettingsStore store(log);
    store.open((dir / "settings.db").string());
    store.setInt("coin_collect", 1500);
    // Another reader (as sqlite3 from the shell would be) sees the committed value.
    sqlite3* db = nullptr;
    // The first store is still open here, so the value has to be committed by setInt itself and
    // not by closing the store.
    ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "select value from settings where key='coin_collect'", -1, &q, nullptr);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(q, 0), 1500);
    sqlite3_finalize(q);
    sqlite3_close(db);
}

TEST_F(Store, SetsADamagedFileAsideAndStartsFresh) {
    struct Case { const char* what; std::string bytes; };
    // The fixed seed gives the same damaged bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string noise(8192, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    // A real database header followed by garbage pages.
    std::string torn = std::string("SQLite format 3\0", 16) + noise;
    // The torn case starts with 16 header bytes: 15 characters and the closing zero, which the
    // explicit length keeps in the string.
    for (const Case& c : {Case{"random bytes", noise}, Case{"torn pages", torn}, Case{"text", "not a database\n"}}) {
        const fs::path db = dir / "settings.db";
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != "engine.log") fs::remove(e.path());
        std::ofstream(db, std::ios::binary) << c.bytes;
        // The log stays open across the three cases, so the text so far is remembered and cut off
        // below, leaving this case's lines.
        const std::string before = logText();
        SettingsStore store(log);
        std::vector<State> reports;  // the state the store is in when the player is told
        // The reporter is set before open, because the damage is found and reported during it. It
        // records the state at the moment of the call, not after open has returned.
        store.setReporter([&](const std::string&) { reports.push_back(store.state()); });
        store.open(db.string());
        EXPECT_EQ(reports, std::vector<State>{State::OnDisk}) << c.what << ": told once, with the fresh store serving";
        store.setInt("levelNumber", 4);
        EXPECT_EQ(store.getInt("levelNumber"), 4) << c.what;
        EXPECT_EQ(store.path(), db.string()) << c.what << ": the fresh store takes the file's place";
        const std::string added = logText().substr(before.size());
        EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << c.what << ": one log line: " << added;
        EXPECT_NE(added.find(db.string()), std::string::npos) << c.what << ": the line names the file";
        int asides = 0;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".damaged-") != std::string::npos) ++asides;
        EXPECT_EQ(asides, 1) << c.what << ": the damaged file is kept beside, not deleted";
    }
}

TEST_F(Store, ValuesOutside32BitsInTheFileReadAsZeroWithALogLine) {
    {
        // Opening a store once creates the settings table that the insert below needs.
        SettingsStore store(log);
        store.open((dir / "settings.db").string());
    }
    sqlite3* db = nullptr;
    sqlite3_open((dir / "settings.db").c_str(), &db);
    // 4294967296 is 2 to the power 32, whose low 32 bits are all zero. Plain truncation would also
    // give 0, so the log line is what shows that the value was noticed.
    sqlite3_exec(db, "insert into settings values('big', 4294967296)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    SettingsStore store(log);
    store.open((dir / "settings.db").string());
    EXPECT_EQ(store.getInt("big"), 0);
    EXPECT_NE(logText().find("'big'"), std::string::npos);
}



TEST_F(Store, ABusyFileIsWaitedForThenReportedAndNeverSetAside) {
    struct Case {
        std::chrono::milliseconds hold, wait;
        State state;
        std::int32_t coins;  // as the store reads it
    };
    // In the first case the lock lasts 300 ms and the store waits up to 3000 ms, so it opens late
    // and reads 1500. In the second the lock outlasts the 200 ms wait, so the store runs in memory
    // and reads 0.
    for (const Case& c : {Case{300ms, 3000ms, State::OnDisk, 1500}, Case{1500ms, 200ms, State::InMemory, 0}}) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        keepCoins();
        std::string reported;
        {
            // Declared before the store and so destroyed after it: the store is gone before the
            // holder waits for its child to end.
            LockHolder other(db(), c.hold);
            SettingsStore store(log, c.wait);
            store.setReporter([&](const std::string& line) { reported += line; });
            store.open(db().string());
            EXPECT_EQ(store.state(), c.state) << c.hold.count();
            EXPECT_EQ(store.getInt("coin_collect"), c.coins) << c.hold.count();
            store.setInt("levelNumber", 3);
            EXPECT_EQ(store.getInt("levelNumber"), 3) << "kept in memory at least";
        }
        EXPECT_EQ(asides(), 0) << c.hold.count();
        // Compares two truths: the message must be there when the store is not on disk, and absent
        // when it is.
        EXPECT_EQ(reported.find("held by another program") != std::string::npos, c.state != State::OnDisk) << reported;
        SettingsStore after(log);
        after.open(db().string());
        EXPECT_EQ(after.getInt("coin_collect"), 1500) << "the progress in the file is whole";
        // The level written above reaches the file in the case that waited successfully; the
        // in-memory one ends with its store.
        EXPECT_EQ(after.hasKey("levelNumber"), c.state == State::OnDisk);
    }
}

TEST_F(Store, AWriteThatFailsKeepsTheRunGoingInMemoryAndSaysSoOnce) {
    keepCoins();
    SettingsStore store(log, 100ms);
    int reports = 0;
    store.setReporter([&](const std::string&) { ++reports; });
    store.open(db().string());
    ASSERT_EQ(store.state(), State::OnDisk);
    {
        // The 800 ms lock is far longer than the store's 100 ms wait, so the first write gives up
        // while the file is still locked. Two writes are made to show that one report covers both.
        LockHolder other(db(), 800ms);
        store.setInt("coin_collect", 1800);
        store.setInt("levelNumber", 4);
    }
    EXPECT_EQ(store.state(), State::ReadOnly);
    EXPECT_EQ(store.getInt("coin_collect"), 1800);
    EXPECT_EQ(store.getInt("levelNumber"), 4);
    EXPECT_EQ(reports, 1);
    const std::string text = logText();
    // Counts the whole log, so keepCoins and the successful open must not have logged anything
    // either.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("cannot be written"), std::string::npos) << text;
    SettingsStore after(log);
    after.open(db().string());
    EXPECT_EQ(after.getInt("coin_collect"), 1500);
}

TEST_F(Store, AFileThatMayNotBeReadOrWrittenIsLeftAsItIs) {
    struct Case {
        fs::perms mode;
        const char* expected;  // state, coins read at open, a write kept in memory; then the file's coins, set-asides
    };
    // Readable by others too, because the ordinary user is neither the file's owner nor in its
    // group when the tests run as root.
    const fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    for (const Case& c : {Case{fs::perms::none, "in memory, 0, kept; 1500, 0"},
                          Case{readable, "read-only, 1500, kept; 1500, 0"}}) {
        fs::remove_all(db());
        keepCoins();
        fs::permissions(db(), c.mode);
        const std::string seen = asOrdinaryUser([&] {
            engine::Log quiet;
            SettingsStore store(quiet);
            store.open(db().string());
            const std::string state = store.state() == State::OnDisk     ? "on disk"
                                      : store.state() == State::ReadOnly ? "read-only"
                                                                         : "in memory";
            const std::int32_t coins = store.getInt("coin_collect");
            // 9 differs from both possible starting values, 1500 and 0, so reading it back proves
            // the write was kept.
            store.setInt("coin_collect", 9);
            return state + ", " + std::to_string(coins) + ", " + (store.getInt("coin_collect") == 9 ? "kept" : "lost");
        });
        // Gives the owner access again, so that the file can be opened and its coins checked even
        // when the tests do not run as root.
        fs::permissions(db(), fs::perms::owner_read | fs::perms::owner_write);
        SettingsStore after(log);
        after.open(db().string());
        // For the unreadable file the parts join to "in memory, 0, kept" and "; 1500, 0": the
        // store saw nothing, yet the file still holds its coins and was not set aside.
        EXPECT_EQ(seen + "; " + std::to_string(after.getInt("coin_collect")) + ", " + std::to_string(asides()), c.expected);
    }
}

TEST_F(Store, AStoreOfANewerVersionIsReadAndLeftAsItIs) {
    keepCoins();
    // user_version is a number SQLite keeps in the database file for the application's own use;
    // changing it leaves the settings table as it was.
    sql(db(), "PRAGMA user_version=2");
    // Taken after the version change, so a later difference can come only from the store.
    const std::string before = bytesOf(db());
    SettingsStore store(log);
    store.open(db().string());
    EXPECT_EQ(store.state(), State::ReadOnly);
    EXPECT_EQ(store.getInt("coin_collect"), 1500);
    store.setInt("coin_collect", 1800);
    EXPECT_EQ(store.getInt("coin_collect"), 1800);
    EXPECT_EQ(bytesOf(db()), before) << "not migrated down, not written";
    EXPECT_EQ(asides(), 0);
    EXPECT_NE(store.problem().find("newer version"), std::string::npos) << store.problem();
    // A file without write permission also ends as read-only, so the text has to give the right
    // reason.
    EXPECT_EQ(store.problem().find("permission"), std::string::npos) << store.problem();
}

TEST_F(Store, EachSetAsideKeepsItsOwnName) {
    // Copies set aside earlier in this second and the next few, as a crash loop would leave them.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    // Occupies the names for this second and the next three, so a set-aside named by the current
    // second meets a name already in use.
    for (int i = 0; i < 4; ++i) std::ofstream(dir / ("settings.db.damaged-" + std::to_string(now + i))) << "earlier " << i;
    for (const char* damage : {"first damage", "second damage"}) {
        std::ofstream(db(), std::ios::binary) << damage;
        SettingsStore store(log);
        store.open(db().string());
        EXPECT_EQ(store.state(), State::OnDisk);
    }
    // Compares contents, not names: an overwritten copy would show as a missing entry, whatever
    // name the new one was given.
    std::multiset<std::string> kept;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".damaged-") != std::string::npos) kept.insert(bytesOf(e.path()));
    EXPECT_EQ(kept, (std::multiset<std::string>{"earlier 0", "earlier 1", "earlier 2", "earlier 3", "first damage",
                                                 "second damage"}));
}

}  // namespace

namespace {

// Many rounds of a process that writes and is killed at a random moment: every write that had
// returned before the kill is in the file afterwards.
TEST(StoreDurability, EveryWriteThatReturnedSurvivesAKill) {
    const fs::path dir = fs::temp_directory_path() / ("tiltline-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string db = (dir / "settings.db").string();
    std::mt19937 rng(2024);
    // Carried across the rounds, so the values keep rising and a file that fell back to an older
    // one would be noticed.
    int lastReturned = 0;
    constexpr int kRounds = 200;
    for (int round = 0; round < kRounds; ++round) {
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        const int first = lastReturned + 1;
        const pid_t child = fork();
        if (child == 0) {
            close(acks[0]);
            engine::Log log;
            SettingsStore store(log);
            store.open(db);
            // The loop has no end of its own; the child leaves it by being killed and so does not
            // reach the parent's code below. A value is acknowledged after both of its writes have
            // returned.
            for (int value = first;; ++value) {
                store.setInt("coin_collect", value);
                store.setInt("levelNumber", value % 20 + 1);
                (void)!write(acks[1], &value, sizeof value);
            }
        }
        // With the parent's write end closed, the reads below meet end of file once the child is
        // dead, instead of waiting forever.
        close(acks[1]);
        // Kill it after a random number of returned writes, at a random point of the next one.
        const int wanted = std::uniform_int_distribution<int>(1, 6)(rng);
        for (int got = 0, value = 0; got < wanted && read(acks[0], &value, sizeof value) == sizeof value; ++got)
            lastReturned = value;
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 300)(rng)));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        // Collects acknowledgements sent between the last one counted and the kill. They stay in
        // the pipe after the child's death, and missing them would make lastReturned too low.
        for (int value = 0; read(acks[0], &value, sizeof value) == sizeof value;) lastReturned = value;
        close(acks[0]);

        engine::Log log;
        SettingsStore store(log);
        store.open(db);
        ASSERT_EQ(store.state(), State::OnDisk) << "round " << round;
        const std::int32_t coins = store.getInt("coin_collect");
        // The write under way at the kill may or may not have landed; none before it is lost.
        ASSERT_TRUE(coins == lastReturned || coins == lastReturned + 1) << "round " << round << ": " << coins << " after "
                                                                        << lastReturned;
        // Goes on from what the file holds. If 7 was the last acknowledged value and 8 had landed,
        // the next round starts at 9.
        lastReturned = coins;
    }
    fs::remove_all(dir);
}

}  // namespace
