// Turning a track into the object description a scene builds: the ground's looks and colliders,
// loops with their collider switches, seesaws, moving platforms, the placed templates of the kits
// (with the fall-out zones the track places itself) and the scenery.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/trigonometric.hpp>

#include "engine/content/Track.h"
#include "engine/core/ContentPath.h"

namespace engine::content {

namespace {

namespace fs = std::filesystem;
constexpr float kPi = 3.14159265358979f;

Json vec(float x, float y, float z) { return Json::array({x, y, z}); }
// The %g format keeps six significant digits and drops trailing zeros, so 12.50 reads "12.5". It
// serves the problem messages only; numbers that go into the description stay floats.
std::string num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}
Json colour(const glm::vec4& c) { return Json::array({c.r, c.g, c.b, c.a}); }

// An object description being made, with where in the track files each part came from.
struct Node {
    // Holds everything but the children, which stay in their own list until emit() writes them
    // under "children".
    Json json = Json::object();
    DataFile::Source source;
    // Paths are relative to this node and have no leading slash, such as "components/0/type";
    // emit() puts the node's own pointer and a slash in front.
    std::vector<std::pair<std::string, DataFile::Source>> keySources;  // keys copied from a track file
    std::vector<Node> children;

    // The returned reference points into the vector, so the next child() on the same parent may
    // move the node and leave the reference dangling. Finish filling a child before adding its
    // sibling, as build() does with Ground, Zones, Props and Scenery.
    Node& child(Node n) {
        children.push_back(std::move(n));
        return children.back();
    }
};

Node node(const std::string& name, const TrackSpot& spot) {
    Node n;
    n.json["name"] = name;
    n.source = spot.source();
    return n;
}

// Turns the tree into one JSON value and notes the source of each node under its JSON pointer. The
// root has the pointer "", its first child "/children/0", and that child's second child
// "/children/0/children/1". The JSON is moved out of the nodes, so a tree can be emitted once.
Json emit(Node& n, const std::string& pointer, std::map<std::string, DataFile::Source>& sources) {
    sources[pointer] = n.source;
    // Copied keys get an entry of their own, so a problem in one of them leads to its own line and
    // not just to the object's.
    for (auto& [key, source] : n.keySources) sources[pointer + "/" + key] = source;
    if (!n.children.empty()) {
        Json list = Json::array();
        for (std::size_t i = 0; i < n.children.size(); ++i)
            list.push_back(emit(n.children[i], pointer + "/children/" + std::to_string(i), sources));
        n.json["children"] = std::move(list);
    }
    return std::move(n.json);
}

// What the builder needs to know of a kit's template: the size of the trigger volume at its root
// (to fit it) and the tags it carries.
struct TemplateInfo {
    // Empty when the template's root has no trigger BoxCollider with a size of three numbers;
    // put() then refuses to fit it.
    std::optional<glm::vec3> volume;
    std::string rootTag;            // empty: untagged
    std::vector<std::string> tags;  // of the objects under the root
};

// Goes depth first and takes the object's own tag as well as those below it. kitTemplate()
// therefore calls it on the root's children, not on the root, whose tag is kept apart because a
// placement may override it.
void collectTags(const Json& object, std::vector<std::string>& tags) {
    if (!object.is_object()) return;
    if (auto t = object.find("tag"); t != object.end() && t->is_string()) tags.push_back(t->get<std::string>());
    if (auto c = object.find("children"); c != object.end() && c->is_array())
        for (const Json& child : *c) collectTags(child, tags);
}

// Builds the Node tree from a track that is already read and laid out. Mistakes are added to the
// problem list and the part concerned is skipped or given a fallback, so that one run can report
// several. It is meant for a single build(), since the placed tags pile up in a member.
class Builder {
public:
    // The description, the layout and the problem list are held by reference and must outlive the
    // builder. Kit folders are taken relative to the folder of the track file, kept in dir_.
    Builder(const TrackDesc& t, const TrackLayout& l, const DataFile& file, Problems& problems, std::string contentRoot)
        : t_(t), l_(l), dir_(fs::path(file.path()).parent_path()), root_(std::move(contentRoot)), problems_(problems) {}

