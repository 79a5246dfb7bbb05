// A recorded ride replays to the same ride, bit for bit, however often it is replayed.
#include "tests/app/Program.h"

#include <nlohmann/json.hpp>

namespace {

using namespace programtest;
using Replay = ProgramTest;

TEST_F(Replay, ARecordingReplaysToTheSameRideEveryTime) {
    // Presses between frames and on them, a key, and a press at the very start; frames of a length
    // that no decimal writes exactly.
    write("ride.txt", "0 press throttle\n0.5 press left\n0.7371 release left\n1.1 key Up down\n2.05 key Up up\n"
                      "2.4 release throttle\n2.9 press brake\n");
    struct Case {
        const char* steps;  // step lengths of the recorded run
    };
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
            ASSERT_EQ(r.code, 0) << r.out;
            EXPECT_EQ(r.out.find("no visible hold button"), std::string::npos) << "every press found its button: " << r.out;
            bikes.push_back(nlohmann::json::parse(file("dump" + std::to_string(run) + ".json"))["bike"]);
            recordings.push_back(file("take" + std::to_string(run) + ".txt"));
            input = recording;
        }
        EXPECT_NE(recordings[0].find("\n0 press throttle\n"), std::string::npos) << recordings[0];
        EXPECT_EQ(recordings[1], recordings[0]) << c.steps;
        EXPECT_EQ(recordings[2], recordings[0]) << c.steps;
        ASSERT_TRUE(bikes[0].is_object());
        EXPECT_GT(bikes[0]["position"][0].get<double>(), 3) << "the ride went somewhere";
        EXPECT_EQ(bikes[1], bikes[0]) << c.steps << ": the replay is the ride";
        EXPECT_EQ(bikes[2], bikes[0]) << c.steps << ": and so is the replay of the replay";
    }
}

}  // namespace
