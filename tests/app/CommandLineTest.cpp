// The tiltline program as a player, a tester and a shell script meet it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

namespace fs = std::filesystem;

namespace {

struct Result {
    int code;
    std::string out;  // standard output and standard error together
};

// `environment`: VAR=value ... for this run only.
Result run(const std::string& args, const std::string& environment = "") {
    const std::string command = environment + " " + std::string(TILTLINE_BINARY) + " " + args + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    Result r{-1, ""};
    if (!pipe) return r;
    std::array<char, 4096> buf;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tiltline-cli-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string d() const { return dir.string(); }
    std::string file(const char* name) const {
        std::ifstream in(dir / name);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir;
};

TEST_F(CommandLine, HeadlessRunGoesFromSplashToMainMenu) {
    const Result r = run("--headless --data-dir " + d() + " --seconds 4 --dump " + d() + "/dump.json");
    ASSERT_EQ(r.code, 0) << r.out;
    const auto dump = nlohmann::json::parse(file("dump.json"));
    EXPECT_EQ(dump["scene"], "MainMenu");
    EXPECT_EQ(dump["timeScale"], 1.0);
    EXPECT_NEAR(dump["time"].get<double>(), 4.0, 1e-6);
    EXPECT_EQ(dump["frames"], 240);
    for (const char* key : {"gravity", "listenerVolume", "bike", "camera", "checkpoint", "panels", "settings"})
        EXPECT_TRUE(dump.contains(key)) << key;
}

TEST_F(CommandLine, PrefsWriteReadAndRefuse) {
    ASSERT_EQ(run("prefs set coin_collect 1500 --data-dir " + d()).code, 0);
    EXPECT_EQ(run("--data-dir " + d() + " prefs get coin_collect").out, "1500\n");
    EXPECT_EQ(run("prefs get levelNumber --data-dir " + d()).out, "0\n");
    ASSERT_EQ(run("prefs set LevelNumber 9 --data-dir " + d()).code, 0);
    EXPECT_EQ(run("prefs get levelNumber --data-dir " + d()).out, "0\n") << "keys are case-sensitive";
    std::FILE* q = popen(("sqlite3 " + d() + "/settings.db \"select value from settings where key='coin_collect'\"").c_str(), "r");
    char line[64] = {0};
    ASSERT_NE(std::fgets(line, sizeof line, q), nullptr);
    pclose(q);
    EXPECT_STREQ(line, "1500\n");
    for (const char* bad : {"2147483648", "-2147483649", "12abc", "1.5", ""}) {
        const Result r = run("prefs set coin_collect '" + std::string(bad) + "' --data-dir " + d());
        EXPECT_NE(r.code, 0) << bad;
        EXPECT_NE(r.out.find("32-bit"), std::string::npos) << bad << ": " << r.out;
    }
    EXPECT_EQ(run("prefs get coin_collect --data-dir " + d()).out, "1500\n") << "nothing was wrapped or written";
    EXPECT_EQ(run("prefs set low -2147483648 --data-dir " + d()).code, 0);
    EXPECT_EQ(run("prefs list --data-dir " + d()).out, "LevelNumber=9\ncoin_collect=1500\nlow=-2147483648\n");
}

TEST_F(CommandLine, ADamagedStoreIsSetAsideAndTheGameStarts) {
    std::mt19937 rng(11);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    std::ofstream(dir / "settings.db", std::ios::binary) << noise;
    const Result r = run("--headless --data-dir " + d() + " --seconds 4 --dump " + d() + "/dump.json");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(nlohmann::json::parse(file("dump.json"))["scene"], "MainMenu");
    const std::string log = file("engine.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find(d() + "/settings.db"), std::string::npos) << log;
    EXPECT_EQ(run("prefs set levelNumber 2 --data-dir " + d()).code, 0) << "the fresh store works";
}

TEST_F(CommandLine, BadInputGetsOneClearMessageAndAFailingExit) {
    std::ofstream(dir / "input.txt") << "# comment\n0.5 press throttle\n1.0 jump now\n";
    struct Case { std::string args; std::string words; };
    for (const Case& c : {Case{"--frames 2 --input " + d() + "/input.txt", "input.txt:3: expected a verb"},
                          Case{"--frames 2 --scene Nowhere", "no such scene"},
                          Case{"--frames 2 --frame-dt 0", "--frame-dt"},
                          Case{"--frames 2 --screenshot " + d() + "/x.png --size 1280x12", "expected WIDTHxHEIGHT"},
                          Case{"--frames 2 --screenshot " + d() + "/x.png --size 1280*720", "expected WIDTHxHEIGHT"},
                          Case{"", "needs --seconds"}}) {
        const Result r = run("--headless --data-dir " + d() + " " + c.args);
        EXPECT_NE(r.code, 0) << c.args;
        EXPECT_NE(r.out.find(c.words), std::string::npos) << c.args << ": " << r.out;
    }
}

TEST_F(CommandLine, ScriptedClicksThatFindNoButtonSaySo) {
    std::ofstream(dir / "input.txt") << "0.1 click selectLevel 3\n";
    const Result r = run("--headless --frames 20 --data-dir " + d() + " --input " + d() + "/input.txt");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("selectLevel 3"), std::string::npos) << r.out;
}

// The benchmark mode rides what a headless run rides, frame for frame, and prints its figures.
TEST_F(CommandLine, TheBenchmarkRidesTheHeadlessRideAndPrintsItsFigures) {
    const std::string ride = "--scene TestTrack --input " + std::string(TILTLINE_SOURCE_DIR) +
                             "/tests/bike/scripts/throttle_5s.txt --seconds 0.5 --data-dir " + d() + " --log " + d() + "/log";
    ASSERT_EQ(run("--headless " + ride + " --dump " + d() + "/headless.json").code, 0);
    // In a sanitizer build the leak check stays off for the drawing run: Mesa unloads its driver
    // before exit, and what the driver keeps would show as leaks of no known library.
    const Result r = run("--benchmark offscreen " + ride + " --dump " + d() + "/benchmark.json", "ASAN_OPTIONS=detect_leaks=0");
    ASSERT_EQ(r.code, 0) << r.out;
    const auto figures = nlohmann::json::parse(r.out);
    EXPECT_EQ(figures["scene"], "TestTrack");
    EXPECT_EQ(figures["target"], "offscreen");
    EXPECT_EQ(figures["size"], nlohmann::json::array({1280, 720}));
    // 30 frames: the first (the start-up's) apart, every tenth timed section by section.
    EXPECT_EQ(figures["frames"], 27);
    EXPECT_EQ(figures["profiledFrames"], 2);
    EXPECT_GT(figures["fps"]["mean"].get<double>(), 0);
    EXPECT_GE(figures["fps"]["mean"].get<double>(), figures["fps"]["low1"].get<double>());
    for (const char* section : {"scripts", "physics", "opaque", "sky", "ui", "present"})
        EXPECT_TRUE(figures["sectionsMs"].contains(section)) << section;
    EXPECT_GT(figures["firstFrame"]["ms"].get<double>(), 0);
    EXPECT_GT(figures["peakMiB"].get<double>(), 0);
    const auto headless = nlohmann::json::parse(file("headless.json"));
    const auto benchmark = nlohmann::json::parse(file("benchmark.json"));
    EXPECT_EQ(benchmark["frames"], headless["frames"]);
    EXPECT_EQ(benchmark["bike"], headless["bike"]) << "the same ride, bit for bit";

    const Result bad = run("--benchmark offscreen --quality ultra " + ride);
    EXPECT_NE(bad.code, 0);
    EXPECT_NE(bad.out.find("--quality"), std::string::npos) << bad.out;
}

}  // namespace
