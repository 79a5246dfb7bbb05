// A recorded ride replays to the same ride, bit for bit, however often it is replayed.
#include "tests/app/Program.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/input/Controls.h"

namespace {

using namespace programtest;
using Replay = ProgramTest;

// Three runs form a chain: the first rides the written script and records itself, the second
// replays that recording while recording again, and the third replays the second's. Comparing the
// recordings as text and the bikes as parsed JSON catches both a drift in the ride and a loss in
// writing the recording.
TEST_F(Replay, ARecordingReplaysToTheSameRideEveryTime) {
    // Presses between frames and on them, a key, and a press at the very start; frames of a length
    // that no decimal writes exactly.
    write("ride.txt", "0 press throttle\n0.5 press left\n0.7371 release left\n1.1 key Up down\n2.05 key Up up\n"
                      "2.4 release throttle\n2.9 press brake\n");
    struct Case {
        const char* steps;  // step lengths of the recorded run
    };
    // The second case uses step lengths that do not divide each other or the 3.5 seconds evenly,
    // so a replay that fell back on other lengths would have little chance of ending with the same
    // bike.
    for (const Case& c : {Case{""}, Case{"--frame-dt 0.013 --fixed-dt 0.011"}}) {
        std::string input = d() + "/ride.txt";
        std::vector<nlohmann::json> bikes;
        std::vector<std::string> recordings;
        for (int run = 0; run < 3; ++run) {
            const std::string recording = d() + "/take" + std::to_string(run) + ".txt";
            const std::string dump = d() + "/dump" + std::to_string(run) + ".json";
            // Only the first run names the step lengths; the replays take them from the recording.
            const Result r = programtest::run("--headless --scene TestTrack --seconds 3.5 --data-dir " + d() + " --input " +
                                              input + " --record " + recording + " --dump " + dump + " " +
                                              (run == 0 ? c.steps : ""));
            // An assertion, not an expectation, because the lines below parse the dump and read
            // the recording that this run should have written.
            ASSERT_EQ(r.code, 0) << r.out;
            EXPECT_EQ(r.out.find("no visible hold button"), std::string::npos) << "every press found its button: " << r.out;
            bikes.push_back(nlohmann::json::parse(file("dump" + std::to_string(run) + ".json"))["bike"]);
            recordings.push_back(file("take" + std::to_string(run) + ".txt"));
            // The next run rides what this one recorded: run 1 reads take0.txt and run 2 reads
            // take1.txt, so an error that grows with each recording shows up in the third.
            input = recording;
        }
        // The leading newline ties the match to a whole line, so the press at the very start must
        // be recorded at time 0 exactly, not moved to the first frame's end.
        EXPECT_NE(recordings[0].find("\n0 press throttle\n"), std::string::npos) << recordings[0];
        EXPECT_EQ(recordings[1], recordings[0]) << c.steps;
        EXPECT_EQ(recordings[2], recordings[0]) << c.steps;
        // Looking up a missing key in the parsed dump gives null, and two nulls compare equal.
        // This check keeps the comparisons below from passing on rides without a bike.
        ASSERT_TRUE(bikes[0].is_object());
        EXPECT_GT(bikes[0]["position"][0].get<double>(), 3) << "the ride went somewhere";
        EXPECT_EQ(bikes[1], bikes[0]) << c.steps << ": the replay is the ride";
        EXPECT_EQ(bikes[2], bikes[0]) << c.steps << ": and so is the replay of the replay";
    }
}

}  // namespace

