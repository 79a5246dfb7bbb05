// The tiltline program as a player, a tester and a shell script meet it.
#include "tests/app/Program.h"

#include <nlohmann/json.hpp>
#include <map>
#include <random>
#include <sstream>

namespace {

using namespace programtest;
using CommandLine = ProgramTest;

// No frame length is given, so the default step applies: 240 frames in 4 seconds makes it 1/60 s.
// The time is a sum of such steps, hence the tolerance, while the frame count must match exactly.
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

// Each run is a process of its own, so a value that reads back has been through the store on disk
// and not just through memory.
TEST_F(CommandLine, PrefsWriteReadAndRefuse) {
    ASSERT_EQ(run("prefs set coin_collect 1500 --data-dir " + d()).code, 0);
    EXPECT_EQ(run("--data-dir " + d() + " prefs get coin_collect").out, "1500\n");
    // A key that was never set reads as 0 instead of failing. The same 0 is expected again after
    // LevelNumber is set to 9, which shows that the two spellings do not share a row.
    EXPECT_EQ(run("prefs get levelNumber --data-dir " + d()).out, "0\n");
    ASSERT_EQ(run("prefs set LevelNumber 9 --data-dir " + d()).code, 0);
    EXPECT_EQ(run("prefs get levelNumber --data-dir " + d()).out, "0\n") << "keys are case-sensitive";
    // The sqlite3 command line tool reads the row directly, so a program that misread its own
    // writes in a matching way would still be caught. The tool has to be on the PATH, or fgets
    // gets no line and the test stops there.
    std::FILE* q = popen(("sqlite3 " + d() + "/settings.db \"select value from settings where key='coin_collect'\"").c_str(), "r");
    char line[64] = {0};
    ASSERT_NE(std::fgets(line, sizeof line, q), nullptr);
    pclose(q);
    EXPECT_STREQ(line, "1500\n");
    // The first two lie one step outside the 32-bit range, -2147483648 to 2147483647. The others
    // are a number with a tail, a fraction and nothing at all; the single quotes in the command
    // keep the empty one as an argument.
    for (const char* bad : {"2147483648", "-2147483649", "12abc", "1.5", ""}) {
        const Result r = run("prefs set coin_collect '" + std::string(bad) + "' --data-dir " + d());
        EXPECT_NE(r.code, 0) << bad;
        EXPECT_NE(r.out.find("32-bit"), std::string::npos) << bad << ": " << r.out;
    }
    // Wrapped to 32 bits, 2147483648 would have come back as -2147483648, and a parse that stops
    // at the first bad character would have stored 12 or 1. The 1500 from the start must still
    // stand.
    EXPECT_EQ(run("prefs get coin_collect --data-dir " + d()).out, "1500\n") << "nothing was wrapped or written";
    // The lowest 32-bit value is legal, and its leading minus must not be taken for the start of
    // an option.
    EXPECT_EQ(run("prefs set low -2147483648 --data-dir " + d()).code, 0);
    // The list is in byte order, capitals first, and not in the order of setting. Reading
    // levelNumber has not created a row for it, and the refused values left none either.
    EXPECT_EQ(run("prefs list --data-dir " + d()).out, "LevelNumber=9\ncoin_collect=1500\nlow=-2147483648\n");
}

TEST_F(CommandLine, ADamagedStoreIsSetAsideAndTheGameStarts) {
    // The fixed seed gives the same 4096 bytes on every run, so a failure can be repeated.
    std::mt19937 rng(11);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before the program starts.
    std::ofstream(dir / "settings.db", std::ios::binary) << noise;
    const Result r = run("--headless --data-dir " + d() + " --seconds 4 --dump " + d() + "/dump.json");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(nlohmann::json::parse(file("dump.json"))["scene"], "MainMenu");
    const std::string log = file("engine.log");
    // Exactly one line: the damage has to be reported, with the store's path so that the player
    // can find it, but not again at each later access.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find(d() + "/settings.db"), std::string::npos) << log;
    EXPECT_EQ(run("prefs set levelNumber 2 --data-dir " + d()).code, 0) << "the fresh store works";
}

// Every case runs headless and must end with status 2, a message under 300 bytes that contains the
// given words, and no raw control bytes.
TEST_F(CommandLine, BadInputGetsOneShortMessageAndExitStatusTwo) {
    const std::string script = write("input.txt", "# comment\n0.5 press throttle\n1.0 jump now\n");
    const std::string nanTime = write("nan.txt", "nan press throttle\n");
    // The bytes after "press" hold the terminal sequence that clears the screen. Printed raw, the
    // quoted line would act on the player's terminal, so the message must show it as \x01\x1b.
    const std::string control = write("control.txt", "0.5 press\x01\x1b[2J throttle\n");
    // The stray brace is on the second line, which is why the message is expected to say :2: after
    // the path.
    const std::string broken = write("assets/scenes/Broken.json", "{ \"format\": 1,\n  \"objects\": [ }\n");
    write("assets/scenes/parts/RunWide.json", "{ \"name\": \"RunWide\" }\n");  // what every first scene brings
    write("assets/input/Controls.json", "{ \"format\": 1, \"actions\": [] }\n");  // the default keys every run loads
    // A plain file where a folder is needed: no folder can be made below it, even when the tests
    // run as root.
    write("notadir", "");
    struct Case {
        std::string args;
        std::string words;  // in the message
        std::string env = "";
    };
    // The nan rows matter because every ordered comparison with nan is false, so a check written
    // as "below the minimum or above the maximum" would let it pass. /dev/zero never ends, so its
    // row passes only if reading stops at a limit.
    const Case cases[] = {
        {"--frames 2 --input " + script, "input.txt:3: expected a verb"},
        {"--frames 2 --input " + nanTime, "nan.txt:1: expected a time in seconds"},
        {"--frames 2 --input " + control, "\"0.5 press\\x01\\x1b[2J throttle\""},
        {"--frames 2 --input /dev/zero", "/dev/zero: larger than 16 MiB"},
        {"--frames 2 --scene Nowhere", "no such scene"},
        {"--frames 2 --scene Broken", broken + ":2: not valid JSON", "TILTLINE_ASSETS=" + d() + "/assets"},
        {"--frames 2 --frame-dt 0", "--frame-dt: expected a number from 0.0001 to 1, found \"0\""},
        {"--frames 2 --frame-dt nan", "--frame-dt: expected a number from 0.0001 to 1, found \"nan\""},
        {"--frames 2 --fixed-dt nan", "--fixed-dt: expected a number from 0.0001 to 0.1, found \"nan\""},
        {"--seconds nan", "--seconds: expected a number from 0 to 1e+06, found \"nan\""},
        {"--seconds abc", "--seconds: expected a number from 0 to 1e+06, found \"abc\""},
        {"--seconds 1e999", "found \"1e999\""},
        {"--seconds inf", "found \"inf\""},
        {"--screenshot " + d() + "/shot.png --at nan", "--at: expected a number from 0 to 1e+06, found \"nan\""},
        {"--frames 2 --screenshot " + d() + "/x.png --size 1280x12", "expected WIDTHxHEIGHT"},
        {"--frames 2 --screenshot " + d() + "/x.png --size 1280*720", "expected WIDTHxHEIGHT"},
        {"--frames 99999999999999999999999", "--frames: expected a whole number from 0 to 1000000000"},
        {"--frames 2.5", "--frames: expected a whole number"},
        {"--frames 2 --record /dev/full", "--record \"/dev/full\": cannot write"},
        {"--frames 2 --dump /dev/full", "--dump \"/dev/full\": writing failed"},
        {"--frames 2 --data-dir " + d() + "/notadir/sub", "data directory"},
        {"--frames 2 --bogus", "--bogus"},
        {"--frames 2 '--bo\x1b[2Jgus'", "--bo\\x1b[2Jgus"},
        {"--frames 2 --input '/x\x01\x1b[2J'", "--input: File does not exist: /x\\x01\\x1b[2J"},
        {"", "needs --seconds"},
    };
    for (const Case& c : cases) {
        // Cases that test the data folder bring their own; the rest get the test's folder, so no
        // run touches the player's real settings.
        const std::string data = c.args.find("--data-dir") == std::string::npos ? " --data-dir " + d() : "";
        const Result r = run("--headless " + c.args + data, c.env);
        // A program that hangs is stopped by the timeout command, which exits with 124, so a hang
        // fails here as well.
        EXPECT_EQ(r.code, 2) << c.args << ": " << r.out;
        EXPECT_NE(r.out.find(c.words), std::string::npos) << c.args << ": " << r.out;
        EXPECT_LT(r.out.size(), 300u) << c.args << ": a short message: " << r.out;
        EXPECT_EQ(r.out.find_first_of("\x01\x1b"), std::string::npos) << c.args << ": control bytes are escaped";
    }
}

TEST_F(CommandLine, PrefsSaysSoWhenNothingWasStored) {
    ASSERT_EQ(run("prefs set coin_collect 1500 --data-dir " + d() + "/new").code, 0) << "a missing folder is made";
    EXPECT_EQ(run("prefs get coin_collect --data-dir " + d() + "/new").out, "1500\n");
    // Listing a store that does not exist must not create one; the next check looks for the folder
    // to prove it.
    EXPECT_EQ(run("prefs list --data-dir " + d() + "/absent").out, "") << "nothing saved yet is no error";
    EXPECT_FALSE(fs::exists(dir / "absent")) << "and makes no file";

    // A store that a newer version of the game made: read, never written.
    ASSERT_EQ(std::system(("sqlite3 " + d() + "/new/settings.db 'PRAGMA user_version=2'").c_str()), 0);
    write("notadir", "");
    struct Case {
        std::string args;
        int code;
        std::string words;
    };
    // Output and errors arrive in one string. The newline before 1500 in the get case therefore
    // asks for the value on a line of its own after the notice about the version, with status 0
    // because reading still works.
    const Case cases[] = {
        {"prefs set coin_collect 5 --data-dir " + d() + "/new", 2, "newer version"},
        {"prefs get coin_collect --data-dir " + d() + "/new", 0, "\n1500\n"},
        {"prefs set coin_collect 5 --data-dir " + d() + "/notadir/sub", 2, "data directory"},
        {"prefs set '' 5 --data-dir " + d() + "/new", 2, "the key is empty"},
        {"prefs get '' --data-dir " + d() + "/new", 2, "the key is empty"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << ": " << r.out;
        EXPECT_NE(r.out.find(c.words), std::string::npos) << c.args << ": " << r.out;
        EXPECT_EQ(r.out.find("permission"), std::string::npos) << c.args << ": no wrong advice: " << r.out;
    }
    EXPECT_TRUE(run("prefs get coin_collect --data-dir " + d() + "/new").out.ends_with("\n1500\n")) << "the newer store is as it was";
}

TEST_F(CommandLine, AStoreThatCannotBeWrittenLetsTheGameStartAndSaysSoOnce) {
    ASSERT_EQ(run("prefs set coin_collect 1500 --data-dir " + d()).code, 0);
    // Raising user_version makes the store look like a newer game's while its rows stay readable,
    // so the 1500 must reach the running game although nothing may be written back.
    ASSERT_EQ(std::system(("sqlite3 " + d() + "/settings.db 'PRAGMA user_version=2'").c_str()), 0);
    const Result r = run("--headless --data-dir " + d() + " --seconds 4 --dump " + d() + "/dump.json");
    ASSERT_EQ(r.code, 0) << r.out;
    const auto dump = nlohmann::json::parse(file("dump.json"));
    EXPECT_EQ(dump["scene"], "MainMenu");
    EXPECT_EQ(dump["settings"]["coin_collect"], 1500) << "the progress is there to play with";
    const std::string log = file("engine.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("newer version"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(d() + "/settings.db.damaged-")) << "not set aside";
    EXPECT_TRUE(run("prefs get coin_collect --data-dir " + d()).out.ends_with("\n1500\n"));
}

TEST_F(CommandLine, ScriptedClicksThatFindNoButtonSaySo) {
    std::ofstream(dir / "input.txt") << "0.1 click selectLevel 3\n";
    // Twenty frames of 1/60 s last about 0.33 s, long enough for the click at 0.1 s to come due. A
    // click that finds nothing is reported but leaves the exit status at 0.
    const Result r = run("--headless --frames 20 --data-dir " + d() + " --input " + d() + "/input.txt");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("selectLevel 3"), std::string::npos) << r.out;
}

// The benchmark mode rides what a headless run rides, frame for frame, and prints its figures.
TEST_F(CommandLine, TheBenchmarkRidesTheHeadlessRideAndPrintsItsFigures) {
    // Both runs share this string, so they differ only in mode and output files. Half a second is
    // 30 frames.
    const std::string ride = "--scene TestTrack --input " + std::string(TILTLINE_SOURCE_DIR) +
                             "/tests/bike/scripts/throttle_5s.txt --seconds 0.5 --data-dir " + d() + " --log " + d() + "/log";
    ASSERT_EQ(run("--headless " + ride + " --dump " + d() + "/headless.json").code, 0);
    // In a sanitizer build the leak check stays off for the drawing run: Mesa unloads its driver
    // before exit, and what the driver keeps would show as leaks of no known library.
    const Result r = run("--benchmark offscreen " + ride + " --dump " + d() + "/benchmark.json --frame-times " + d() + "/frames.tsv",
                         "ASAN_OPTIONS=detect_leaks=0");
    ASSERT_EQ(r.code, 0) << r.out;
    // The whole output is parsed, standard error included, so one stray line from the program or a
    // library would fail the test here.
    const auto figures = nlohmann::json::parse(r.out);
    EXPECT_EQ(figures["scene"], "TestTrack");
    EXPECT_EQ(figures["target"], "offscreen");
    EXPECT_EQ(figures["size"], nlohmann::json::array({1280, 720}));
    // 30 frames: the first (the start-up's) apart, every tenth timed section by section.
    EXPECT_EQ(figures["frames"], 27);
    EXPECT_EQ(figures["profiledFrames"], 2);
    EXPECT_GT(figures["fps"]["mean"].get<double>(), 0);
    // The low figure comes from the slowest frames alone, so it can equal the mean rate but not
    // exceed it.
    EXPECT_GE(figures["fps"]["mean"].get<double>(), figures["fps"]["low1"].get<double>());
    for (const char* section : {"scripts", "physics", "opaque", "sky", "ui", "present"})
        EXPECT_TRUE(figures["sectionsMs"].contains(section)) << section;
    EXPECT_GT(figures["firstFrame"]["ms"].get<double>(), 0);
    EXPECT_GT(figures["peakMiB"].get<double>(), 0);
    const auto headless = nlohmann::json::parse(file("headless.json"));
    const auto benchmark = nlohmann::json::parse(file("benchmark.json"));
    EXPECT_EQ(benchmark["frames"], headless["frames"]);
    EXPECT_EQ(benchmark["bike"], headless["bike"]) << "the same ride, bit for bit";

    // A line a frame: the counted frames are those the rates are made of.
    std::istringstream lines(file("frames.tsv"));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("# frame", 0), 0u) << line;
    std::map<std::string, int> kinds;
    double countedMs = 0;
    long long expected = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        long long frame = 0;
        double seconds = 0, ms = 0;
        std::string kind;
        fields >> frame >> seconds >> ms >> kind;
        EXPECT_EQ(frame, expected++);
        // The time is that of the frame's end: frame 0 stands at 1/60 s and frame 29 at 0.5 s. The
        // tolerance leaves room for rounding in the text.
        EXPECT_NEAR(seconds, static_cast<double>(frame + 1) / 60, 1e-3) << line;
        ++kinds[kind];
        if (kind == "counted") countedMs += ms;
    }
    // Comparing the whole map also rejects a kind nobody expected; 27 + 1 + 2 accounts for all 30
    // frames.
    EXPECT_EQ(kinds, (std::map<std::string, int>{{"counted", 27}, {"first", 1}, {"profiled", 2}}));
    // Only the counted lines go into the sum, so the mean would drift from the printed one if the
    // first or the profiled frames were mixed into the rates.
    EXPECT_NEAR(countedMs / 27, figures["frameMs"]["mean"].get<double>(), 0.01);

    const Result bad = run("--benchmark offscreen --quality ultra " + ride);
    EXPECT_NE(bad.code, 0);
    EXPECT_NE(bad.out.find("--quality"), std::string::npos) << bad.out;
    const Result unwritable = run("--benchmark offscreen " + ride + " --frame-times " + d() + "/no/such/folder/frames.tsv");
    EXPECT_EQ(unwritable.code, 2);
    EXPECT_NE(unwritable.out.find("--frame-times: cannot write"), std::string::npos) << unwritable.out;
}

}  // namespace
