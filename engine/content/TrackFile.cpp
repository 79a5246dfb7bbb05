// Reading a track file: its keys, merged with the track files it includes, into a TrackDesc; each
// problem named with the file and line it stands on.
#include <algorithm>
#include <cmath>
#include <memory>
#include <filesystem>
#include <set>

#include "engine/content/Track.h"
#include "engine/core/ContentPath.h"

namespace engine::content {

// Turns one JSON track file, plus the chain of files it includes, into a single TrackDesc. The
// Reader constructor follows the includes and stacks the files in layers_, outermost first; read()
// then merges kits and surfaces name by name, while any other key comes whole from the outermost
// file that has it. Objects go through an Entry, which checks types and ranges, falls back to
// defaults, and reports leftover keys in finish(). Bad values are added to Problems and reading
// carries on, so one pass reports many mistakes. isTrack looks only for the "track" key; its value
// is checked in read().
bool isTrack(const Json& root) { return root.is_object() && root.contains("track"); }

namespace {

namespace fs = std::filesystem;

std::string joinKeys(const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& k : keys) out += (out.empty() ? "" : ", ") + k;
    return out;
}

// One JSON object of a track file, read key by key; keys it was not asked for are problems.
class Entry {
public:
    // The pointer must name a value that exists, since at() throws otherwise; callers check the
    // key or walk the list first. A value that is not an object is reported once here, and after
    // that every getter sees it as having no keys.
    Entry(const DataFile& file, JsonPointer at, Problems& problems, std::string what)
        : file_(file), at_(std::move(at)), problems_(problems), what_(std::move(what)), json_(file.root().at(at_)) {
        if (!json_.is_object()) problem("expected " + what_ + " { ... }");
    }
    bool valid() const { return json_.is_object(); }
    TrackSpot spot() const { return {&file_, at_}; }
    TrackSpot spot(const std::string& key) const { return {&file_, at_ / key}; }
    // Unlike find, this does not mark the key as known, so a key that is only tested here is still
    // reported by finish().
    bool has(const std::string& key) const { return valid() && json_.contains(key); }
    // Each getter comes through here, and the key is recorded even when it is absent. That way
    // finish() can tell which keys were asked for, and its message can list the ones that would
    // have been accepted.
    const Json* find(const std::string& key) {
        known_.push_back(key);
        if (!valid()) return nullptr;
        auto it = json_.find(key);
        return it == json_.end() ? nullptr : &*it;
    }
    void problem(const std::string& message) const { problems_.add(file_.at(at_) + message); }
    void problem(const std::string& key, const std::string& message) const { problems_.add(file_.at(at_ / key) + message); }

