#pragma once
// Scripted input: one event a line, `<seconds of game time> <verb> <name> [integer]`, `#` starts a
// comment. Verbs:
//   press NAME / release NAME      the on-screen hold button bound to that control
//   click HANDLER [ARG]            the visible, active button bound to that handler (and argument)
//   key NAME down|up               a keyboard key, by its SDL name
//   drag X Y DX DY                 a pointer press at (X, Y), a move by (DX, DY), a release
// Before the first event, a script may name the step lengths of the run it was recorded in:
//   frame-dt SECONDS               the length of every frame
//   fixed-dt SECONDS               the physics step
// An event is delivered at the start of the first frame that begins at or after its time, once that
// frame's scene is loaded and started (so an event at 0 reaches the first scene). The recorder
// writes times in full precision and the step lengths, so a recording replays to the same ride.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::input {

struct ScriptEvent {
    enum class Verb { Press, Release, Click, Key, Drag };
    double time = 0;             // game seconds since launch
    Verb verb = Verb::Press;
    std::string name;            // control, handler or key name
    std::optional<int> arg;      // click argument
    bool down = false;           // key down or up
    float x = 0, y = 0, dx = 0, dy = 0;  // drag, in reference-canvas pixels
    int line = 0;
};

struct Script {
    std::vector<ScriptEvent> events;  // sorted by time (stable for equal times)
    std::optional<float> frameDt;     // the recorded run's frame length, when it had one
    std::optional<float> fixedDt;     // the recorded run's physics step
};

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxScriptBytes = 16u << 20;

// Parses a whole script; the first bad line throws ScriptError naming the file, the line and what
// was expected.
Script parseScript(const std::string& text, const std::string& path);
// Reads and parses the file; one larger than kMaxScriptBytes is refused.
Script loadScript(const std::string& path);
// One event as a line of the script format (what the recorder writes); the time in full precision.
std::string formatEvent(const ScriptEvent& event);
// The lines that start a recording: a comment, and the step lengths (the frame length only when
// every frame has the same).
std::string formatHeader(std::optional<float> frameDt, float fixedDt);

// Where scripted events go: the UI and input layers take them as a player's presses.
class ScriptSink {
public:
    virtual ~ScriptSink() = default;
    virtual void deliver(const ScriptEvent& event) = 0;
};

// Hands each event to the sink once the frame start reaches its time.
class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}
    void deliverDue(double frameStart, ScriptSink& sink);
    bool finished() const { return next_ >= events_.size(); }

private:
    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
};

}  // namespace engine::input