    Node build() {
        Node root = node(t_.name, t_.spot);
        if (t_.components) copyComponents(root, *t_.components);
        start(root);
        // This reference into the root's children is good only until the next root.child(), so all
        // the ground is made before Zones is added. For the same reason start() adds its marker
        // first.
        Node& ground = root.child(node("Ground", t_.spot));
        for (std::size_t i = 0; i < l_.strips.size(); ++i) strip(ground, l_.strips[i], i);
        edges(ground);
        for (std::size_t i = 0; i < l_.loops.size(); ++i) loop(ground, l_.loops[i], i);
        for (std::size_t i = 0; i < t_.seesaws.size(); ++i) seesaw(ground, t_.seesaws[i], i);
        for (std::size_t i = 0; i < t_.platforms.size(); ++i) platform(ground, t_.platforms[i], i);
        Node& zones = root.child(node("Zones", t_.spot));
        for (const TrackPlacement& p : t_.zones) place(zones, p);
        // Goes through put() like the placed zones, so the tags of these zones count towards the
        // track's needs too.
        fallOuts(zones);
        Node& props = root.child(node("Props", t_.spot));
        for (const TrackPlacement& p : t_.props) place(props, p);
        Node& scenery = root.child(node("Scenery", t_.spot));
        for (std::size_t i = 0; i < t_.backdrops.size(); ++i) backdrop(scenery, t_.backdrops[i], i);
        // Has to come last: put() gathers the tags it counts while the zones and props are placed.
        checkNeeds();
        return root;
    }

private:
    // Null means the surface is unknown and the caller leaves its piece out.
    const TrackSurface* surface(const std::string& name, const TrackSpot& spot) {
        if (auto it = t_.surfaces.find(name); it != t_.surfaces.end()) return &it->second;
        std::string known;
        for (const auto& [n, s] : t_.surfaces) known += (known.empty() ? "" : ", ") + n;
        // The set is keyed by place and name together, so a wrong name asked for again from the
        // same place is reported once, while the same name used elsewhere gets a report there.
        if (reported_.insert(spot.where() + name).second)
            problems_.add(spot.where() + "no surface '" + name + "' (the track's surfaces: " +
                          (known.empty() ? "none" : known) + ")");
        return nullptr;
    }

    // The track's own components go on its root as written; every value keeps its line, so that
    // a problem with a field names the line of that field.
    void copyComponents(Node& root, const TrackSpot& spot) {
        const Json& list = spot.file->root().at(spot.at);
        root.json["components"] = list;
        keepLines(root, *spot.file, spot.at, list, JsonPointer("/components"));
    }
    // Walks two pointers in step: `at` through the track file and `key` through the made object.
    // Containers are recorded as well as the values in them. The substr(1) cuts the leading slash
    // that emit() adds again; `key` is never empty here, because it begins as "/components".
    static void keepLines(Node& root, const DataFile& file, const JsonPointer& at, const Json& j, const JsonPointer& key) {
        root.keySources.push_back({key.to_string().substr(1), TrackSpot{&file, at}.source()});
        if (j.is_object())
            for (auto it = j.begin(); it != j.end(); ++it) keepLines(root, file, at / it.key(), *it, key / it.key());
        else if (j.is_array())
            for (std::size_t i = 0; i < j.size(); ++i) keepLines(root, file, at / i, j[i], key / i);
    }

    void start(Node& root) {
        if (!t_.start) return problems_.add(t_.spot.where() + "a track needs \"start\": x (on the ground there) or [x, y]");
        std::optional<float> y = t_.start->y;
        // A height given in the track wins; only without one is the ground looked up. Where there
        // is neither, no marker is made.
        if (!y) y = l_.groundAt(t_.start->x);
        if (!y) return problems_.add(t_.startSpot.where() + "no ground under the start at x = " + num(t_.start->x));
        Node marker = node("Start", t_.startSpot);
        marker.json["position"] = vec(t_.start->x, *y, t_.start->z);
        root.child(std::move(marker));
    }

    // The look of a stretch of ground along `path` (which may turn any way), and its stripe.
    void look(Node& n, const std::vector<glm::vec2>& path, const TrackSurface& s, const TrackSpot& spot) {
        // The look may reach further back than the colliders, which keep to `depth`. With z 0,
        // depth 4 and back 10, near is -2 and far is 10, so the band is 12 deep and centred at z
        // 4. A `back` of less than 2 would change nothing, as far is never less than z plus half
        // the depth.
        const float near = s.z - s.depth / 2, far = std::max(s.back, s.z + s.depth / 2);
        Json profile = Json::array();
        for (const glm::vec2& p : path) {
            profile.push_back(p.x);
            profile.push_back(p.y);
        }
        Node body = node("Look", spot);
        body.json["position"] = vec(0, 0, (near + far) / 2);
        body.json["components"] = Json::array({{{"type", "MeshRenderer"}, {"shape", "band"}, {"profile", profile},
                                                {"size", vec(1, s.below, far - near)}, {"color", colour(s.color)},
                                                {"glossiness", s.glossiness}, {"isStatic", true}}});
        n.child(std::move(body));
        if (!s.stripe) return;
        std::vector<glm::vec2> lifted;
        // Each point moves 0.02 along the normal, so that the stripe does not lie in the same
        // plane as the ground. The direction is taken from the neighbours on both sides, or from
        // the one there is at an end. The path needs two points or more, and those neighbours must
        // differ, or there is no direction to normalise.
        for (std::size_t i = 0; i < path.size(); ++i) {
            const glm::vec2 a = path[i == 0 ? 0 : i - 1], b = path[i + 1 < path.size() ? i + 1 : i];
            const glm::vec2 d = glm::normalize(b - a);
            lifted.push_back(path[i] + 0.02f * glm::vec2(-d.y, d.x));
        }
        Json line = Json::array();
        for (const glm::vec2& p : lifted) {
            line.push_back(p.x);
            line.push_back(p.y);
        }
        Node stripe = node("Stripe", spot);
        stripe.json["position"] = vec(0, 0, s.stripeZ);
        stripe.json["components"] = Json::array({{{"type", "MeshRenderer"}, {"shape", "band"}, {"profile", line},
                                                  {"size", vec(1, 0.05f, s.stripeWidth)}, {"color", colour(*s.stripe)},
                                                  {"glossiness", 0.2f}, {"castShadows", false}, {"isStatic", true}}});
        n.child(std::move(stripe));
    }