    // An absent key gives the fallback silently; a wrong type or a value out of range gives the
    // fallback and a problem. The fallback itself is not checked against lo and hi.
    float number(const std::string& key, float fallback, float lo, float hi) {
        const Json* j = find(key);
        if (!j) return fallback;
        if (!j->is_number() || !std::isfinite(j->get<double>()) || j->get<double>() < lo || j->get<double>() > hi) {
            problem(key, "'" + key + "': expected a number from " + show(lo) + " to " + show(hi) + ", found " + j->dump());
            return fallback;
        }
        return j->get<float>();
    }
    int whole(const std::string& key, int fallback, int lo, int hi) {
        const Json* j = find(key);
        if (!j) return fallback;
        // A number written as 3.0 is a float to the JSON library and is refused. The range is
        // tested as long long, so a value too big for an int is caught before it is narrowed.
        if (!j->is_number_integer() || j->get<long long>() < lo || j->get<long long>() > hi) {
            problem(key, "'" + key + "': expected a whole number from " + std::to_string(lo) + " to " +
                             std::to_string(hi) + ", found " + j->dump());
            return fallback;
        }
        return j->get<int>();
    }
    bool flag(const std::string& key, bool fallback) {
        const Json* j = find(key);
        if (!j) return fallback;
        if (!j->is_boolean()) {
            problem(key, "'" + key + "': expected true or false, found " + j->dump());
            return fallback;
        }
        return j->get<bool>();
    }
    std::string text(const std::string& key, const std::string& fallback) {
        const Json* j = find(key);
        if (!j) return fallback;
        // An empty string counts as a mistake, so a caller that passes "" as fallback can read an
        // empty result as "nothing usable was given".
        if (!j->is_string() || j->get<std::string>().empty()) {
            problem(key, "'" + key + "': expected a name, found " + j->dump());
            return fallback;
        }
        return j->get<std::string>();
    }
    // A list of `least` to `most` numbers.
    std::vector<float> numbers(const std::string& key, std::size_t least, std::size_t most) {
        const Json* j = find(key);
        if (!j) return {};
        // The tests run in this order so that elements are only indexed once the value is known to
        // be an array of the right size; the loop stops at the first element that is not a number.
        bool ok = j->is_array() && j->size() >= least && j->size() <= most;
        for (std::size_t i = 0; ok && i < j->size(); ++i) ok = (*j)[i].is_number() && std::isfinite((*j)[i].get<double>());
        if (!ok) {
            problem(key, "'" + key + "': expected a list of " + std::to_string(least) +
                             (least == most ? "" : " or " + std::to_string(most)) + " numbers, found " + j->dump());
            return {};
        }
        std::vector<float> out;
        for (const Json& v : *j) out.push_back(v.get<float>());
        return out;
    }
    // Absent and malformed both come back as nullopt, but only malformed has been reported.
    // Callers that need the key therefore add their own message only when has() is false, which
    // avoids reporting one mistake twice.
    std::optional<glm::vec2> pair(const std::string& key) {
        const auto v = numbers(key, 2, 2);
        if (v.empty()) return std::nullopt;
        return glm::vec2(v[0], v[1]);
    }
    std::optional<glm::vec4> colour(const std::string& key) {
        // Fetched for the message below. It cannot be null there, because numbers() returns a
        // non-empty list only when the key exists.
        const Json* j = has(key) ? &json_.at(key) : nullptr;
        const auto v = numbers(key, 3, 4);
        if (v.empty()) return std::nullopt;
        for (float c : v)
            if (c < 0 || c > 1) {
                problem(key, "'" + key + "': colour parts go from 0 to 1, found " + j->dump());
                return std::nullopt;
            }
        // Three parts mean opaque: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
        return glm::vec4(v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f);
    }
    // "at": x (on the ground there) or [x, y]; "z" across the track.
    std::optional<TrackAt> at(bool required) {
        const Json* j = find("at");
        TrackAt out;
        // Read before the check for a missing "at", so that "z" is marked as known and
        // range-checked even in an entry that has no "at".
        out.z = number("z", 0, -1000, 1000);
        if (!j) {
            if (required) problem("expected \"at\": x (on the ground there) or [x, y]");
            return std::nullopt;
        }
        // A single number leaves y unset, which stands for "on the ground at this x"; only the [x,
        // y] form sets a height.
        if (j->is_number() && std::isfinite(j->get<double>())) {
            out.x = j->get<float>();
            return out;
        }
        if (j->is_array() && j->size() == 2 && (*j)[0].is_number() && (*j)[1].is_number()) {
            out.x = (*j)[0].get<float>();
            out.y = (*j)[1].get<float>();
            return out;
        }
        problem("at", "'at': expected x (on the ground there) or [x, y], found " + j->dump());
        return std::nullopt;
    }
    // Everything not asked for so far is a problem; `also` are keys read by someone else.
    void finish(const std::vector<std::string>& also = {}) {
        // Call this last: a key read after it would already have been reported as unknown. A value
        // that is not an object was reported by the constructor, so there is nothing to add.
        if (!valid()) return;
        std::set<std::string> known(known_.begin(), known_.end());
        known.insert(also.begin(), also.end());
        for (auto it = json_.begin(); it != json_.end(); ++it)
            if (!known.count(it.key())) {
                std::vector<std::string> all(known_);
                all.insert(all.end(), also.begin(), also.end());
                problem(it.key(), "unknown key '" + it.key() + "' in " + what_ + " (known: " + joinKeys(all) + ")");
            }
    }

private:
    static std::string show(float v) {
        std::string s = std::to_string(v);
        // Trims what to_string pads: 0.05 goes from "0.050000" to "0.05", and 100 from
        // "100.000000" to "100." and then "100". The decimal point stops the trimming before it
        // reaches the zeros of 100 itself.
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    const DataFile& file_;
    JsonPointer at_;
    Problems& problems_;
    std::string what_;
    // A reference into the file's JSON, bound through at_, so at_ has to stay declared before it.
    // The DataFile must outlive the Entry.
    const Json& json_;
    std::vector<std::string> known_;
};

// The list under `key`, each element read by `read`.
template <class Read>
void eachOf(const DataFile& file, const JsonPointer& at, Problems& problems, Read read) {
    // The key must exist, as at() throws otherwise; callers make sure of it through owner().
    // `read` gets the pointer of the element, such as /ground/0, and not its value, so that
    // problems can name the exact place.
    const Json& list = file.root().at(at);
    if (!list.is_array()) return problems.add(file.at(at) + "expected a list [ ... ]");
    for (std::size_t i = 0; i < list.size(); ++i) read(at / i);
}

// Both the check and the message in read() use this list. A new top-level key must be added here
// as well as read below, or tracks that use it are reported.
const std::vector<std::string> kTopKeys = {"track",     "include",  "name",      "kit",   "surfaces", "triggerTag",
                                           "fallOut",   "floor",    "start",     "ground", "seesaws", "platforms",
                                           "zones",     "props",    "backdrops", "needs", "components"};
// What an entry that places a template may say of the object beyond where it goes.
const std::vector<std::string> kObjectKeys = {"name", "tag", "layer", "active", "rotation", "scale", "components", "children"};

// Ties the JSON key that marks a piece to its kind. The key's value is also the main measure of
// the piece: a length, a number of steps or, for a loop, its radius.
struct PieceKind {
    const char* key;
    TrackPiece::Kind kind;
};
const PieceKind kPieces[] = {{"flat", TrackPiece::Kind::Flat},     {"slope", TrackPiece::Kind::Slope},
                             {"ramp", TrackPiece::Kind::Ramp},     {"hill", TrackPiece::Kind::Hill},
                             {"curve", TrackPiece::Kind::Curve},   {"gap", TrackPiece::Kind::Gap},
                             {"stairs", TrackPiece::Kind::Stairs}, {"loop", TrackPiece::Kind::Loop}};

// Built and used once per track: the constructor gathers the layers, then read() merges them.
// Spots in the result point at DataFile objects, which stay put when files_ grows because each one
// is held through a unique_ptr.
class Reader {
public:
    Reader(const DataFile& top, Problems& problems, std::vector<std::unique_ptr<DataFile>>& files, const std::string& contentRoot)
        : problems_(problems), files_(files) {
        // With no content root given, the folder of the top file becomes the limit that includes
        // may not leave.
        const std::string root = contentRoot.empty() ? fs::path(top.path()).parent_path().string() : contentRoot;
        layers_.push_back(&top);
        while (true) {
            const DataFile& f = *layers_.back();
            const auto inc = f.root().find("include");
            if (inc == f.root().end()) break;
            if (!inc->is_string()) {
                problems_.add(f.at(JsonPointer("/include")) + "expected the path of a track file");
                break;
            }
            // Allows the top file and eight includes below it. It also ends a cycle: a file that
            // includes itself is loaded again until there are nine layers, and is then reported
            // here. The layers gathered so far are still read.
            if (layers_.size() > 8) {
                problems_.add(f.at(JsonPointer("/include")) + "includes nest too deep");
                break;
            }
            // The include path is taken relative to the file that names it, not to the top file,
            // so a shared track file can include its neighbours wherever it is included from.
            const auto file = insideContent(root, fs::path(f.path()).parent_path().string(), inc->get<std::string>());
            if (!file) {
                problems_.add(f.at(JsonPointer("/include")) + "the include '" + inc->get<std::string>() +
                              "' leaves the content folder; name a track file below it, relative to this one");
                break;
            }
            try {
                // If load throws, nothing has been added to files_. A file that loads but fails
                // the isTrack check below stays owned there without becoming a layer.
                files_.push_back(std::make_unique<DataFile>(DataFile::load(*file)));
            } catch (const DataError& e) {
                problems_.add(f.at(JsonPointer("/include")) + e.what());
                break;
            }
            const DataFile& inner = *files_.back();
            if (!isTrack(inner.root())) {
                problems_.add(f.at(JsonPointer("/include")) + "'" + inc->get<std::string>() +
                              "' is not a track file (it has no \"track\": " + std::to_string(kTrackFormat) + ")");
                break;
            }
            layers_.push_back(&inner);
        }
    }

