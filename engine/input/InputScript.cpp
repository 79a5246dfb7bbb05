#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace engine::input {

namespace {

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

template <class T>
bool number(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

}  // namespace

std::vector<ScriptEvent> parseScript(const std::string& text, const std::string& path) {
    std::vector<ScriptEvent> events;
    std::istringstream in(text);
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        const auto w = words(line);
        if (w.empty()) continue;
        auto fail = [&](const std::string& expected) {
            throw ScriptError(path + ":" + std::to_string(lineNo) + ": expected " + expected + ", found \"" + line + "\"");
        };
        ScriptEvent e;
        e.line = lineNo;
        if (!number(w[0], e.time) || !std::isfinite(e.time) || e.time < 0)
            fail("a time in seconds (0 or more) first");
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
            if (w.size() != 6 || !number(w[2], e.x) || !number(w[3], e.y) || !number(w[4], e.dx) || !number(w[5], e.dy))
                fail("drag X Y DX DY (four numbers)");
            e.verb = ScriptEvent::Verb::Drag;
        } else {
            fail("a verb (press, release, click, key, drag)");
        }
        events.push_back(std::move(e));
    }
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return events;
}

std::vector<ScriptEvent> loadScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ScriptError(path + ": cannot open the input script");
    std::ostringstream text;
    text << in.rdbuf();
    return parseScript(text.str(), path);
}

std::string formatEvent(const ScriptEvent& e) {
    std::ostringstream out;
    out.precision(6);
    out << std::fixed << e.time << ' ';
    switch (e.verb) {
        case ScriptEvent::Verb::Press: out << "press " << e.name; break;
        case ScriptEvent::Verb::Release: out << "release " << e.name; break;
        case ScriptEvent::Verb::Click:
            out << "click " << e.name;
            if (e.arg) out << ' ' << *e.arg;
            break;
        case ScriptEvent::Verb::Key: out << "key " << e.name << (e.down ? " down" : " up"); break;
        case ScriptEvent::Verb::Drag:
            out.precision(2);
            out << "drag " << e.x << ' ' << e.y << ' ' << e.dx << ' ' << e.dy;
            break;
    }
    return out.str();
}

void ScriptPlayer::deliverDue(double now, ScriptSink& sink) {
    while (next_ < events_.size() && events_[next_].time <= now) sink.deliver(events_[next_++]);
}

}  // namespace engine::input