// Kept runs: every finished level run is kept as a replay in the data directory, and --replay
// rides it again to the same finish, frame for frame.
namespace {

using namespace programtest;

class KeptRuns : public ProgramTest {
protected:
    // The committed script of level 1 with its throttle pressed at `throttleAt` seconds.
    std::string levelOneScript(double throttleAt) const {
        // std::to_string writes six decimals, so 0.5 becomes ride0.500000.txt. The time in the
        // name keeps two scripts of one test apart, and the damaged-file test reads the script
        // back under that exact name.
        return write("ride" + std::to_string(throttleAt) + ".txt",
                     std::to_string(throttleAt) + " press throttle\n24.0 release throttle\n24.0 press brake\n");
    }
    // Rides a script from the level scene in the test's own data directory, so successive calls
    // build on the same settings and kept runs. The exit code is left to the caller to check.
    Result ride(const std::string& script, double seconds, const std::string& extra = "") const {
        return programtest::run("--headless --scene GamePlay --seconds " + std::to_string(seconds) + " --data-dir " + d() +
                                " --input " + script + " " + extra);
    }
    // Returns void because ASSERT_EQ needs that. A failure here is reported and leaves this
    // helper, but the calling test carries on.
    void store(const std::string& key, int value) const {
        ASSERT_EQ(programtest::run("prefs set " + key + " " + std::to_string(value) + " --data-dir " + d()).code, 0);
    }
    nlohmann::json dump(const std::string& name) const { return nlohmann::json::parse(file(name)); }
    std::string best() const { return file("replays/level1-best.replay"); }
    // The "finish SECONDS FRAMES" line of a replay.
    static std::string finishLine(const std::string& replay) {
        // The newline in the search pins the match to the start of a line, and at + 1 then skips
        // it. In "bike 0\nfinish 20.5 1230\n", at is 6 and the next newline is at 23, so 23 - 6 -
        // 1 = 16 characters are taken: "finish 20.5 1230". Without such a line the result is
        // empty.
        const std::size_t at = replay.find("\nfinish ");
        return at == std::string::npos ? "" : replay.substr(at + 1, replay.find('\n', at + 1) - at - 1);
    }
    // The names are sorted because a directory is listed in no fixed order. Digits sort before
    // letters, so the numbered runs come first and level1-best.replay comes last.
    std::vector<std::string> kept() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir / "replays")) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(KeptRuns, AFinishedRunIsKeptAndItsReplayReachesTheSameFinish) {
    // The level's committed script from the level scene; a run after the pause menu's restart (the
    // scene built again over a simulation that had a ride in it); and a run started from the menu.
    struct Case {
        const char* what;
        const char* script;
        const char* start;
        double seconds;
    };
    const Case cases[] = {
        {"from the level", "0.5 press throttle\n24.0 release throttle\n24.0 press brake\n", "--scene GamePlay", 25},
        {"after a restart", "0.5 press throttle\n5.5 release throttle\n6 click OnPauseClick\n6.5 click OnRestartClick\n10 press throttle\n",
         "--scene GamePlay", 33},
        {"from the menu", "4.0 click play\n4.2 click selectBike\n4.4 click selectLevel 1\n12.5 press throttle\n", "", 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty data directory. Runs left by the case before would push
        // the numbering past level1-1 and could hold the best place.
        fs::remove_all(dir);
        fs::create_directories(dir);
        store("levelNumber", 1);
        const std::string script = write("ride.txt", c.script);
        const Result r = programtest::run("--headless " + std::string(c.start) + " --seconds " + std::to_string(c.seconds) +
                                          " --data-dir " + d() + " --input " + script);
        ASSERT_EQ(r.code, 0) << r.out;
        // One finished run makes two files, a numbered one and the best. In the restart case this
        // also shows that the ride broken off at the restart was not kept.
        ASSERT_EQ(kept(), (std::vector<std::string>{"level1-1.replay", "level1-best.replay"}));
        const std::string replay = best();
        EXPECT_EQ(file("replays/level1-1.replay"), replay);
        // Nine characters drop "tiltline " and leave the version with its newline, which is why
        // "level 1" follows it directly in the expected header below.
        const std::string version = programtest::run("--version").out.substr(9);  // "tiltline 0.1.0\n"
        // rfind with position 0 can match at the very start and nowhere else, so this tests for a
        // prefix without searching the whole replay.
        EXPECT_EQ(replay.rfind("tiltline-replay 1\ngame " + version + "level 1\nbike 0\nfinish ", 0), 0u)
            << replay.substr(0, 200);
        const std::string finish = finishLine(replay);
        // The frame count is the last word of the finish line, so everything after the last space
        // is taken.
        const std::string frames = finish.substr(finish.rfind(' ') + 1);
        // Taken after the ride and before the replay, so that the comparison below shows what
        // watching alone changed.
        const std::string stored = programtest::run("prefs list --data-dir " + d()).out;

        const Result played = programtest::run("--headless --replay " + d() + "/replays/level1-best.replay --data-dir " + d() +
                                               " --log - --dump " + d() + "/replayed.json");
        ASSERT_EQ(played.code, 0) << played.out;
        // The comma after the count makes the whole number match; without it, frame 123 would also
        // be found in frame 1234.
        EXPECT_NE(played.out.find("finished as ridden, frame " + frames + ", "), std::string::npos) << played.out;
        const nlohmann::json after = dump("replayed.json");
        const auto& panels = after["panels"];
        EXPECT_NE(std::find(panels.begin(), panels.end(), "LevelCompletePanel"), panels.end()) << panels;
        // Watching pays nothing and keeps nothing: the store and the shelf are as the ride left them.
        EXPECT_EQ(programtest::run("prefs list --data-dir " + d()).out, stored);
        EXPECT_EQ(kept().size(), 2u);
    }
}

// Takes a good replay and changes nothing but the frame count it claims to have finished at. The
// input still rides to the real finish, so the mismatch must be noticed, named and given exit code
// 1, which differs from the 2 of a file that is refused unread.
TEST_F(KeptRuns, AReplayThatRidesDifferentlyIsSaidToDiffer) {
    store("levelNumber", 1);
    ASSERT_EQ(ride(levelOneScript(0.5), 21).code, 0);
    std::string replay = best();
    const std::string finish = finishLine(replay);
    const long long frames = std::stoll(finish.substr(finish.rfind(' ') + 1));
    // Keeps the line up to and including its last space and writes a count one lower: "finish 20.5
    // 1230" becomes "finish 20.5 1229". One frame is the smallest difference there can be.
    replay.replace(replay.find(finish), finish.size(),
                   finish.substr(0, finish.rfind(' ') + 1) + std::to_string(frames - 1));
    const Result played = programtest::run("--headless --replay " + write("off.replay", replay) + " --data-dir " + d());
    EXPECT_EQ(played.code, 1) << played.out;
    EXPECT_NE(played.out.find("did not finish as it was ridden (it finished at frame " + std::to_string(frames) + ", "),
              std::string::npos)
        << played.out;
}

// Five runs are ridden in the order slow, fast, slow, slow, slow. Numbers go on counting up while
// old files go, so 3, 4 and 5 remain. Run 2 lost its numbered file, yet its ride lives on as the
// best.
TEST_F(KeptRuns, TheFastestRunIsTheBestAndOnlyTheLastThreeOthersAreKept) {
    store("levelNumber", 1);
    const std::string slow = levelOneScript(1.5), fast = levelOneScript(0.5);
    ASSERT_EQ(ride(slow, 25).code, 0);
    const std::string slowFinish = finishLine(best());
    ASSERT_EQ(ride(fast, 25).code, 0);
    const std::string fastFinish = finishLine(best());
    EXPECT_NE(fastFinish, slowFinish) << "the faster run replaced the best";
    // Seven characters skip "finish ", and std::stod stops at the space before the frame count, so
    // the seconds are compared as numbers and not as text.
    EXPECT_LT(std::stod(fastFinish.substr(7)), std::stod(slowFinish.substr(7)));
    ASSERT_EQ(ride(slow, 25).code, 0);
    EXPECT_EQ(finishLine(best()), fastFinish) << "a slower run keeps the best";
    ASSERT_EQ(ride(slow, 25).code, 0);
    ASSERT_EQ(ride(slow, 25).code, 0);
    EXPECT_EQ(kept(), (std::vector<std::string>{"level1-3.replay", "level1-4.replay", "level1-5.replay", "level1-best.replay"}));
    // The fifth run repeats the first one's script, so its finish line must equal the first one's
    // to the character, even though a faster best was on the shelf by then.
    EXPECT_EQ(finishLine(file("replays/level1-5.replay")), slowFinish);
}

TEST_F(KeptRuns, ADamagedOrForeignFileIsRefusedWithOneMessage) {
    store("levelNumber", 1);
    ASSERT_EQ(ride(levelOneScript(0.5), 21).code, 0);
    const std::string good = best();
    // Works on a fresh copy of the good replay, so the cases do not add up. The text to replace
    // must occur in it, because std::string::replace throws when handed the position of a failed
    // search.
    auto swapped = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        const char* what;
        std::string text;  // the file's bytes
        const char* said;  // what the message says was expected
    };
    // Most rows damage one thing in a replay that is otherwise good, so the message can be matched
    // to that damage. The level and bike rows step one past the limits they name, 21 after 20 and
    // 5 after 4. The frame count row inserts the full 2000000 beside the frames the recording
    // already has.
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() / 2), "expected"},
        {"cut in its header", good.substr(0, good.find("\ninput\n")), "the file ends early (cut short?)"},
        {"without its end", good.substr(0, good.size() - 4), "cut short"},
        {"a newer format", swapped("tiltline-replay 1\n", "tiltline-replay 2\n"), "a replay of format 1"},
        {"another file", "PK\x03\x04 not a replay at all\n", "not a replay of this game"},
        {"an input script", file("ride0.500000.txt"), "not a replay of this game"},
        {"empty", "", "an empty file, not a replay"},
        {"an unknown level", swapped("\nlevel 1\n", "\nlevel 21\n"), "level 1 to 20"},
        {"an unknown bike", swapped("\nbike 0\n", "\nbike 5\n"), "bike 0 to 4"},
        {"garbage input", swapped("\nend input\n", "\n3 wheelie throttle\nend input\n"), "a verb (press, release"},
        {"too many frames", swapped("\ninput\n", "\nframes 2000000 0.01\ninput\n"), "at most 2000000 frames"},
        {"a frame too long", swapped("\ninput\n", "\nframes 1 5\ninput\n"), "frames COUNT SECONDS"},
        {"a bad setting", swapped("\nframes ", "\nsetting ../etc 1\nframes "), "setting KEY VALUE"},
        {"a bad pose", swapped("\npose ", "\npose 1 2 3\npose "), "7 numbers for each of the"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = write("bad.replay", c.text);
        // The directory is named but not created here. If it exists afterwards, the program went
        // on to set up its data before it had judged the file.
        const std::string fresh = d() + "/never";  // a data directory the refused replay must not make
        const Result r = programtest::run("--headless --replay " + path + " --data-dir " + fresh);
        // Exit code 2 means that the file was refused, while 1 is kept for a replay that ran and
        // finished differently.
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one message: " << r.out;
        EXPECT_EQ(r.out.rfind("tiltline: --replay " + path, 0), 0u) << r.out;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(fresh)) << "nothing of the game ran";
    }
    const Result missing = programtest::run("--headless --replay " + d() + "/nowhere.replay --data-dir " + d());
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.out.find("nowhere.replay: cannot open the file"), std::string::npos) << missing.out;
}