    // The top file must already satisfy isTrack, because root.at("track") throws when the key is
    // missing; included files were checked before they became layers.
    TrackDesc read() {
        TrackDesc t;
        for (const DataFile* f : layers_) {
            const Json& root = f->root();
            for (auto it = root.begin(); it != root.end(); ++it)
                if (std::find(kTopKeys.begin(), kTopKeys.end(), it.key()) == kTopKeys.end())
                    problems_.add(f->at(JsonPointer("/" + it.key())) + "unknown key '" + it.key() +
                                  "' in a track (known: " + joinKeys(kTopKeys) + ")");
            const Json& format = root.at("track");
            if (!format.is_number_integer() || format.get<int>() != kTrackFormat)
                problems_.add(f->at(JsonPointer("/track")) + "expected \"track\": " + std::to_string(kTrackFormat));
        }
        const DataFile& top = *layers_.front();
        // The file's stem is the default name, so hill.json becomes "hill". It stays in force when
        // a "name" is given but refused.
        t.name = fs::path(top.path()).stem().string();
        t.spot = {&top, JsonPointer()};
        if (const DataFile* f = owner("name")) {
            const Json& n = f->root().at("name");
            if (n.is_string() && !n.get<std::string>().empty() && n.get<std::string>().find('/') == std::string::npos)
                t.name = n.get<std::string>();
            else problems_.add(f->at(JsonPointer("/name")) + "expected a name without '/'");
        }
        // Kits and surfaces merge name by name, the including file's winning.
        for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
            // The walk goes from the innermost file outwards, so a later assignment under the same
            // name overwrites the included one.
            const DataFile& f = **it;
            if (f.root().contains("kit")) readKits(f, t);
            if (f.root().contains("surfaces")) readSurfaces(f, t);
        }
        if (const DataFile* f = owner("triggerTag")) {
            // This Entry covers the whole root just to read one key. It must not call finish(),
            // which would report all the other top-level keys; those were checked above.
            Entry e(*f, JsonPointer(), problems_, "a track");
            t.triggerTag = e.text("triggerTag", t.triggerTag);
        }
        if (const DataFile* f = owner("fallOut")) t.gapFallOut = fallOutRule(*f, "fallOut");
        if (const DataFile* f = owner("floor")) t.floor = fallOutRule(*f, "floor");
        if (const DataFile* f = owner("start")) readStart(*f, t);
        // Lists are not merged. If the top file has "props" and the included file has "props" and
        // "ground", the ground comes from the included file and its props are ignored. An empty
        // list in the top file likewise replaces the included one.
        if (const DataFile* f = owner("ground"))
            eachOf(*f, JsonPointer("/ground"), problems_, [&](const JsonPointer& at) { t.runs.push_back(run(*f, at)); });
        if (const DataFile* f = owner("seesaws"))
            eachOf(*f, JsonPointer("/seesaws"), problems_, [&](const JsonPointer& at) { seesaw(*f, at, t); });
        if (const DataFile* f = owner("platforms"))
            eachOf(*f, JsonPointer("/platforms"), problems_, [&](const JsonPointer& at) { platform(*f, at, t); });
        if (const DataFile* f = owner("zones"))
            eachOf(*f, JsonPointer("/zones"), problems_, [&](const JsonPointer& at) { placement(*f, at, "zones", "zone", t.zones); });
        if (const DataFile* f = owner("props"))
            eachOf(*f, JsonPointer("/props"), problems_, [&](const JsonPointer& at) { placement(*f, at, "props", "prop", t.props); });
        if (const DataFile* f = owner("backdrops"))
            eachOf(*f, JsonPointer("/backdrops"), problems_, [&](const JsonPointer& at) { backdrop(*f, at, t); });
        if (const DataFile* f = owner("needs")) readNeeds(*f, t);
        // Only the place is kept; the contents of "components" are not looked at here.
        if (const DataFile* f = owner("components")) t.components = TrackSpot{f, JsonPointer("/components")};
        // Has to come after all the lists are filled, since it compares names across runs, seesaws
        // and platforms.
        checkNames(t);
        return t;
    }

private:
    // The outermost file that has `key`.
    const DataFile* owner(const std::string& key) const {
        for (const DataFile* f : layers_)
            if (f->root().contains(key)) return f;
        return nullptr;
    }