    // Static boxes under the riding surface along `path`, one per straight stretch, each facing up
    // on the left of the direction of travel.
    void colliders(Node& n, const std::vector<glm::vec2>& path, const TrackSurface& s, const TrackSpot& spot,
                   bool enabled = true) {
        std::size_t from = 0;
        int count = 0;
        for (std::size_t i = 1; i < path.size(); ++i) {
            const bool last = i + 1 == path.size();
            if (!last) {
                const glm::vec2 d0 = glm::normalize(path[i] - path[from]), d1 = glm::normalize(path[i + 1] - path[i]);
                // The comparison is with the chord from the start of the stretch, not with the
                // last segment, so slow bends add up. Take equal segments that each turn 0.3
                // degrees: the differences are 0.3, then 0.45, then 0.6, so the box is closed
                // after the third segment.
                if (glm::dot(d0, d1) > std::cos(glm::radians(0.5f))) continue;  // still straight
            }
            const glm::vec2 a = path[from], b = path[i];
            // `up` is the direction turned a quarter to the left: travel along +x gives +y, travel
            // along -x gives -y. On a loop, which runs anticlockwise, it points to the centre, so
            // the boxes lie outside the ring.
            const glm::vec2 d = glm::normalize(b - a), up(-d.y, d.x);
            // Sunk by half the thickness, so that the face of the box, not its middle, lies on the
            // path.
            const glm::vec2 c = (a + b) / 2.0f - up * (s.thickness / 2);
            Node box = node("Box" + std::to_string(++count), spot);
            box.json["tag"] = s.tag;
            box.json["position"] = vec(c.x, c.y, s.z);
            box.json["rotation"] = vec(0, 0, glm::degrees(std::atan2(d.y, d.x)));
            Json collider = {{"type", "BoxCollider"}, {"size", vec(glm::length(b - a), s.thickness, s.depth)},
                             {"friction", s.friction}};
            // Written only when off; an enabled collider has no such key.
            if (!enabled) collider["enabled"] = false;
            box.json["components"] = Json::array({collider});
            n.child(std::move(box));
            // The next stretch starts where this one ended, so consecutive boxes share a path
            // point.
            from = i;
        }
    }

    // Makes one node for each run of sections that can share a look. A section whose surface is
    // unknown is left out, and the others are still built.
    void strip(Node& ground, const TrackStrip& strip, std::size_t index) {
        for (std::size_t k = 0; k < strip.sections.size(); ++k) {
            const TrackSection& sec = strip.sections[k];
            const TrackSurface* s = surface(sec.surface, sec.piece->spot);
            if (!s) continue;
            // Sections of one surface that follow each other are one look.
            std::size_t last = k;
            // A named piece is never merged, on either side, so that it keeps a node under its own
            // name.
            while (last + 1 < strip.sections.size() && strip.sections[last + 1].surface == sec.surface &&
                   strip.sections[last + 1].piece->name.empty() && sec.piece->name.empty())
                ++last;
            // Section bounds are indices into the strip's points and `last` is inclusive, hence
            // the +1 for the end iterator.
            const std::vector<glm::vec2> path(strip.points.begin() + static_cast<long>(sec.first),
                                              strip.points.begin() + static_cast<long>(strip.sections[last].last) + 1);
            // The number is that of the first section in the run, so numbers can skip: with
            // sections grass, grass, mud in the first strip the names are Run1-1 and Run1-3.
            const std::string name = !sec.piece->name.empty() ? sec.piece->name
                                                              : "Run" + std::to_string(index + 1) + "-" + std::to_string(k + 1);
            Node n = node(name, sec.piece->spot);
            look(n, path, *s, sec.piece->spot);
            colliders(n, path, *s, sec.piece->spot);
            ground.child(std::move(n));
            // The loop's ++k then goes on behind the merged sections.
            k = last;
        }
    }