TEST_F(KeptRuns, TheGhostRidesAlongAndChangesNothingOfTheRide) {
    store("levelNumber", 1);
    ASSERT_EQ(ride(levelOneScript(1.5), 25).code, 0);  // the best the ghost rides
    const std::string fast = levelOneScript(0.5);
    ASSERT_EQ(ride(fast, 10, "--dump " + d() + "/with.json").code, 0);
    // The setting is the one thing changed between the two rides: script, length and data
    // directory stay the same, so a difference in the dumps comes from the ghost.
    store("Ghost", 0);
    ASSERT_EQ(ride(fast, 10, "--dump " + d() + "/without.json").code, 0);
    const nlohmann::json with = dump("with.json"), without = dump("without.json");
    ASSERT_TRUE(with["ghost"].is_object()) << with["ghost"];
    EXPECT_EQ(with["ghost"]["riding"], true);
    // The best ride pressed its throttle at 1.5 seconds and this one at 0.5. Were the ghost run on
    // scene time it would trail by a second; timed from the first move, both have been riding
    // equally long.
    const double ghostX = with["ghost"]["position"][0].get<double>(), bikeX = with["bike"]["position"][0].get<double>();
    EXPECT_GT(ghostX, 20) << "the ghost rides the course";
    // The best ride held the throttle from its start too, on the run's clock (from the first move).
    EXPECT_NEAR(ghostX, bikeX, 3) << "beside the player";
    // The key must be in the dump with a null value, not left out, because [] on a const json
    // object is undefined for a missing key.
    EXPECT_TRUE(without["ghost"].is_null()) << "switched off";
    for (const char* part : {"bike", "camera", "checkpoint", "gravity", "panels", "frames"})
        EXPECT_EQ(with[part], without[part]) << part << ": the same ride, ghost or none";
}