    void readKits(const DataFile& f, TrackDesc& t) {
        Entry e(f, JsonPointer("/kit"), problems_, "the kit (folders of templates)");
        if (!e.valid()) return;
        // Folders are written relative to the file that names them, but stored relative to the top
        // file's folder. If content/tracks/a.json includes content/shared/base.json, and that says
        // "zones": "zones", the result is ../shared/zones. The paths are worked out as text only,
        // without touching the disk.
        const fs::path topDir = fs::path(layers_.front()->path()).parent_path().lexically_normal();
        const fs::path dir = fs::path(f.path()).parent_path();
        for (const char* kind : {"zones", "props"}) {
            const std::string folder = e.text(kind, "");
            if (folder.empty()) continue;
            t.kits[kind] = (dir / folder).lexically_normal().lexically_relative(topDir).string();
        }
        e.finish();
    }

    void readSurfaces(const DataFile& f, TrackDesc& t) {
        const Json& all = f.root().at("surfaces");
        if (!all.is_object()) return problems_.add(f.at(JsonPointer("/surfaces")) + "expected { \"name\": { a surface }, ... }");
        for (auto it = all.begin(); it != all.end(); ++it) {
            Entry e(f, JsonPointer("/surfaces") / it.key(), problems_, "a surface");
            if (!e.valid()) continue;
            // Starts from the defaults, not from an included surface of the same name. If the top
            // file redefines "ground" with only a color, the friction set by the included file is
            // lost and the default returns.
            TrackSurface s;
            s.tag = e.text("tag", s.tag);
            if (auto c = e.colour("color")) s.color = *c;
            s.glossiness = e.number("glossiness", s.glossiness, 0, 1);
            s.friction = e.number("friction", s.friction, 0, 1);
            s.thickness = e.number("thickness", s.thickness, 0.05f, 100);
            s.z = e.number("z", s.z, -100, 100);
            s.depth = e.number("depth", s.depth, 0.1f, 200);
            // Must follow z and depth, which supply its default: z 2 and depth 8 give 6. In the
            // same way "below" defaults to the thickness read above it.
            s.back = e.number("back", s.z + s.depth / 2, -100, 1000);
            s.below = e.number("below", s.thickness, 0.05f, 1000);
            s.stripe = e.colour("stripe");
            s.stripeZ = e.number("stripeZ", s.stripeZ, -100, 100);
            s.stripeWidth = e.number("stripeWidth", s.stripeWidth, 0.01f, 100);
            s.edge = e.colour("edge");
            e.finish();
            t.surfaces[it.key()] = s;
        }
    }