    // A mark across the rim at each side of a gap, where the surface has one.
    void edges(Node& ground) {
        // Gaps do not say which strips they lie between, so each strip end is compared with the
        // rims: a last point with the near rim (the lip), a first point with the far rim (the
        // landing).
        for (const TrackGap& g : l_.gaps)
            for (const TrackStrip& strip : l_.strips)
                for (const bool lip : {true, false}) {
                    const glm::vec2 end = lip ? strip.points.back() : strip.points.front();
                    const glm::vec2 rim = lip ? glm::vec2(g.x0, g.y0) : glm::vec2(g.x1, g.y1);
                    // A tolerance rather than equality, since these are computed floats.
                    if (glm::length(end - rim) > 1e-3f || strip.sections.empty()) continue;
                    const TrackSection& sec = lip ? strip.sections.back() : strip.sections.front();
                    // Looked up directly and not with surface(), because strip() has already
                    // reported an unknown name.
                    const auto it = t_.surfaces.find(sec.surface);
                    if (it == t_.surfaces.end() || !it->second.edge) continue;
                    const TrackSurface& s = it->second;
                    const glm::vec2 next = lip ? strip.points[strip.points.size() - 2] : strip.points[1];
                    const glm::vec2 d = glm::normalize(lip ? end - next : next - end), up(-d.y, d.x);
                    // The mark is 0.8 long, so moving its middle 0.4 away from the gap makes it
                    // end right at the rim: back along the travel at a lip, forward at a landing.
                    // It is 0.03 thick, and raising it by half of that rests its underside on the
                    // ground.
                    const glm::vec2 c = end - d * (lip ? 0.4f : -0.4f) + up * 0.015f;
                    Node mark = node(lip ? "Lip" : "Landing", g.piece->spot);
                    mark.json["position"] = vec(c.x, c.y, s.z);
                    mark.json["rotation"] = vec(0, 0, glm::degrees(std::atan2(d.y, d.x)));
                    mark.json["components"] = Json::array({{{"type", "MeshRenderer"}, {"shape", "box"},
                                                            {"size", vec(0.8f, 0.03f, s.depth)},
                                                            {"color", colour(*s.edge)}, {"isStatic", true}}});
                    ground.child(std::move(mark));
                }
    }

    // Angles are in degrees, anticlockwise from +x, with both ends included. Steps are about 5
    // degrees: -90 to 270 gives 72 steps and 73 points. A very short arc still gets two steps.
    std::vector<glm::vec2> arc(const glm::vec2& centre, float radius, float from, float to) {
        std::vector<glm::vec2> out;
        const int n = std::max(2, static_cast<int>(std::abs(to - from) / 5));
        for (int i = 0; i <= n; ++i) {
            const float a = glm::radians(from + (to - from) * static_cast<float>(i) / n);
            out.push_back(centre + radius * glm::vec2(std::cos(a), std::sin(a)));
        }
        return out;
    }

    // A loop: the way up is solid as the rider comes in and the way down (which crosses the way
    // in) passable; at the top the two swap.
    void loop(Node& ground, const TrackLoop& loop, std::size_t index) {
        const TrackSurface* s = surface(loop.surface, loop.piece->spot);
        if (!s) return;
        const TrackSpot& spot = loop.piece->spot;
        Node n = node(loop.piece->name.empty() ? "Loop" + std::to_string(index + 1) : loop.piece->name, spot);
        std::vector<glm::vec2> ring = arc(loop.centre, loop.radius, -90, 270);
        // The sine and cosine of -90 and 270 degrees can differ by rounding, which would leave a
        // hairline seam at the foot.
        ring.back() = ring.front();  // closed
        look(n, ring, *s, spot);
        Node climb = node("Climb", spot), descent = node("Descent", spot);
        // The two arcs overlap from 80 to 100 degrees, so there is ground on both sides of the top
        // whichever of them is on. Each has 38 steps of 5 degrees, well over the limit for
        // "straight" in colliders(), and so becomes 38 boxes.
        colliders(climb, arc(loop.centre, loop.radius, -90, 100), *s, spot);
        colliders(descent, arc(loop.centre, loop.radius, 80, 270), *s, spot, false);
        n.child(std::move(climb));
        n.child(std::move(descent));
        const float foot = loop.centre.y - loop.radius;
        // `at` is the middle of the trigger's underside, because the box is centred half its
        // height above it. The paths in `on` and `off` start from the switch itself, so they must
        // match the names of its siblings Climb and Descent.
        auto sw = [&](const std::string& name, glm::vec2 at, float height, const char* on, const char* off) {
            Node w = node(name, spot);
            w.json["tag"] = t_.triggerTag;
            w.json["position"] = vec(at.x, at.y, s->z);
            w.json["components"] = Json::array(
                {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", vec(1, height, s->depth)}, {"center", vec(0, height / 2, 0)}},
                 {{"type", "ColliderSwitch"}, {"enable", Json::array({on})}, {"disable", Json::array({off})}}});
            n.child(std::move(w));
        };
        // The foot switch stands 2 before the ring and sets the loop up again for the next way in.
        // For a centre of (50, 10) and radius 8 it is at x 40, from y 2 to 6, and the top switch
        // at x 50, from y 15 up to the top at 18.
        sw("FootSwitch", {loop.centre.x - loop.radius - 2, foot}, 4, "../Climb", "../Descent");
        sw("TopSwitch", {loop.centre.x, loop.centre.y + loop.radius - 3}, 3, "../Descent", "../Climb");
        ground.child(std::move(n));
    }

