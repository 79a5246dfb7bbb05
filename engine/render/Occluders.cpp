#include "engine/render/Occluders.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include <glm/matrix.hpp>
#include <glm/vec2.hpp>

namespace engine::render {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// The cut stays this far (radians, about a pixel and a half of a 60° view 720 pixels high) below
// the slope that the occluders reach, clear of the line where a backdrop meets what hides it.
constexpr float kCutMargin = 0.002f;

float cross(const glm::vec2& a, const glm::vec2& b) { return a.x * b.y - a.y * b.x; }

// The height of a polyline with increasing x at x, from segment `i` on (moved along as x grows).
float heightAt(const std::vector<glm::vec2>& line, std::size_t& i, float x) {
    while (i + 2 < line.size() && line[i + 1].x <= x) ++i;
    const glm::vec2 a = line[i], b = line[i + 1];
    return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

bool increasing(const std::vector<glm::vec2>& line) {
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        if (!(line[i + 1].x > line[i].x)) return false;
    return true;
}

// A band's columns: between its path (the top faces) and its underside (the bottom faces), where
// both run along +x and every segment's quad is convex and turns clockwise (top edge left to right,
// underside below it). Then the quads lie side by side without folding, and over the x both
// reach, everything from the underside up to the path is inside them: behind the front wall.
std::vector<OccluderColumn> bandColumns(const std::vector<glm::vec2>& top, float thickness) {
    std::vector<glm::vec2> under;
    try {
        under = bandUnderside(top, thickness);
    } catch (const std::invalid_argument&) {
        return {};
    }
    if (glm::length(top.back() - top.front()) < 1e-4f || !increasing(top) || !increasing(under)) return {};
    for (std::size_t i = 0; i + 1 < top.size(); ++i) {
        const glm::vec2 q[4] = {top[i], top[i + 1], under[i + 1], under[i]};
        for (int k = 0; k < 4; ++k)
            if (!(cross(q[(k + 1) % 4] - q[k], q[(k + 2) % 4] - q[(k + 1) % 4]) < 0)) return {};
    }
    std::vector<float> xs;
    const float from = std::max(top.front().x, under.front().x), to = std::min(top.back().x, under.back().x);
    for (const std::vector<glm::vec2>* line : {&top, &std::as_const(under)})
        for (const glm::vec2& p : *line)
            if (p.x > from && p.x < to) xs.push_back(p.x);
    xs.push_back(from);
    xs.push_back(to);
    std::sort(xs.begin(), xs.end());
    std::vector<OccluderColumn> columns;
    std::size_t t = 0, u = 0;
    float topAt = heightAt(top, t, from), underAt = heightAt(under, u, from);
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
        if (!(xs[k + 1] > xs[k])) continue;
        const float nextTop = heightAt(top, t, xs[k + 1]), nextUnder = heightAt(under, u, xs[k + 1]);
        columns.push_back({xs[k], xs[k + 1], std::max(underAt, nextUnder), std::min(topAt, nextTop)});
        topAt = nextTop, underAt = nextUnder;
    }
    return columns;
}

}  // namespace

std::optional<Occluder> occluderOf(const ShapeDesc& d, const glm::mat4& world) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (c != r && c != 3 && world[c][r] != 0) return std::nullopt;
    const glm::vec3 scale(world[0][0], world[1][1], world[2][2]), at(world[3]);
    if (!(scale.x > 0 && scale.y > 0 && scale.z > 0) || world[3][3] != 1) return std::nullopt;
    Occluder o;
    o.z0 = at.z - d.size.z / 2 * scale.z;
    o.z1 = at.z + d.size.z / 2 * scale.z;
    auto put = [&](float x0, float x1, float low, float high) {
        if (high > low) o.columns.push_back({at.x + x0 * scale.x, at.x + x1 * scale.x, at.y + low * scale.y, at.y + high * scale.y});
    };
    if (d.shape == "box") {
        put(-d.size.x / 2, d.size.x / 2, -d.size.y / 2, d.size.y / 2);
    } else if (d.shape == "strip" || d.shape == "band") {
        if (d.profile.size() % 2 != 0 || d.profile.size() < 4) return std::nullopt;
        std::vector<glm::vec2> top;
        for (std::size_t i = 0; i + 1 < d.profile.size(); i += 2) top.push_back({d.profile[i], d.profile[i + 1]});
        if (d.shape == "strip") {
            if (!increasing(top)) return std::nullopt;
            for (std::size_t i = 0; i + 1 < top.size(); ++i)
                put(top[i].x, top[i + 1].x, std::max(top[i].y, top[i + 1].y) - d.size.y, std::min(top[i].y, top[i + 1].y));
        } else {
            for (const OccluderColumn& c : bandColumns(top, d.size.y)) put(c.x0, c.x1, c.low, c.high);
        }
    }
    if (o.columns.empty()) return std::nullopt;
    return o;
}

