// The shape of a track's ground: each run's pieces laid end to end into strips of points, with the
// gaps between them and the loops that stand on them.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/content/Track.h"

namespace engine::content {

namespace {

// Turns the runs of a TrackDesc into strips of points, gaps, loops, named spans and an overall
// bounding box. layOut feeds each run to one Layer, which moves a cursor (pos_ and heading_) from
// piece to piece and adds points to strip_. A gap or the end of a run closes the strip and hands
// it to the layout. groundAt then answers height queries from the finished strips.
constexpr float kPi = 3.14159265358979f;

// One Layer serves the whole track: run() resets the cursor and the strip, but the bounding box
// keeps growing over all runs.
class Layer {
public:
    Layer(TrackLayout& out, Problems& problems) : out_(out), problems_(problems) {}

    void run(const TrackRun& r) {
        pos_ = r.from;
        heading_ = 0;
        strip_ = TrackStrip{};
        strip_.points.push_back(pos_);
        if (r.pieces.empty()) problems_.add(r.spot.where() + "a run of ground needs at least one piece in its \"course\"");
        for (const TrackPiece& p : r.pieces) piece(p);
        closeStrip();
    }

private:
    void piece(const TrackPiece& p) {
        using K = TrackPiece::Kind;
        // The last point is shared with the piece before: a flat and then a slope give sections 0
        // to 1 and 1 to 2. The strip has at least one point here, because run() and the gap case
        // both put one in.
        const std::size_t first = strip_.points.size() - 1;
        const glm::vec2 start = pos_;
        switch (p.kind) {
        case K::Flat:
            heading_ = 0;
            to(pos_ + glm::vec2(p.length, 0));
            break;
        case K::Slope:
        case K::Ramp:
            heading_ = p.angle;
            to(pos_ + glm::vec2(p.length, p.length * std::tan(glm::radians(p.angle))));
            break;
        case K::Hill: {
            // A length of 40 gives 20 segments, and 4 is raised to 8. The cosine makes the hill
            // level at both ends and brings it to its full height halfway.
            const int n = std::clamp(static_cast<int>(p.length / 2), 8, 48);  // about 2 units a segment
            const glm::vec2 o = pos_;
            for (int i = 1; i <= n; ++i) {
                const float t = static_cast<float>(i) / n;
                to(o + glm::vec2(p.length * t, p.height * (1 - std::cos(2 * kPi * t)) / 2));
            }
            heading_ = 0;
            break;
        }
        case K::Curve: {
            const float h0 = glm::radians(heading_), h1 = glm::radians(p.angle);
            const float across = std::sin(h1) - std::sin(h0);
            // Without this test the radius below would be divided by nearly zero.
            if (std::abs(across) < 1e-4f) {  // no bend: a straight stretch at the heading it has
                to(pos_ + glm::vec2(p.length, p.length * std::tan(h0)));
                break;
            }
            // Chosen so that the arc advances exactly p.length in x. From 0 to 30 degrees over 10
            // units, `across` is 0.5 and the radius 20, with the centre 20 above the start; the
            // arc climbs about 2.68 in 11 segments.
            const float radius = p.length / across;  // negative: bending down
            const glm::vec2 centre = pos_ - radius * glm::vec2(std::sin(h0), -std::cos(h0));
            const int n = std::clamp(static_cast<int>(std::abs(p.angle - heading_) / 3) + 1, 2, 60);
            for (int i = 1; i <= n; ++i) {
                const float h = h0 + (h1 - h0) * static_cast<float>(i) / n;
                to(centre + radius * glm::vec2(std::sin(h), -std::cos(h)));
            }
            heading_ = p.angle;
            break;
        }
        case K::Stairs:
            for (int i = 0; i < p.steps; ++i) {
                // The riser leans by 0.02, so x keeps increasing along the strip. Ten steps with
                // tread 1.5 and rise 0.3 cover 15.2 units and climb 3.
                to(pos_ + glm::vec2(0.02f, p.rise));
                to(pos_ + glm::vec2(p.tread, 0));
            }
            heading_ = 0;
            break;
        case K::Gap: {
            // A lone point is only a starting place, not ground.
            if (strip_.points.size() < 2)
                problems_.add(p.spot.where() + "a gap needs ground before it (a gap cannot open a run or follow another)");
            closeStrip();
            const glm::vec2 far = start + glm::vec2(p.length, -p.drop);
            out_.gaps.push_back({start.x, far.x, start.y, far.y, &p});
            note(p, {start.x, far.x, std::min(start.y, far.y), std::max(start.y, far.y)});
            pos_ = far;
            heading_ = 0;
            strip_ = TrackStrip{};
            strip_.points.push_back(pos_);
            return;
        }
        case K::Loop:
            if (std::abs(heading_) > 1e-3f)
                problems_.add(p.spot.where() + "a loop stands on level ground: put a flat piece before it");
            // A loop takes up no ground: pos_ stays, so the next piece starts at its foot.
            // p.length is the radius; with 6, the centre is 6 up and the top 12 up.
            out_.loops.push_back({pos_ + glm::vec2(0, p.length), p.length, p.surface, &p});
            note(p, {pos_.x - p.length, pos_.x + p.length, pos_.y, pos_.y + 2 * p.length});
            bounds(pos_ + glm::vec2(-p.length, 2 * p.length));
            bounds(pos_ + glm::vec2(p.length, 0));
            return;
        }
        strip_.sections.push_back({first, strip_.points.size() - 1, p.surface, &p});
        float low = start.y, high = start.y;
        // All points are scanned because a hill has its extreme in the middle, not at an end.
        for (std::size_t i = first; i < strip_.points.size(); ++i) {
            low = std::min(low, strip_.points[i].y);
            high = std::max(high, strip_.points[i].y);
        }
        note(p, {start.x, pos_.x, low, high});
    }