    // After reporting missing ground it still returns a height, 0, so that building goes on and
    // later problems are found too.
    float groundOr(const TrackAt& at, const TrackSpot& spot) {
        if (at.y) return *at.y;
        if (auto y = l_.groundAt(at.x)) return *y;
        problems_.add(spot.where() + "no ground at x = " + num(at.x) + " to stand on: give \"at\": [x, y]");
        return 0;
    }

    // A plank on a hinge at its middle, tipping either way by `tilt`; its pivot stands so high that
    // a tipped end rests on the ground.
    void seesaw(Node& ground, const TrackSeesaw& w, std::size_t index) {
        const TrackSurface* s = surface(w.surface, w.spot);
        if (!s) return;
        const float y = groundOr(w.at, w.spot);
        // Half the plank's length times the sine of the tilt is how far an end drops; half the
        // deck's thickness is added because the pivot is at mid-plank. A length of 6 and a tilt of
        // 10 degrees give 0.521 + 0.075, about 0.596.
        const float deck = 0.15f, pivot = w.length / 2 * std::sin(glm::radians(w.tilt)) + deck / 2;
        Node n = node(w.name.empty() ? "Seesaw" + std::to_string(index + 1) : w.name, w.spot);
        n.json["position"] = vec(w.at.x, y, w.at.z + s->z);
        Node stand = node("Stand", w.spot);
        stand.json["position"] = vec(0, pivot / 2, 0);
        stand.json["components"] = Json::array({{{"type", "MeshRenderer"}, {"shape", "box"}, {"size", vec(0.6f, pivot, s->depth * 0.6f)},
                                                 {"color", colour(s->color * glm::vec4(0.7f, 0.7f, 0.7f, 1))}, {"isStatic", true}}});
        n.child(std::move(stand));
        Node plank = node("Deck", w.spot);
        plank.json["tag"] = s->tag;
        plank.json["position"] = vec(0, pivot, 0);
        // The hinge limits below count from this starting pose, which is why they run from -2 *
        // tilt to 0 and not from -tilt to tilt. With a tilt of 10 the plank starts at 10 and can
        // turn to -10. Change the two together.
        plank.json["rotation"] = vec(0, 0, w.tilt);  // the near end down, where the rider comes on
        plank.json["components"] = Json::array(
            {{{"type", "RigidBody"}, {"mass", w.mass}, {"constraints", 56}, {"angularDrag", 0.5f}},
             {{"type", "HingeJoint"}, {"axis", vec(0, 0, 1)}, {"useLimits", true}, {"minAngle", -2 * w.tilt}, {"maxAngle", 0}},
             {{"type", "BoxCollider"}, {"size", vec(w.length, deck, s->depth)}, {"friction", s->friction}},
             {{"type", "MeshRenderer"}, {"shape", "box"}, {"size", vec(w.length, deck, s->depth)}, {"color", colour(s->color)},
              {"glossiness", s->glossiness}}});
        n.child(std::move(plank));
        ground.child(std::move(n));
    }