    TrackFallOutRule fallOutRule(const DataFile& f, const std::string& key) {
        // Serves both "fallOut" and "floor", which take the same keys. A rule with problems is
        // still returned, with an empty zone if none could be read.
        Entry e(f, JsonPointer("/" + key), problems_, "a fall-out rule");
        TrackFallOutRule r;
        r.spot = e.spot();
        r.zone = e.text("zone", "");
        if (e.valid() && r.zone.empty()) e.problem("expected \"zone\": the zone to place");
        r.margin = e.number("margin", r.margin, 0, 10000);
        r.below = e.number("below", r.below, 0, 10000);
        e.finish();
        return r;
    }

    void readStart(const DataFile& f, TrackDesc& t) {
        // Read by hand because "start" is a number or a list, which Entry would refuse. On a bad
        // value t.start is left as it was, though startSpot already names the place.
        const Json& j = f.root().at("start");
        t.startSpot = {&f, JsonPointer("/start")};
        TrackAt at;
        if (j.is_number() && std::isfinite(j.get<double>())) {
            at.x = j.get<float>();
        } else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
            at.x = j[0].get<float>();
            at.y = j[1].get<float>();
        } else {
            problems_.add(f.at(JsonPointer("/start")) + "expected \"start\": x (on the ground there) or [x, y]");
            return;
        }
        t.start = at;
    }

