#pragma once
// Scripted input: one event a line, `<seconds of game time> <verb> <name> [integer]`, `#` starts a
// comment. Verbs:
//   press NAME / release NAME      the on-screen hold button bound to that control
//   click HANDLER [ARG]            the visible, active button bound to that handler (and argument)
//   key NAME down|up               a keyboard key, by its SDL name
//   drag X Y DX DY                 a pointer press at (X, Y), a move by (DX, DY), a release
// The same format is written by the recorder, so a recorded run replays to the same outcome.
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

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses a whole script; the first bad line throws ScriptError naming the file, the line and what
// was expected. Events come out sorted by time (stable for equal times).
std::vector<ScriptEvent> parseScript(const std::string& text, const std::string& path);
std::vector<ScriptEvent> loadScript(const std::string& path);
// One event as a line of the script format (what the recorder writes).
std::string formatEvent(const ScriptEvent& event);

// Where scripted events go: the UI and input layers take them as a player's presses.
class ScriptSink {
public:
    virtual ~ScriptSink() = default;
    virtual void deliver(const ScriptEvent& event) = 0;
};

// Hands each event to the sink once game time reaches it.
class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}
    void deliverDue(double now, ScriptSink& sink);
    bool finished() const { return next_ >= events_.size(); }

private:
    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
};

}  // namespace engine::input