    void platform(Node& ground, const TrackPlatform& p, std::size_t index) {
        const TrackSurface* s = surface(p.surface, p.spot);
        if (!s) return;
        const float deck = 0.5f;
        Node n = node(p.name.empty() ? "Platform" + std::to_string(index + 1) : p.name, p.spot);
        n.json["tag"] = s->tag;
        // The track gives the height of the riding surface, so the box's middle goes half a deck
        // lower: a y of 3 puts it at 2.75, with its top at 3.
        n.json["position"] = vec(p.at.x, p.at.y - deck / 2, s->z);
        n.json["components"] = Json::array(
            {{{"type", "RigidBody"}, {"mass", 5000}, {"useGravity", false}, {"constraints", 120}},
             {{"type", "Mover"}, {"offset", vec(p.move.x, p.move.y, 0)}, {"period", p.period}, {"phase", p.phase}},
             {{"type", "BoxCollider"}, {"size", vec(p.length, deck, s->depth)}, {"friction", s->friction}},
             {{"type", "MeshRenderer"}, {"shape", "box"}, {"size", vec(p.length, deck, s->depth)}, {"color", colour(s->color)},
              {"glossiness", s->glossiness}}});
        ground.child(std::move(n));
    }

    // The kit's template of `name`, or null with a problem at `spot`.
    const TemplateInfo* kitTemplate(const std::string& kit, const std::string& name, const TrackSpot& spot, std::string& include) {
        const auto k = t_.kits.find(kit);
        if (k == t_.kits.end()) {
            problems_.add(spot.where() + "the track has no kit of " + kit + ": give it \"kit\": { \"" + kit + "\": folder }");
            return nullptr;
        }
        // Kept relative to the track's folder, with forward slashes on every platform, as it is
        // written into the description. A folder "../kits/zones" and the name "finish" give
        // "../kits/zones/finish.json".
        include = (fs::path(k->second) / (name + ".json")).generic_string();
        // The kit and its templates are the game's own: nothing outside its content folder is looked at.
        if (!insideContent(root_, dir_.string(), k->second) || !insideContent(root_, dir_.string(), include)) {
            problems_.add(spot.where() + "'" + name + "' of the " + kit + " kit (" + include +
                          ") lies outside the content folder; name a template in the kit's folder");
            return nullptr;
        }
        // No path is looked up on disk before both checks above have passed. The folder is checked
        // as well as the file because a missing template makes the code below list that folder.
        const fs::path file = dir_ / include;
        if (auto it = templates_.find(file.string()); it != templates_.end()) return &it->second;
        // With an error code these calls do not throw on a missing folder: the iterator starts at
        // its end and the message says "none".
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) {
            std::vector<std::string> names;
            for (const auto& e : fs::directory_iterator(dir_ / k->second, ec))
                if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
            // Directory order is unspecified; sorting keeps the message the same from run to run.
            std::sort(names.begin(), names.end());
            std::string known;
            for (const auto& n : names) known += (known.empty() ? "" : ", ") + n;
            problems_.add(spot.where() + "no " + kit + " '" + name + "' in the kit (" + (dir_ / k->second).lexically_normal().string() +
                          " has " + (known.empty() ? "none" : known) + ")");
            return nullptr;
        }
        // If the file cannot be read this stays empty but is cached all the same, and the
        // placement still goes into the description.
        TemplateInfo info;
        try {
            const DataFile f = DataFile::load(file.string());
            if (f.root().is_object()) {
                info.rootTag = f.root().value("tag", "");
                if (auto c = f.root().find("children"); c != f.root().end() && c->is_array())
                    for (const Json& child : *c) collectTags(child, info.tags);
            }
            if (f.root().is_object() && f.root().contains("components") && f.root()["components"].is_array())
                for (const Json& c : f.root()["components"])
                    if (c.value("type", "") == "BoxCollider" && c.value("isTrigger", false) && c.contains("size") &&
                        c["size"].is_array() && c["size"].size() == 3) {
                        // The first trigger box that qualifies counts; later ones are not looked
                        // at.
                        info.volume = glm::vec3(c["size"][0].get<float>(), c["size"][1].get<float>(), c["size"][2].get<float>());
                        break;
                    }
        } catch (const DataError&) {
            // The scene's own loading of the include reports what is wrong with the file.
        }
        return &(templates_[file.string()] = info);
    }