    TrackRun run(const DataFile& f, const JsonPointer& at) {
        Entry e(f, at, problems_, "a run of ground");
        TrackRun r;
        r.spot = e.spot();
        // pair() reports a malformed "from" itself, so the branch below speaks up only when the
        // key is missing altogether.
        if (auto from = e.pair("from")) r.from = *from;
        else if (e.valid() && !e.has("from")) e.problem("expected \"from\": [x, y], where the run begins");
        // Read before the course, because each piece takes it as its default surface.
        r.surface = e.text("surface", "ground");
        if (const Json* course = e.find("course")) {
            if (!course->is_array()) e.problem("course", "expected \"course\": [ pieces ]");
            else
                for (std::size_t i = 0; i < course->size(); ++i) r.pieces.push_back(piece(f, at / "course" / i, r.surface));
        } else if (e.valid()) {
            e.problem("expected \"course\": [ pieces ]");
        }
        e.finish();
        return r;
    }

    TrackPiece piece(const DataFile& f, const JsonPointer& at, const std::string& runSurface) {
        Entry e(f, at, problems_, "a piece");
        TrackPiece p;
        p.spot = e.spot();
        std::vector<std::string> kinds;
        const PieceKind* kind = nullptr;
        for (const PieceKind& k : kPieces) {
            kinds.push_back(k.key);
            // A piece with two kinds is reported, and the later one in kPieces wins: { "flat": 4,
            // "gap": 2 } is read as a gap. Since has() does not mark keys, "flat" is then also
            // reported as unknown by finish().
            if (e.has(k.key)) {
                if (kind) e.problem(std::string("a piece is one of ") + joinKeys(kinds) + ", not both " + kind->key + " and " + k.key);
                kind = &k;
            }
        }
        if (!kind) {
            if (e.valid()) e.problem("expected a piece: { \"flat\" | \"slope\" | \"ramp\" | \"hill\" | \"curve\" | \"gap\" | \"stairs\" | \"loop\": ... }");
            // The kind keys were only tested with has(), so they are named here to appear among
            // the known keys. That helps with a misspelt kind, which ends up in this branch.
            e.finish({"flat", "slope", "ramp", "hill", "curve", "gap", "stairs", "loop"});
            return p;
        }
        p.kind = kind->kind;
        p.name = e.text("name", "");
        using K = TrackPiece::Kind;
        // The piece's own "surface" comes first; then, for ramps and loops, a surface of that name
        // if a layer defines one; then the surface of the run.
        p.surface = e.text("surface", p.kind == K::Ramp && surfaceNamed("ramp") ? "ramp"
                                      : p.kind == K::Loop && surfaceNamed("loop") ? "loop"
                                                                                   : runSurface);
        // Each case asks only for the keys its kind uses, so "angle" on a flat piece is left for
        // finish() to report.
        switch (p.kind) {
        case K::Flat: p.length = e.number("flat", 1, 0.1f, 10000); break;
        case K::Slope:
        case K::Ramp:
            p.length = e.number(kind->key, 1, 0.1f, 10000);
            // The length is measured along x and the layout multiplies it by the tangent of this
            // angle, so the limit keeps clear of 90 degrees, where the tangent has no bound.
            p.angle = e.number("angle", 0, -75, 75);
            if (!e.has("angle")) e.problem(std::string("a ") + kind->key + " needs \"angle\" (degrees, up is positive)");
            break;
        case K::Hill:
            p.length = e.number("hill", 1, 1, 10000);
            p.height = e.number("height", 0, -1000, 1000);
            if (!e.has("height")) e.problem("a hill needs \"height\" (its top above its ends; below, for a dip)");
            break;
        case K::Curve:
            p.length = e.number("curve", 1, 0.5f, 10000);
            p.angle = e.number("angle", 0, -85, 85);
            if (!e.has("angle")) e.problem("a curve needs \"angle\": the heading it bends to (degrees)");
            break;
        case K::Gap:
            p.length = e.number("gap", 1, 0.5f, 1000);
            // Positive is downwards: a drop of 2 puts the far edge 2 below the near one.
            p.drop = e.number("drop", 0, -1000, 1000);
            p.fallOut = e.flag("fallOut", true);
            break;
        case K::Stairs:
            p.steps = e.whole("stairs", 1, 1, 200);
            p.tread = e.number("tread", 1.5f, 0.2f, 100);
            p.rise = e.number("rise", 0.3f, -20, 20);
            break;
        case K::Loop: p.length = e.number("loop", 6, 2, 50); break;
        }
        e.finish();
        return p;
    }

