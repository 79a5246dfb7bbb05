#pragma once
// What the command line asked of one run of the game.
#include <optional>
#include <string>

namespace app {

struct RunOptions {
    std::string dataDir;             // settings.db, analytics.jsonl, engine.log
    std::string logTarget;           // "" = engine.log in dataDir, "-" = standard error
    std::string scene = "Splash";    // the first scene
    bool headless = false;           // no window, no GL context, no audio device
    std::optional<double> seconds;   // stop after this much game time
    std::optional<long long> frames; // or after this many frames, whichever comes first
    float frameDt = 1.0f / 60.0f;    // headless frame length
    float fixedDt = 0.02f;           // physics step
    bool frameDtGiven = false;       // named on the command line (else a recording's own are used)
    bool fixedDtGiven = false;
    std::string inputFile;           // scripted input
    std::string recordFile;          // write the player's input here
    std::string replayFile;          // play this kept run (a replay file) instead of the game
    std::string dumpFile;            // JSON snapshot at exit
    std::string screenshotFile;      // offscreen PNG
    double screenshotAt = 0;         // game seconds at which it is taken
    int screenshotWidth = 1280;      // its size in pixels
    int screenshotHeight = 720;
    std::string levelFile;           // ride a level file that is not one of the twenty
    bool fullscreen = false;         // start fullscreen (F11 toggles)
    std::string quality;             // low, medium, high or auto; "" = the stored setting
    std::string benchmark;           // "window" or "offscreen": the benchmark mode; "" = off
    std::string frameTimesFile;      // the benchmark writes each frame's time and system counts here
};

}  // namespace app