    // A template of a kit, placed. `fit` sets the trigger volume's width and height.
    void put(Node& parent, const std::string& kit, const std::string& name, glm::vec3 at, std::optional<glm::vec2> fit,
             const TrackSpot& spot, const Json* entry, const std::vector<std::string>& overrides) {
        std::string include;
        const TemplateInfo* info = kitTemplate(kit, name, spot, include);
        if (!info) return;
        Node n;
        n.source = spot.source();
        n.json["include"] = include;
        n.json["position"] = vec(at.x, at.y, at.z);
        std::string rootTag = info->rootTag;
        for (const auto& key : overrides) {
            n.json[key] = entry->at(key);
            n.keySources.push_back({key, TrackSpot{spot.file, spot.at / key}.source()});
            // An overridden tag replaces the template's in the count for the track's needs, as it
            // does on the placed object.
            if (key == "tag" && entry->at(key).is_string()) rootTag = entry->at(key).get<std::string>();
        }
        if (!rootTag.empty()) placedTags_.push_back(rootTag);
        placedTags_.insert(placedTags_.end(), info->tags.begin(), info->tags.end());
        if (fit) {
            if (!info->volume) {
                problems_.add(spot.where() + "cannot fit " + kit + " '" + name +
                              "' to a size: its template has no trigger BoxCollider with a size at its root");
            } else if (std::find(overrides.begin(), overrides.end(), "scale") != overrides.end()) {
                problems_.add(spot.where() + "give \"size\" or \"scale\", not both");
            } else {
                const glm::vec3& v = *info->volume;
                // A fit of 0 in a direction keeps the template's own size there, and the depth is
                // never scaled. Fitting (12, 0) to a volume of (4, 6, 8) gives the scale (3, 1,
                // 1).
                n.json["scale"] = vec(fit->x > 0 ? fit->x / v.x : 1, fit->y > 0 ? fit->y / v.y : 1, 1);
            }
        }
        parent.child(std::move(n));
    }

    void place(Node& parent, const TrackPlacement& p) {
        if (p.name.empty()) return;
        glm::vec3 at(p.at.x, 0, p.at.z);
        std::optional<glm::vec2> fit = p.size;
        // With "over" the piece decides the x and the width, and the placement's own x and size.x
        // are ignored. A span from 40 to 52 without a size gives x 46 and a fit of (12, 0), which
        // leaves the height alone.
        if (!p.over.empty()) {
            const auto it = l_.pieces.find(p.over);
            if (it == l_.pieces.end()) {
                problems_.add(p.spot.where() + "'over': no piece named '" + p.over + "'");
                return;
            }
            const TrackSpan& span = it->second;
            at.x = (span.x0 + span.x1) / 2;
            fit = glm::vec2(span.x1 - span.x0, p.size ? p.size->y : 0);
            const auto ground = l_.groundAt(at.x);
            // Over a gap there may be no ground at the middle; the low point of the span then
            // stands in, without a problem being reported.
            at.y = p.at.y ? *p.at.y : ground ? *ground : span.low;
        } else {
            at.y = groundOr(p.at, p.spot);
        }
        put(parent, p.kit, p.name, at, fit, p.spot, &p.spot.file->root().at(p.spot.at), p.overrides);
    }

    // The lowest top of the ground between x0 and x1, looked at every quarter unit; `low` if lower.
    float lowestGround(float x0, float x1, float low) const {
        for (float x = x0; x <= x1; x += 0.25f)
            if (const auto y = l_.groundAt(x)) low = std::min(low, *y);
        return low;
    }

    // A fall-out zone under every gap that asks for one, and one under the whole course.
    void fallOuts(Node& zones) {
        for (const TrackGap& g : l_.gaps) {
            if (!g.piece->fallOut) {
                // A gap that opts out must be caught by a zone the track places itself, and the
                // gap's name is the only link between the two.
                const bool placed = !g.piece->name.empty() && std::any_of(t_.zones.begin(), t_.zones.end(), [&](const TrackPlacement& z) {
                    return z.over == g.piece->name;
                });
                if (!placed)
                    problems_.add(g.piece->spot.where() + "a gap with \"fallOut\": false needs a name and a zone placed \"over\" it");
                continue;
            }
            if (!t_.gapFallOut) {
                problems_.add(g.piece->spot.where() + "nothing catches a bike under this gap: give the track a \"fallOut\" rule "
                              "(the zone placed under every gap)");
                continue;
            }
            // Under the lowest ground it reaches: a landing slope that runs down past the far lip
            // must not ride into it.
            const TrackFallOutRule& r = *t_.gapFallOut;
            // The stretch searched is as wide as the zone placed next. For a gap from 40 to 52
            // with a margin of 3 it runs from 37 to 55, and the zone is 18 wide with its middle at
            // 46.
            const float low = lowestGround(g.x0 - r.margin, g.x1 + r.margin, std::min(g.y0, g.y1));
            put(zones, "zones", r.zone, {(g.x0 + g.x1) / 2, low - r.below, 0},
                glm::vec2(g.x1 - g.x0 + 2 * r.margin, 0), g.piece->spot, nullptr, {});
        }
        // Without any strip there is no course whose extent could be covered.
        if (t_.floor && !l_.strips.empty()) {
            const TrackFallOutRule& r = *t_.floor;
            put(zones, "zones", r.zone, {(l_.minX + l_.maxX) / 2, l_.minY - r.below, 0},
                glm::vec2(l_.maxX - l_.minX + 2 * r.margin, 0), r.spot, nullptr, {});
        }
    }

