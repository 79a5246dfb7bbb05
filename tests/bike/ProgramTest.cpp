// The test track through the program itself: headless, scripted input, the dump's bike entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace {

// Runs tiltline with `args`; the exit status.
int tiltline(const std::string& args) {
    const std::string command = std::string(TILTLINE_BINARY) + " " + args + " > /dev/null 2>&1";
    // system() returns the raw wait status, in which an exit code of 1 need not read as 1. Compare
    // it with 0 only.
    return std::system(command.c_str());
}

TEST(TestTrackProgram, FiveSecondsOfScriptedThrottleShowInTheDump) {
    // The process id keeps parallel runs apart, and clearing the directory stops a dump left under
    // a reused id from being read as this run's.
    const std::string dir = ::testing::TempDir() + "bike-program-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    const std::string dump = dir + "/dump.json";
    ASSERT_EQ(tiltline("--headless --scene TestTrack --seconds 5.5 --data-dir " + dir + " --dump " + dump +
                       " --input " + TILTLINE_SOURCE_DIR + "/tests/bike/scripts/throttle_5s.txt"),
              0);
    std::ifstream in(dump);
    // A missing "bike" key yields null here, which the next assertion reports before any field is
    // read.
    const nlohmann::json bike = nlohmann::json::parse(in)["bike"];
    ASSERT_TRUE(bike.is_object()) << bike;
    EXPECT_GE(bike["position"][0].get<float>(), 20);
    EXPECT_GT(bike["velocity"][0].get<float>(), 5);
    EXPECT_EQ(bike["crash"], false);
    EXPECT_EQ(bike["crashed"], false);
    EXPECT_EQ(bike["isControllable"], true);
    EXPECT_EQ(bike["onGround"], true);
    const float tilt = bike["tilt"].get<float>();
    // Tilt runs from 0 to 360, so upright wraps round zero: a nose 10° down reads 350.
    EXPECT_TRUE(tilt < 45 || tilt > 315) << tilt;
}

}  // namespace
