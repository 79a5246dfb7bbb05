#pragma once
// A finished run kept as a file: what it takes to ride it again exactly (the clocks and settings it
// started from, the length of every frame, the player's input as --record writes it) and, for the
// ghost, the poses of the bike's bodies every tenth of a second. Text, one item a line:
//
//   tiltline-replay 1                          the format and its version, always first
//   game 0.4.0                                 the game that rode it
//   level 3                                    1..20
//   bike 0                                     0..4, the garage's order
//   finish SECONDS FRAMES                      the run's time at the finish, and the frames to it
//   fixed-dt SECONDS                           the physics step
//   clock TIME UNSCALED FIXED ACCUMULATOR FRAMES SCALE    the clocks before the run's first frame
//   setting KEY VALUE                          the store as the run found it (any number of lines)
//   frames COUNT SECONDS                       COUNT frames of that length, in order (any number)
//   input                                      then the recording, as --record writes it ...
//   end input                                  ... up to this line
//   pose-every SECONDS                         the ghost's samples, from the run's first step
//   part PATH                                  a body of the bike, by its path below the bike
//   pose X Y Z QX QY QZ QW ...                 a sample: each part's world pose; "pose -" no bike
//   end                                        the last line: a file without it is cut short
//
// A replay file comes from outside: reading it checks every line and bounds every size, and takes no
// path from it. A bad file is refused whole with one message (file, line, what was expected).
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/InputScript.h"

namespace game::replay {

inline constexpr int kFormatVersion = 1;
inline constexpr const char* kMagic = "tiltline-replay";
inline constexpr std::size_t kMaxFileBytes = 16u << 20;
inline constexpr long long kMaxFrames = 2'000'000;   // over nine hours at 60 frames a second
inline constexpr std::size_t kMaxSettings = 1000;
inline constexpr std::size_t kMaxParts = 64;
inline constexpr std::size_t kMaxPoses = 100'000;
inline constexpr float kLongestFrame = 1.0f / 3.0f;  // what the engine cuts a frame to

class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Clocks {
    double time = 0, unscaledTime = 0, fixedTime = 0, accumulator = 0;
    long long frameCount = 0;
    float timeScale = 1;
};

struct FrameRun {
    long long count = 0;
    float seconds = 0;
};

struct Pose {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
};

struct Replay {
    std::string game;        // the game's version
    int level = 1;
    int bike = 0;
    double finishTime = 0;   // seconds
    long long finishFrame = 0;  // frames of the run up to and including the one it finished in
    float fixedDt = 0.02f;
    Clocks start;
    std::vector<std::pair<std::string, std::int32_t>> settings;
    std::vector<FrameRun> frames;
    engine::input::Script input;
    float poseEvery = 0.1f;
    std::vector<std::string> parts;
    std::vector<std::vector<Pose>> poses;  // one per sample; empty: no bike then

    long long frameCount() const;
};

// The file's text.
std::string format(const Replay& replay);
// Checks and reads a whole file's text; throws ReplayError naming `path`, the line and what was
// expected. `levels` and `bikes` are how many the game has.
Replay parse(const std::string& text, const std::string& path, int levels, int bikes);
// Reads the file (refused unread past kMaxFileBytes) and parses it.
Replay load(const std::string& path, int levels, int bikes);

}  // namespace game::replay
