// A level's medal times: which medal a run's time wins, and the check of the three set times that
// the content validator makes of a level file, each problem named with the file and the line.
#include <fstream>

#include "game/level/MedalTimes.h"
#include "tests/level/LevelWorld.h"

namespace leveltest {
namespace {

using game::Medal;
using game::MedalTimes;

// The set times are in seconds while medalFor takes whole milliseconds, and each limit is
// inclusive: with silver at 24.5, 24500 ms still wins silver and 24501 ms drops to bronze. Past
// the bronze time a run wins nothing.
TEST(MedalTimes, ARunAtOrUnderASetTimeWinsItsMedal) {
    MedalTimes times;
    times.gold = 20;
    times.silver = 24.5f;
    times.bronze = 30;
    struct Case { int ms; Medal won; };
    for (const Case c : {Case{1, Medal::Gold}, Case{20000, Medal::Gold}, Case{20001, Medal::Silver},
                         Case{24500, Medal::Silver}, Case{24501, Medal::Bronze}, Case{30000, Medal::Bronze},
                         Case{30001, Medal::None}})
        EXPECT_EQ(times.medalFor(c.ms), c.won) << c.ms;
    // The next medal climbs one step at a time from none, and gold has no successor, so the result
    // is an empty optional there.
    EXPECT_EQ(MedalTimes::next(Medal::None), Medal::Bronze);
    EXPECT_EQ(MedalTimes::next(Medal::Bronze), Medal::Silver);
    EXPECT_EQ(MedalTimes::next(Medal::Silver), Medal::Gold);
    EXPECT_EQ(MedalTimes::next(Medal::Gold), std::nullopt);
}

TEST(MedalTimes, TheValidatorNamesATimeOutOfOrderOrRangeWithItsFileAndLine) {
    LevelWorld w;
    const auto path = (w.dir / "Timed.json").string();
    // The times on lines 5, 6 and 7.
    auto check = [&](const std::string& times) {
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before the check reads it. Four lines precede the times, which is what the line numbers
        // in the cases count on.
        std::ofstream(path) << "{ \"track\": 1, \"start\": 0, \"surfaces\": { \"ground\": {} },\n"
                               "  \"ground\": [ { \"from\": [0, 0], \"course\": [ { \"flat\": 20 } ] } ],\n"
                               "  \"components\": [\n"
                               "    { \"type\": \"MedalTimes\",\n"
                            << times << " } ] }\n";
        return content::checkObjectFile(w.engine.world, path);
    };
    EXPECT_EQ(check("\"gold\": 20,\n\"silver\": 24,\n\"bronze\": 30"), std::vector<std::string>{});
    struct Case { const char* times; int line; const char* says; };
    for (const Case c : {
             Case{"\"gold\": 30,\n\"silver\": 24,\n\"bronze\": 40", 6,
                  "MedalTimes.silver: expected a time above gold's 30 s (gold < silver < bronze), found 24"},
             Case{"\"gold\": 20,\n\"silver\": 24,\n\"bronze\": 24", 7,
                  "MedalTimes.bronze: expected a time above silver's 24 s (gold < silver < bronze), found 24"},
             Case{"\"gold\": 0,\n\"silver\": 24,\n\"bronze\": 30", 5,
                  "MedalTimes.gold: expected the gold time in seconds, above 0 and at most 3600, found 0"},
             Case{"\"gold\": 20,\n\"silver\": -24,\n\"bronze\": 30", 6,
                  "MedalTimes.silver: expected the silver time in seconds, above 0 and at most 3600, found -24"},
             Case{"\"gold\": 20,\n\"silver\": 24,\n\"bronze\": 3601", 7,
                  "MedalTimes.bronze: expected the bronze time in seconds, above 0 and at most 3600, found 3601"},
             // A time left out is named at the component.
             Case{"\"silver\": 24,\n\"bronze\": 30", 4,
                  "MedalTimes.gold: expected the gold time in seconds, above 0 and at most 3600, found 0"}}) {
        const auto problems = check(c.times);
        // One bad value must give one problem: silver at -24 is out of range and also below gold's
        // 20, yet only the range message is expected. The assertion also guards the index below.
        ASSERT_EQ(problems.size(), 1u) << c.times;
        EXPECT_EQ(problems[0], path + ":" + std::to_string(c.line) + ": " + c.says);
    }
}

}  // namespace
}  // namespace leveltest