TEST_F(KeptRuns, AMissingOrDamagedGhostLeavesTheLevelPlayable) {
    struct Case {
        const char* what;
        const char* best;  // the best replay's bytes; null: none
        const char* logged;
    };
    const Case cases[] = {
        {"none", nullptr, ""},
        {"damaged", "tiltline-replay 1\ngame 0\nlevel 1\nbike 0\nfinish 1 ", "best replay set aside for this run"},
        {"foreign", "\x89PNG\r\n", "best replay set aside for this run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        store("levelNumber", 1);
        // The bad file has to be in place before the ride starts; a null pointer skips the write
        // and leaves the level without a best run.
        if (c.best) write("replays/level1-best.replay", c.best);
        const Result r = ride(levelOneScript(0.5), 25, "--log " + d() + "/engine.log --dump " + d() + "/end.json");
        ASSERT_EQ(r.code, 0) << r.out;
        const nlohmann::json end = dump("end.json");
        const auto& panels = end["panels"];
        EXPECT_NE(std::find(panels.begin(), panels.end(), "LevelCompletePanel"), panels.end()) << panels;
        // Each row expects the same 300, so the state of the best file must not change what a
        // finished run leaves in the settings.
        EXPECT_EQ(end["settings"]["coin_collect"], 300);
        EXPECT_TRUE(end["ghost"].is_null());
        EXPECT_NE(file("engine.log").find(c.logged), std::string::npos);
        EXPECT_EQ(best().rfind("tiltline-replay 1\n", 0), 0u) << "the finished run is the best now";
    }
}

}  // namespace