    void to(const glm::vec2& p) {
        pos_ = p;
        strip_.points.push_back(p);
        bounds(p);
    }
    void bounds(const glm::vec2& p) {
        // The first point sets all four sides, so the box does not depend on what they held
        // before.
        if (empty_) {
            out_.minX = out_.maxX = p.x;
            out_.minY = out_.maxY = p.y;
            empty_ = false;
        }
        out_.minX = std::min(out_.minX, p.x);
        out_.maxX = std::max(out_.maxX, p.x);
        out_.minY = std::min(out_.minY, p.y);
        out_.maxY = std::max(out_.maxY, p.y);
    }
    void note(const TrackPiece& p, const TrackSpan& span) {
        if (!p.name.empty()) out_.pieces[p.name] = span;
    }
    // Keeps the strip laid so far, if it has any ground (a run may end in a gap).
    void closeStrip() {
        if (strip_.points.size() >= 2) {
            // Starting points are pushed without going through to(), so the box has not seen this
            // one yet.
            bounds(strip_.points.front());
            out_.strips.push_back(std::move(strip_));
        }
        strip_ = TrackStrip{};
    }

    TrackLayout& out_;
    Problems& problems_;
    TrackStrip strip_;
    glm::vec2 pos_{0.0f};
    float heading_ = 0;  // degrees, of the ground at pos_
    bool empty_ = true;
};

}  // namespace

// The first strip that covers x answers, even if a later one is higher; within a strip the highest
// segment wins. Over a gap or beyond the ground the result is nullopt. Every strip has at least
// two points, as closeStrip sees to, so front() and back() are valid.
std::optional<float> TrackLayout::groundAt(float x) const {
    for (const TrackStrip& s : strips) {
        if (x < s.points.front().x - 1e-4f || x > s.points.back().x + 1e-4f) continue;
        std::optional<float> top;
        for (std::size_t i = 0; i + 1 < s.points.size(); ++i) {
            const glm::vec2 a = s.points[i], b = s.points[i + 1];
            if (x < std::min(a.x, b.x) - 1e-4f || x > std::max(a.x, b.x) + 1e-4f) continue;
            // A nearly upright segment gives its higher end and avoids a division by almost zero.
            // Otherwise, from (0, 0) to (10, 5), x = 4 gives 2.
            const float y = b.x - a.x < 1e-4f ? std::max(a.y, b.y) : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
            top = top ? std::max(*top, y) : y;
        }
        if (top) return top;
    }
    return std::nullopt;
}

// The layout keeps pointers to the pieces of `track`, so the TrackDesc must outlive it and its
// runs must not change meanwhile.
TrackLayout layOut(const TrackDesc& track, Problems& problems) {
    TrackLayout out;
    Layer layer(out, problems);
    for (const TrackRun& r : track.runs) layer.run(r);
    if (track.runs.empty()) problems.add(track.spot.where() + "a track needs \"ground\": [ runs of ground ]");
    return out;
}

}  // namespace engine::content
