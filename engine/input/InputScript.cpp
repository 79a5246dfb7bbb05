/*
 * Reads input scripts into events sorted by time, writes events and step lengths in the same line
 * format, and plays events to a sink. loadScript fetches the text and parseScript checks it line
 * by line, throwing at the first bad one. ScriptPlayer then walks the sorted list with a single
 * index, which works only because parseScript sorts it.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/CharConv.h"
#include "engine/core/Quote.h"
#include "engine/core/ReadFile.h"

namespace engine::input {

namespace {

constexpr double kLatestTime = 1e7;        // seconds; about four months of play
constexpr float kFarthestPixel = 1e6f;     // drags, reference-canvas pixels either way

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    // Everything from the first '#' is cut, even inside a word. Without one, find returns npos and
    // substr keeps the whole line.
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

template <class T>
bool number(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = engine::fromChars(text.data(), end, out);
    // The whole word must be used up, so "12px" is refused and not read as 12.
    return ec == std::errc() && p == end;
}

bool pixel(const std::string& text, float& out) {
    return number(text, out) && std::isfinite(out) && std::fabs(out) <= kFarthestPixel;
}

}  // namespace

Script parseScript(const std::string& text, const std::string& path) {
    Script script;
    std::istringstream in(text);
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        const auto w = words(line);
        if (w.empty()) continue;
        // This always throws, so the code after a failed check can rely on the check having held.
        auto fail = [&](const std::string& expected) {
            throw ScriptError(path + ":" + std::to_string(lineNo) + ": expected " + expected + ", found " + engine::quoted(line));
        };
        if (w[0] == "frame-dt" || w[0] == "fixed-dt") {
            // Step lengths belong to the whole run, so they are refused once an event has been
            // read. If one is given twice, the later value stands.
            if (!script.events.empty()) fail(w[0] + " before the first event");
            const bool frame = w[0] == "frame-dt";
            const float longest = frame ? 1.0f : 0.1f;  // as the command line allows
            float seconds = 0;
            // The range is tested as a negated "inside" so that NaN, which fails every comparison,
            // is refused too. The limits are floats like the parsed value, so "0.1" rounds to the
            // same number as 0.1f and passes. The word count comes first because w[1] may not
            // exist.
            if (w.size() != 2 || !number(w[1], seconds) || !(seconds >= 1e-4f && seconds <= longest))
                fail(w[0] + (frame ? " SECONDS (from 0.0001 to 1)" : " SECONDS (from 0.0001 to 0.1)"));
            (frame ? script.frameDt : script.fixedDt) = seconds;
            continue;
        }
        ScriptEvent e;
        e.line = lineNo;
        if (!number(w[0], e.time) || !(e.time >= 0 && e.time <= kLatestTime))
            fail("a time in seconds (from 0 to 1e7) first");
        if (w.size() < 2) fail("a verb (press, release, click, key, drag) after the time");
        const std::string& verb = w[1];
        if (verb == "press" || verb == "release") {
            if (w.size() != 3) fail(verb + " NAME");
            e.verb = verb == "press" ? ScriptEvent::Verb::Press : ScriptEvent::Verb::Release;
            e.name = w[2];
        } else if (verb == "click") {
            if (w.size() != 3 && w.size() != 4) fail("click HANDLER [INTEGER]");
            e.verb = ScriptEvent::Verb::Click;
            e.name = w[2];
            // Without a fourth word arg stays empty, which keeps "click NAME" distinct from "click
            // NAME 0".
            if (w.size() == 4) {
                int arg = 0;
                if (!number(w[3], arg)) fail("a whole number as the click's argument");
                e.arg = arg;
            }
        } else if (verb == "key") {
            if (w.size() != 4 || (w[3] != "down" && w[3] != "up")) fail("key NAME down|up");
            e.verb = ScriptEvent::Verb::Key;
            e.name = w[2];
            e.down = w[3] == "down";
        } else if (verb == "drag") {
            // The numbers are written straight into e; if a later one is bad, the throw discards
            // the half-filled event.
            if (w.size() != 6 || !pixel(w[2], e.x) || !pixel(w[3], e.y) || !pixel(w[4], e.dx) || !pixel(w[5], e.dy))
                fail("drag X Y DX DY (four numbers of pixels, each within 1e6 either way)");
            e.verb = ScriptEvent::Verb::Drag;
        } else {
            fail("a verb (press, release, click, key, drag)");
        }
        script.events.push_back(std::move(e));
    }
    // Lines may come in any time order. Events with equal times keep their order in the file, so a
    // key's down and up both at 2.0 are not swapped. The comparison needs times without NaN, which
    // the range check above ensures.
    std::stable_sort(script.events.begin(), script.events.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return script;
}

Script loadScript(const std::string& path) {
    const FileText file = readFile(path, kMaxScriptBytes);
    // A file that cannot be read throws the same type as a bad line, so callers have one error to
    // catch.
    if (!file.ok) throw ScriptError(path + ": " + file.problem + "; expected an input script, one event a line");
    return parseScript(file.text, path);
}

std::string formatEvent(const ScriptEvent& e) {
    std::string out = engine::exactText(e.time) + ' ';
    switch (e.verb) {
    case ScriptEvent::Verb::Press: out += "press " + e.name; break;
    case ScriptEvent::Verb::Release: out += "release " + e.name; break;
    case ScriptEvent::Verb::Click:
        out += "click " + e.name;
        // This tests whether there is an argument, not its value, so an argument of 0 is written.
        if (e.arg) out += ' ' + std::to_string(*e.arg);
        break;
    case ScriptEvent::Verb::Key: out += "key " + e.name + (e.down ? " down" : " up"); break;
    case ScriptEvent::Verb::Drag:
        out += "drag " + engine::exactText(e.x) + ' ' + engine::exactText(e.y) + ' ' + engine::exactText(e.dx) + ' ' + engine::exactText(e.dy);
        break;
    }
    return out;
}

// These lines must come before any event, or parseScript refuses them. Without a frame length only
// a comment is written, and the parsed frameDt stays empty.
std::string formatHeader(std::optional<float> frameDt, float fixedDt) {
    std::string out = "# input recorded by tiltline; replay with --input\n";
    if (frameDt) out += "frame-dt " + engine::exactText(*frameDt) + '\n';
    else out += "# frames of varying length (a window's): a replay takes the same input at the same times\n";
    return out + "fixed-dt " + engine::exactText(fixedDt) + '\n';
}

void ScriptPlayer::deliverDue(double frameStart, ScriptSink& sink) {
    while (next_ < events_.size() && events_[next_].time <= frameStart) sink.deliver(events_[next_++]);
}

}  // namespace engine::input