    bool surfaceNamed(const std::string& name) const {
        // Looks at the raw JSON of the layers, so the answer does not depend on whether surfaces
        // have been read into the TrackDesc yet.
        for (const DataFile* f : layers_)
            if (f->root().contains("surfaces") && f->root().at("surfaces").is_object() &&
                f->root().at("surfaces").contains(name))
                return true;
        return false;
    }

    void seesaw(const DataFile& f, const JsonPointer& at, TrackDesc& t) {
        Entry e(f, at, problems_, "a seesaw");
        TrackSeesaw s;
        s.spot = e.spot();
        if (auto a = e.at(true)) s.at = *a;
        s.length = e.number("length", s.length, 1, 100);
        s.tilt = e.number("tilt", s.tilt, 1, 45);
        s.mass = e.number("mass", s.mass, 0.1f, 100000);
        s.name = e.text("name", "");
        s.surface = e.text("surface", "deck");
        e.finish();
        t.seesaws.push_back(s);
    }

    void platform(const DataFile& f, const JsonPointer& at, TrackDesc& t) {
        Entry e(f, at, problems_, "a moving platform");
        TrackPlatform p;
        p.spot = e.spot();
        // Uses pair() and not at(): a platform must state its height, as it cannot fall back on
        // the ground below it.
        if (auto a = e.pair("at")) p.at = *a;
        else if (e.valid() && !e.has("at")) e.problem("expected \"at\": [x, y], the middle of the deck's top where it starts");
        if (auto m = e.pair("move")) p.move = *m;
        else if (e.valid() && !e.has("move")) e.problem("expected \"move\": [dx, dy], the way it goes and comes back");
        p.length = e.number("length", p.length, 0.5f, 200);
        p.period = e.number("period", p.period, 0.2f, 600);
        p.phase = e.number("phase", p.phase, 0, 1);
        p.name = e.text("name", "");
        p.surface = e.text("surface", "deck");
        e.finish();
        t.platforms.push_back(p);
    }