namespace {

using namespace programtest;
using KeptRunsFromTheMenu = ProgramTest;

TEST_F(KeptRunsFromTheMenu, TheLevelListWatchesTheBestRunAndComesBack) {
    ASSERT_EQ(programtest::run("prefs set levelNumber 1 --data-dir " + d()).code, 0);
    const std::string ride = write("ride.txt", "0.5 key up down\n");  // the throttle by its first key
    ASSERT_EQ(programtest::run("--headless --scene GamePlay --seconds 21 --data-dir " + d() + " --input " + ride).code, 0);
    // The player binds the throttle to T since: the run is watched with the keys it was ridden with.
    const std::string t = std::to_string(engine::input::controlCode("T").value());
    ASSERT_EQ(programtest::run("prefs set Key_throttle_1 " + t + " --data-dir " + d()).code, 0);
    // The menu is walked through once before the snapshots below, so whatever such a visit stores
    // is already in them and is not mistaken for an effect of the watched ride.
    const std::string menu = write("menu.txt", "0.5 click play\n0.6 click selectBike\n");
    ASSERT_EQ(programtest::run("--headless --scene MainMenu --seconds 1 --data-dir " + d() + " --input " + menu).code, 0);
    const std::string stored = programtest::run("prefs list --data-dir " + d()).out;
    const std::string events = file("analytics.jsonl");

    // The watch button of level 1, by a script's click as by a player's; level 2 has no kept run.
    const std::string watch = write("watch.txt", "0.5 click play\n0.6 click selectBike\n1.0 click watchLevel 2\n"
                                                 "1.2 click watchLevel 1\n");
    // The 40 seconds must cover the menu clicks, the whole ride, which fitted in 21 seconds above,
    // and the way back to the menu.
    const Result r = programtest::run("--headless --scene MainMenu --seconds 40 --data-dir " + d() + " --input " + watch +
                                      " --log - --dump " + d() + "/after.json");
    ASSERT_EQ(r.code, 0) << r.out;
    // A click that finds no button is logged and does not end the run: the exit code is still 0
    // and the next click, on level 1, is carried out.
    EXPECT_NE(r.out.find("no visible button for watchLevel 2"), std::string::npos) << "no watch button: " << r.out;
    EXPECT_NE(r.out.find("level1-best.replay: finished as ridden, frame "), std::string::npos) << r.out;
    const nlohmann::json after = nlohmann::json::parse(file("after.json"));
    EXPECT_EQ(after["scene"], "MainMenu") << "back in the menu after the ride";
    EXPECT_EQ(programtest::run("prefs list --data-dir " + d()).out, stored) << "the watched ride paid nothing";
    EXPECT_EQ(file("analytics.jsonl"), events) << "nor counted as played";
    // The first ride took number 1, so a kept copy of the watched ride would have been given
    // number 2.
    EXPECT_FALSE(fs::exists(dir / "replays/level1-2.replay")) << "nor was kept";
}

}  // namespace