    // A line of hills far behind: a smooth run of heights from the seed, wider than the course,
    // reaching far below the ground (what the ground and the nearer hills hide of it is cut away).
    void backdrop(Node& scenery, const TrackBackdrop& b, std::size_t index) {
        // Unsigned arithmetic wraps by definition, so a seed gives the same hills on every
        // platform and in every build of the track.
        std::uint32_t state = static_cast<std::uint32_t>(b.seed) * 2654435761u + 12345u;
        auto next = [&] {
            state = state * 1664525u + 1013904223u;
            // Uses the upper 24 bits, which vary better than the low ones in this kind of
            // generator and fit a float exactly. The result is at least 0 and below 1.
            return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
        };
        const float x0 = l_.minX - 200, x1 = l_.maxX + 200;
        std::vector<float> knots;
        // There is a knot for every four steps, plus two: one for the fraction cut off and one so
        // that the last interval has an end. A course from 0 to 100 with step 5 spans 500, which
        // makes 25 + 2 = 27 knots.
        const int knotCount = static_cast<int>((x1 - x0) / (b.step * 4)) + 2;
        for (int i = 0; i < knotCount; ++i) knots.push_back(next());
        Json profile = Json::array();
        for (float x = x0; x <= x1; x += b.step) {
            const float u = (x - x0) / (b.step * 4);
            const int i = static_cast<int>(u);
            // A cosine ease: 0 at one knot, 0.5 halfway, 1 at the next, and flat at both, so the
            // hills have no kinks. Halfway between knots of 0.2 and 0.6 the height is 0.4; with
            // base 5 and height 30 that puts the profile at 17.
            const float f = (1 - std::cos((u - i) * kPi)) / 2;
            // The upper index is clamped, so the last interval cannot read beyond the knots.
            const float h = knots[i] * (1 - f) + knots[std::min<std::size_t>(i + 1, knots.size() - 1)] * f;
            profile.push_back(x);
            profile.push_back(b.base + b.height * h);
        }
        Node n = node("Hills" + std::to_string(index + 1), b.spot);
        n.json["position"] = vec(0, 0, b.z);
        // The height is reckoned from the highest possible crest, base + height, down to 400 below
        // the lowest ground. With base 5, height 30 and a lowest ground of -10 it is 30 + 15 + 400
        // = 445.
        n.json["components"] = Json::array({{{"type", "MeshRenderer"}, {"shape", "strip"}, {"profile", profile},
                                             {"size", vec(1, b.height + (b.base - l_.minY) + 400, 4)}, {"color", colour(b.color)},
                                             {"glossiness", 0}, {"castShadows", false}, {"isStatic", true},
                                             {"cutHidden", true}}});
        scenery.child(std::move(n));
    }

    // Said of the track file's own zones, whichever file it includes holds the rule.
    void checkNeeds() {
        const TrackSpot zones{t_.spot.file, JsonPointer("/zones")};
        const DataFile::Source rule = t_.needsSpot.source();
        for (const auto& [tag, least] : t_.needs) {
            // Counts tagged objects, not placements: a template with two tagged children adds two.
            const auto found = std::count(placedTags_.begin(), placedTags_.end(), tag);
            if (found < least)
                problems_.add(zones.where() + "the track needs at least " + std::to_string(least) + " '" + tag +
                              "' and places " + std::to_string(found) + " (the rule of " + rule.file + ":" +
                              std::to_string(rule.line) + ")");
        }
    }

    const TrackDesc& t_;
    const TrackLayout& l_;
    fs::path dir_;
    std::string root_;
    Problems& problems_;
    // Keyed by the template's joined path. Missing templates are not stored, so each placement of
    // one is reported.
    std::map<std::string, TemplateInfo> templates_;
    // Duplicates are kept on purpose, as checkNeeds() counts them.
    std::vector<std::string> placedTags_;
    std::set<std::string> reported_;
};

}  // namespace

// Reads, lays out, builds and flattens the track in that order. A result comes back even when
// problems were added, so the caller has to look at `problems` as well.
DataFile expandTrack(const DataFile& file, Problems& problems, const std::string& contentRoot) {
    // Declared before the track so that it is destroyed after it: the spots in the track point
    // into data files.
    std::vector<std::unique_ptr<DataFile>> files;
    const TrackDesc track = readTrack(file, problems, files, contentRoot);
    const TrackLayout layout = layOut(track, problems);
    Node root = Builder(track, layout, file, problems, contentRoot).build();
    std::map<std::string, DataFile::Source> sources;
    // emit() fills `sources` as it goes, so it has to finish before both are moved into the
    // result.
    Json json = emit(root, "", sources);
    // It stands where the track file does, so that its includes of the kits are taken from there.
    return DataFile::made(std::move(json), std::move(sources), file.path());
}

}  // namespace engine::content