    void placement(const DataFile& f, const JsonPointer& at, const std::string& kit, const std::string& key,
                   std::vector<TrackPlacement>& out) {
        // Shared by zones and props. "over" and "size" are asked for only on zones, so on a prop
        // they are reported as unknown.
        Entry e(f, at, problems_, "a placed " + key);
        TrackPlacement p;
        p.kit = kit;
        p.spot = e.spot();
        p.name = e.text(key, "");
        if (e.valid() && p.name.empty()) e.problem("expected \"" + key + "\": the name of the " + key + " to place");
        const bool zone = key == "zone";
        if (zone) {
            p.over = e.text("over", "");
            if (auto s = e.pair("size")) {
                if (s->x < 0 || s->y < 0) e.problem("size", "'size': expected [width, height], neither below 0 (0 keeps it)");
                else p.size = *s;
            }
        }
        // Comes after "over" has been read: a zone that names what it lies over may leave out
        // "at", while anything else must have it.
        if (auto a = e.at(p.over.empty())) p.at = *a;
        // Only the names of the keys are stored; their values stay in the JSON, where p.spot
        // leads.
        for (const auto& k : kObjectKeys)
            if (e.has(k)) p.overrides.push_back(k);
        if (e.has("position")) e.problem("position", "'position': a placed " + key + " goes where \"at\" says");
        // "position" has its own message above, so it is passed as known to keep finish() from
        // reporting it a second time.
        std::vector<std::string> also(kObjectKeys);
        also.push_back("position");
        e.finish(also);
        out.push_back(p);
    }

    void backdrop(const DataFile& f, const JsonPointer& at, TrackDesc& t) {
        Entry e(f, at, problems_, "a backdrop");
        TrackBackdrop b;
        b.spot = e.spot();
        b.z = e.number("z", b.z, 0, 10000);
        b.height = e.number("height", b.height, 0.1f, 10000);
        b.base = e.number("base", b.base, -10000, 10000);
        b.step = e.number("step", b.step, 0.5f, 1000);
        b.seed = e.whole("seed", b.seed, 0, 1000000);
        if (auto c = e.colour("color")) b.color = *c;
        e.finish();
        t.backdrops.push_back(b);
    }

    void readNeeds(const DataFile& f, TrackDesc& t) {
        const Json& all = f.root().at("needs");
        t.needsSpot = {&f, JsonPointer("/needs")};
        if (!all.is_object()) return problems_.add(f.at(JsonPointer("/needs")) + "expected { \"Tag\": how many at least, ... }");
        for (auto it = all.begin(); it != all.end(); ++it) {
            // A bad count is reported and left out, while the other tags are still kept.
            if (!it->is_number_integer() || it->get<int>() < 1 || it->get<int>() > 1000)
                problems_.add(f.at(JsonPointer("/needs") / it.key()) + "'" + it.key() +
                              "': expected a whole number from 1 to 1000, found " + it->dump());
            else t.needs[it.key()] = it->get<int>();
        }
    }

    // Names of pieces, seesaws and platforms are unique, so that "over" knows what it means.
    void checkNames(const TrackDesc& t) {
        // Holds pointers to spots inside t, which does not change during the call. The first
        // holder of a name stays, so three pieces with one name give two problems, both pointing
        // at the first. "First" follows the loops below, not the order in the file: pieces, then
        // seesaws, then platforms.
        std::map<std::string, const TrackSpot*> seen;
        auto note = [&](const std::string& name, const TrackSpot& spot) {
            if (name.empty()) return;
            if (auto it = seen.find(name); it != seen.end())
                problems_.add(spot.where() + "the name '" + name + "' is taken (" + it->second->where() + "went first)");
            else seen[name] = &spot;
        };
        for (const TrackRun& r : t.runs)
            for (const TrackPiece& p : r.pieces) note(p.name, p.spot);
        for (const TrackSeesaw& s : t.seesaws) note(s.name, s.spot);
        for (const TrackPlatform& p : t.platforms) note(p.name, p.spot);
    }

    Problems& problems_;
    // Owned by the caller, since the spots in the TrackDesc refer to these files after the Reader
    // is gone.
    std::vector<std::unique_ptr<DataFile>>& files_;
    std::vector<const DataFile*> layers_;  // the track file first, then what it includes, in order
};

}  // namespace

// `file` must satisfy isTrack. Both it and `files` must outlive the returned TrackDesc, whose
// spots point into them.
TrackDesc readTrack(const DataFile& file, Problems& problems, std::vector<std::unique_ptr<DataFile>>& files,
                    const std::string& contentRoot) {
    Reader reader(file, problems, files, contentRoot);
    return reader.read();
}

}  // namespace engine::content
