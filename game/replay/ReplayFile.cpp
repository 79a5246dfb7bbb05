/*
 * Writes a replay as lines of text and reads it back with strict checks. format and parse follow
 * the same fixed order of sections, so a change to one needs the same change in the other. parse
 * draws lines from a Reader, whose position gives error messages their line number, and hands the
 * recorded input to the input script parser. Bad content ends in a ReplayError, so no half-read
 * replay is returned.
 */
#include "game/replay/ReplayFile.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "engine/core/CharConv.h"
#include "engine/core/Quote.h"
#include "engine/core/ReadFile.h"

namespace game::replay {

namespace {

constexpr double kLatestTime = 1e7;      // seconds of clock, as input scripts allow
constexpr float kFarthest = 1e6f;        // world units either way, for the ghost's poses
constexpr std::size_t kLongestKey = 64;  // a setting's key
constexpr std::size_t kLongestPath = 256;

// A pose's number: drawn only, so four decimals are plenty.
std::string shortNumber(float value) {
    std::string out = engine::fixedText(value, 4);
    // "1.5000" -> "1.5", "-0.0000" -> "0"
    out.erase(out.find_last_not_of('0') + 1);
    // The decimal point stops the erase above, so "100.0000" becomes "100." and then "100", not
    // "1".
    if (out.back() == '.') out.pop_back();
    return out == "-0" ? "0" : out;
}

// The whole text must be used up: "12x" fails because reading stops before the x, and "1.5" fails
// for a whole-number type.
template <class T>
bool number(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    const auto [p, ec] = engine::fromChars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// Splits at whitespace, so a blank line gives an empty list. Callers must check for that before
// they look at the first word.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Keys are written without quotes, so a space inside one would split it into two words on reading.
// The cast matters because isalnum is undefined for negative char values.
bool keyLike(const std::string& key) {
    if (key.empty() || key.size() > kLongestKey) return false;
    for (const char c : key)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-' || c == ':')) return false;
    return true;
}

// Refuses slashes at either end or doubled, so each name between slashes has at least one
// character. Spaces and bytes above 0x7f are allowed in names.
bool pathLike(const std::string& path) {
    if (path.empty() || path.size() > kLongestPath || path.front() == '/' || path.back() == '/') return false;
    for (const char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return path.find("//") == std::string::npos;
}

// Walks the file's lines; every check throws with the file, the line and what was expected.
class Reader {
public:
    Reader(const std::string& text, const std::string& path) : path_(path) {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines_.push_back(line);
        }
        // A last line without its newline is cut short: it counts as missing.
        if (!text.empty() && text.back() != '\n') lines_.pop_back();
    }

    bool atEnd() const { return next_ >= lines_.size(); }
    int lineNumber() const { return static_cast<int>(next_); }  // of the line last taken
    const std::string& peekLine() const { return lines_[next_]; }
    std::vector<std::string> peek() const { return atEnd() ? std::vector<std::string>{} : words(lines_[next_]); }

    // The next line, which must start with `keyword`; its words after it.
    std::vector<std::string> take(const std::string& keyword, const std::string& expected) {
        if (atEnd()) fail("the file ends early (cut short?): expected " + expected, true);
        // next_ moves on before the check, so that fail names and quotes this very line.
        const std::vector<std::string> w = words(lines_[next_++]);
        if (w.empty() || w[0] != keyword) fail("expected " + expected);
        return {w.begin() + 1, w.end()};
    }
    // Like peekLine, this doesn't check for the end: callers must have asked atEnd() first.
    std::string takeRaw() { return lines_[next_++]; }

    // Blames the line last taken, so at least one line must have been taken unless atFileEnd is
    // set, which leaves out both the line number and the quote.
    [[noreturn]] void fail(const std::string& what, bool atFileEnd = false) const {
        if (atFileEnd) throw ReplayError(path_ + ": " + what);
        throw ReplayError(path_ + ":" + std::to_string(next_) + ": " + what + ", found " + engine::quoted(lines_[next_ - 1]));
    }

private:
    std::string path_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

// Reads a number and holds it to lowest..highest, both included. The test is written as "not
// inside" because a NaN fails both comparisons and is so refused; "below or above" would let it
// through. Both limits must have the same type, which is also the type read, hence limits such as
// 1LL.
template <class T>
T numberIn(Reader& r, const std::string& text, T lowest, T highest, const std::string& expected) {
    T v{};
    if (!number(text, v) || !(v >= lowest && v <= highest)) r.fail("expected " + expected);
    return v;
}

}  // namespace

long long Replay::frameCount() const {
    long long n = 0;
    for (const FrameRun& f : frames) n += f.count;
    return n;
}

// Writes the sections in the order parse expects them. Clock and step values go through exactText,
// while poses are shortened, as they don't drive the ride.
std::string format(const Replay& r) {
    std::string out;
    out += std::string(kMagic) + ' ' + std::to_string(kFormatVersion) + '\n';
    out += "game " + r.game + '\n';
    out += "level " + std::to_string(r.level) + '\n';
    out += "bike " + std::to_string(r.bike) + '\n';
    out += "finish " + engine::exactText(r.finishTime) + ' ' + std::to_string(r.finishFrame) + '\n';
    out += "fixed-dt " + engine::exactText(r.fixedDt) + '\n';
    const Clocks& c = r.start;
    out += "clock " + engine::exactText(c.time) + ' ' + engine::exactText(c.unscaledTime) + ' ' +
           engine::exactText(c.fixedTime) + ' ' + engine::exactText(c.accumulator) + ' ' + std::to_string(c.frameCount) +
           ' ' + engine::exactText(c.timeScale) + '\n';
    for (const auto& [key, value] : r.settings) out += "setting " + key + ' ' + std::to_string(value) + '\n';
    for (const FrameRun& f : r.frames) out += "frames " + std::to_string(f.count) + ' ' + engine::exactText(f.seconds) + '\n';
    out += "input\n";
    // The input's header needs a fixed step; a recording without its own gets the replay's.
    out += engine::input::formatHeader(r.input.frameDt, r.input.fixedDt.value_or(r.fixedDt));
    for (const engine::input::ScriptEvent& e : r.input.events) out += engine::input::formatEvent(e) + '\n';
    out += "end input\n";
    out += "pose-every " + engine::exactText(r.poseEvery) + '\n';
    for (const std::string& p : r.parts) out += "part " + p + '\n';
    for (const std::vector<Pose>& sample : r.poses) {
        out += "pose";
        // An empty sample still gets its line, because a sample's place is its time. With
        // poseEvery 0.1, sample 5 belongs to 0.5 s, and leaving out an earlier one would shift it
        // to 0.4 s.
        if (sample.empty()) out += " -";
        for (const Pose& p : sample) {
            for (int i = 0; i < 3; ++i) out += ' ' + shortNumber(p.position[i]);
            for (const float q : {p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w}) out += ' ' + shortNumber(q);
        }
        out += '\n';
    }
    out += "end\n";
    return out;
}

// Reads the sections in order, checking each value before it is stored, and throws at the first
// mismatch. `levels` is the highest level number and `bikes` the number of bikes.
Replay parse(const std::string& text, const std::string& path, int levels, int bikes) {
    Reader r(text, path);
    Replay out;
    const std::string magic = std::string(kMagic) + ' ' + std::to_string(kFormatVersion);
    if (r.atEnd() || words(r.peekLine()).empty() || words(r.peekLine())[0] != kMagic) {
        if (r.atEnd()) throw ReplayError(path + ": an empty file, not a replay (expected \"" + magic + "\" on its first line)");
        // Taken first because fail quotes the line last taken, and none has been taken yet.
        r.takeRaw();
        r.fail("not a replay of this game: expected \"" + magic + "\" on the first line");
    }
    const auto version = r.take(kMagic, magic);
    if (version.size() != 1 || version[0] != std::to_string(kFormatVersion))
        r.fail("a replay of format " + std::to_string(kFormatVersion) + " (this game reads no other)");

    // Takes a line that must hold the keyword and exactly one word, and returns that word.
    auto one = [&](const char* keyword, const std::string& expected) {
        const auto w = r.take(keyword, std::string(keyword) + ' ' + expected);
        if (w.size() != 1) r.fail("expected " + std::string(keyword) + ' ' + expected);
        return w[0];
    };
    out.game = one("game", "VERSION");
    if (!keyLike(out.game)) r.fail("expected game VERSION (letters, digits, '.', '-')");
    out.level = numberIn(r, one("level", "NUMBER"), 1, levels, "level 1 to " + std::to_string(levels));
    // Levels count from 1 and bikes from 0: with 3 bikes the valid numbers are 0 to 2.
    out.bike = numberIn(r, one("bike", "NUMBER"), 0, bikes - 1, "bike 0 to " + std::to_string(bikes - 1));
    {
        const auto w = r.take("finish", "finish SECONDS FRAMES");
        if (w.size() != 2) r.fail("expected finish SECONDS FRAMES");
        out.finishTime = numberIn(r, w[0], 0.0, kLatestTime, "finish SECONDS (from 0 to 1e7) FRAMES");
        out.finishFrame = numberIn(r, w[1], 1LL, kMaxFrames, "finish SECONDS FRAMES (from 1 to 2000000)");
    }
    out.fixedDt = numberIn(r, one("fixed-dt", "SECONDS"), 1e-4f, 0.1f, "fixed-dt SECONDS (from 0.0001 to 0.1)");
    {
        const std::string expected = "clock TIME UNSCALED FIXED ACCUMULATOR FRAMES SCALE";
        const auto w = r.take("clock", expected);
        if (w.size() != 6) r.fail("expected " + expected);
        Clocks& c = out.start;
        c.time = numberIn(r, w[0], 0.0, kLatestTime, expected + " (times from 0 to 1e7 s)");
        c.unscaledTime = numberIn(r, w[1], 0.0, kLatestTime, expected + " (times from 0 to 1e7 s)");
        c.fixedTime = numberIn(r, w[2], 0.0, kLatestTime, expected + " (times from 0 to 1e7 s)");
        c.accumulator = numberIn(r, w[3], 0.0, 1.0, expected + " (an ACCUMULATOR from 0 to 1 s)");
        // Half the type's range leaves room to count on from this value without overflow.
        c.frameCount = numberIn(r, w[4], 0LL, std::numeric_limits<long long>::max() / 2, expected + " (a whole FRAMES)");
        c.timeScale = numberIn(r, w[5], 0.0f, 100.0f, expected + " (a SCALE from 0 to 100)");
    }
    // A blank line or another keyword ends the loop without being taken; the next section then
    // accepts or refuses it. The loops for frames, parts and poses work the same way.
    while (!r.atEnd() && r.peek().size() && r.peek()[0] == "setting") {
        const auto w = r.take("setting", "setting KEY VALUE");
        if (w.size() != 2 || !keyLike(w[0])) r.fail("expected setting KEY VALUE (a key of letters, digits, '_', '.', '-', ':')");
        // Tested before adding, so exactly kMaxSettings are accepted and the next one fails.
        if (out.settings.size() >= kMaxSettings) r.fail("at most " + std::to_string(kMaxSettings) + " settings");
        const std::int32_t v = numberIn(r, w[1], std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max(), "setting KEY VALUE (a 32-bit whole VALUE)");
        out.settings.emplace_back(w[0], v);
    }
    long long frames = 0;
    while (!r.atEnd() && r.peek().size() && r.peek()[0] == "frames") {
        const std::string expected = "frames COUNT SECONDS (a COUNT from 1, SECONDS from 0 to 0.3334)";
        const auto w = r.take("frames", expected);
        if (w.size() != 2) r.fail("expected " + expected);
        FrameRun f;
        f.count = numberIn(r, w[0], 1LL, kMaxFrames, expected);
        f.seconds = numberIn(r, w[1], 0.0f, kLongestFrame, expected);
        // Each count is capped and the sum is checked after every addition, so the total stays
        // below twice kMaxFrames and can't overflow.
        frames += f.count;
        if (frames > kMaxFrames) r.fail("at most " + std::to_string(kMaxFrames) + " frames in all");
        out.frames.push_back(f);
    }
    r.take("input", "input (the recorded input follows)");
    // A finish at frame 500 needs runs that add up to at least 500; with 499 the replay would end
    // before its own finish.
    if (frames < out.finishFrame)
        throw ReplayError(path + ": expected frames up to the finish's frame " + std::to_string(out.finishFrame) +
                          " (there are " + std::to_string(frames) + ")");
    // The recording's own lines, checked as an input script; its messages name this file's lines.
    std::string recording(static_cast<std::size_t>(r.lineNumber()), '\n');
    const int inputLine = r.lineNumber();
    for (;;) {
        if (r.atEnd()) r.fail("the file ends inside its input (cut short?): expected \"end input\"", true);
        // Compared as raw text, so even a trailing space keeps the line from ending the input.
        if (r.peekLine() == "end input") break;
        recording += r.takeRaw() + '\n';
    }
    // Script errors are rethrown as ReplayError, so callers have one type to catch.
    try {
        out.input = engine::input::parseScript(recording, path);
    } catch (const engine::input::ScriptError& e) {
        throw ReplayError(std::string(e.what()) + " (in the input that starts on line " + std::to_string(inputLine) + ")");
    }
    r.takeRaw();  // end input

    out.poseEvery = numberIn(r, one("pose-every", "SECONDS"), 0.001f, 10.0f, "pose-every SECONDS (from 0.001 to 10)");
    while (!r.atEnd() && r.peek().size() && r.peek()[0] == "part") {
        const std::string line = r.takeRaw();
        // "part " is 5 characters, and the rest is kept whole because names may hold spaces: "part
        // rider/left arm" gives "rider/left arm". A bare "part" gives an empty path, which
        // pathLike refuses.
        const std::string part = line.size() > 5 ? line.substr(5) : "";
        if (!pathLike(part)) r.fail("expected part PATH (names below the bike joined by '/')");
        if (out.parts.size() >= kMaxParts) r.fail("at most " + std::to_string(kMaxParts) + " parts");
        out.parts.push_back(part);
    }
    while (!r.atEnd() && r.peek().size() && r.peek()[0] == "pose") {
        const auto w = r.take("pose", "pose");
        if (out.poses.size() >= kMaxPoses) r.fail("at most " + std::to_string(kMaxPoses) + " poses");
        // Added before its content is read, so that "pose -" leaves an empty sample in its place.
        std::vector<Pose>& sample = out.poses.emplace_back();
        if (w.size() == 1 && w[0] == "-") continue;
        const std::string expected = "pose and 7 numbers for each of the " + std::to_string(out.parts.size()) +
                                     " parts (x y z qx qy qz qw), or pose -";
        // Two parts need 14 numbers. Without the test for no parts, a bare "pose" would pass as 0
        // numbers for 0 parts.
        if (w.size() != out.parts.size() * 7 || out.parts.empty()) r.fail("expected " + expected);
        for (std::size_t p = 0; p < out.parts.size(); ++p) {
            float v[7];
            for (int i = 0; i < 7; ++i) v[i] = numberIn(r, w[p * 7 + static_cast<std::size_t>(i)], -kFarthest, kFarthest, expected);
            // glm::quat's constructor takes w first, while the file keeps it last, so v[6] leads.
            const glm::quat q(v[6], v[3], v[4], v[5]);
            // Rounding to four decimals leaves rotations slightly off unit length, which normalize
            // corrects. One near zero has no direction to recover, so it is refused.
            if (!(glm::length(q) > 0.5f)) r.fail("expected a rotation of about unit length in " + expected);
            sample.push_back({glm::vec3(v[0], v[1], v[2]), glm::normalize(q)});
        }
    }
    r.take("end", "end (the last line of a replay)");
    if (!r.atEnd()) {
        // Taken so that fail quotes the surplus line and not "end".
        r.takeRaw();
        r.fail("nothing after the line \"end\"");
    }
    return out;
}

// The size limit applies to the read itself, before any parsing, and a failed read is reported as
// a ReplayError too.
Replay load(const std::string& path, int levels, int bikes) {
    const engine::FileText file = engine::readFile(path, kMaxFileBytes);
    if (!file.ok) throw ReplayError(path + ": " + file.problem + "; expected a replay file");
    return parse(file.text, path, levels, bikes);
}

}  // namespace game::replay