void OccluderSet::add(const Occluder& occluder) {
    auto slab = std::find_if(slabs_.begin(), slabs_.end(), [&](const Slab& s) { return s.z0 == occluder.z0 && s.z1 == occluder.z1; });
    if (slab == slabs_.end()) slab = slabs_.insert(slabs_.end(), Slab{occluder.z0, occluder.z1, {}, {}});
    slab->columns.insert(slab->columns.end(), occluder.columns.begin(), occluder.columns.end());
    std::sort(slab->columns.begin(), slab->columns.end(), [](const OccluderColumn& a, const OccluderColumn& b) { return a.x0 < b.x0; });
    slab->reach.clear();
    for (const OccluderColumn& c : slab->columns) slab->reach.push_back(std::max(slab->reach.empty() ? -kInf : slab->reach.back(), c.x1));
}

std::optional<glm::vec2> OccluderSet::cover(const Slab& s, float x0, float x1) const {
    if (s.columns.front().x0 > x0 || s.reach.back() < x1) return std::nullopt;
    found_.clear();
    auto i = static_cast<std::size_t>(std::lower_bound(s.reach.begin(), s.reach.end(), x0) - s.reach.begin());
    for (; i < s.columns.size() && s.columns[i].x0 <= x1; ++i)
        if (s.columns[i].x1 >= x0) found_.push_back(s.columns[i]);
    std::sort(found_.begin(), found_.end(), [](const OccluderColumn& a, const OccluderColumn& b) { return a.x0 < b.x0; });
    float reached = x0, low = -kInf, high = kInf;
    for (const OccluderColumn& c : found_) {
        if (c.x0 > reached) return std::nullopt;
        reached = std::max(reached, c.x1);
        low = std::max(low, c.low);
        high = std::min(high, c.high);
    }
    if (found_.empty() || reached < x1 || !(high > low)) return std::nullopt;
    return glm::vec2(low, high);
}

std::optional<glm::vec4> OccluderSet::hiddenBelow(const glm::vec3& eye, const glm::mat4& viewProj, const glm::vec3& low,
                                                  const glm::vec3& high) const {
    // The view's corner rays, and how far along z its near plane reaches.
    const glm::mat4 inverse = glm::inverse(viewProj);
    glm::vec3 corner[4];
    float nearZ = eye.z;
    bool ahead = true;  // every corner ray runs toward +z: the view's x at a depth is bounded
    int k = 0;
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
            const glm::vec4 n = inverse * glm::vec4(sx, sy, -1, 1), f = inverse * glm::vec4(sx, sy, 1, 1);
            const glm::vec3 nearPoint = glm::vec3(n) / n.w;
            corner[k] = glm::vec3(f) / f.w - nearPoint;
            nearZ = std::max(nearZ, nearPoint.z);
            ahead = ahead && corner[k].z > 0;
            ++k;
        }
    if (!(low.z > nearZ)) return std::nullopt;
    auto slope = [&](float z, float y) { return (y - eye.y) / (z - eye.z); };
    auto slopes = [&](float z0, float z1, float y0, float y1) {
        const float s[4] = {slope(z0, y0), slope(z1, y0), slope(z0, y1), slope(z1, y1)};
        return glm::vec2(*std::min_element(s, s + 4), *std::max_element(s, s + 4));
    };
    const glm::vec2 box = slopes(low.z, high.z, low.y, high.y);
    // Rays below the box or below the view show nothing of it.
    float hidden = box.x;
    if (ahead) {
        float view = kInf;
        for (const glm::vec3& c : corner) view = std::min(view, c.y / c.z);
        hidden = std::max(hidden, view);
    }
    stopped_.clear();
    for (const Slab& slab : slabs_) {
        // Only what begins in front of the box: the box's own front wall is what is being cut.
        const float z0 = slab.z0, z1 = std::min(slab.z1, low.z);
        if (!(z0 > nearZ) || !(z0 < low.z)) continue;
        // The x of the rays to the box where they cross the slab, within the view.
        float x0 = kInf, x1 = -kInf, v0 = kInf, v1 = -kInf;
        for (float z : {z0, z1}) {
            for (float xt : {low.x, high.x})
                for (float zt : {low.z, high.z}) {
                    const float x = eye.x + (xt - eye.x) * (z - eye.z) / (zt - eye.z);
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                }
            for (const glm::vec3& c : corner) {
                const float x = eye.x + (z - eye.z) * c.x / c.z;
                v0 = std::min(v0, x), v1 = std::max(v1, x);
            }
        }
        if (ahead) x0 = std::max(x0, v0), x1 = std::min(x1, v1);
        if (x0 > x1) continue;
        x0 -= 0.01f, x1 += 0.01f;  // well clear of rounding
        if (const auto part = cover(slab, x0, x1)) stopped_.push_back(slopes(z0, z1, part->x, part->y));
    }
    std::sort(stopped_.begin(), stopped_.end(), [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x; });
    for (const glm::vec2& s : stopped_) {
        if (s.x > hidden) break;
        hidden = std::max(hidden, s.y);
    }
    if (!(hidden > box.x)) return std::nullopt;
    const float cut = std::tan(std::atan(hidden) - kCutMargin);
    return glm::vec4(0, 1, -cut, cut * eye.z - eye.y);
}

}  // namespace engine::render
