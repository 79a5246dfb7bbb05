// The settings store: integers by case-sensitive key, on disk before a write returns, and a damaged
// file set aside rather than trusted or lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/store/SettingsStore.h"

using engine::SettingsStore;
namespace fs = std::filesystem;

namespace {

class Store : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tiltline-store-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        log.openFile((dir / "engine.log").string());
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string logText() {
        log.flush();
        std::ifstream in(dir / "engine.log");
        return {std::istreambuf_iterator<char>(in), {}};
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
    store.setInt("min", -2147483647 - 1);
    EXPECT_EQ(store.getInt("min"), -2147483647 - 1);
    EXPECT_EQ(store.all().size(), 3u);
}

TEST_F(Store, WritesAreVisibleToAnotherConnectionAtOnce) {
    SettingsStore store(log);
    store.open((dir / "settings.db").string());
    store.setInt("coin_collect", 1500);
    // Another reader (as sqlite3 from the shell would be) sees the committed value.
    sqlite3* db = nullptr;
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
    std::mt19937 rng(7);
    std::string noise(8192, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    // A real database header followed by garbage pages.
    std::string torn = std::string("SQLite format 3\0", 16) + noise;
    for (const Case& c : {Case{"random bytes", noise}, Case{"torn pages", torn}, Case{"text", "not a database\n"}}) {
        const fs::path db = dir / "settings.db";
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != "engine.log") fs::remove(e.path());
        std::ofstream(db, std::ios::binary) << c.bytes;
        const std::string before = logText();
        SettingsStore store(log);
        store.open(db.string());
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
        SettingsStore store(log);
        store.open((dir / "settings.db").string());
    }
    sqlite3* db = nullptr;
    sqlite3_open((dir / "settings.db").c_str(), &db);
    sqlite3_exec(db, "insert into settings values('big', 4294967296)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    SettingsStore store(log);
    store.open((dir / "settings.db").string());
    EXPECT_EQ(store.getInt("big"), 0);
    EXPECT_NE(logText().find("'big'"), std::string::npos);
}

}  // namespace

namespace {

TEST(StoreDurability, AWriteThatReturnedSurvivesAKill) {
    const fs::path dir = fs::temp_directory_path() / ("tiltline-kill-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string db = (dir / "settings.db").string();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        engine::Log log;
        SettingsStore store(log);
        store.open(db);
        store.setInt("coin_collect", 900);
        const char done = 1;
        (void)!write(ready[1], &done, 1);
        pause();  // killed here, with the store still open
        _exit(0);
    }
    char done = 0;
    ASSERT_EQ(read(ready[0], &done, 1), 1);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    engine::Log log;
    SettingsStore store(log);
    store.open(db);
    EXPECT_EQ(store.getInt("coin_collect"), 900);
    fs::remove_all(dir);
}

}  // namespace
