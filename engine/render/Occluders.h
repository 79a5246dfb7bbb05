#pragma once
// What the level's solid statics hide from a camera that looks across the x axis, so that the
// hidden lower part of a big backdrop can be cut away before the rasteriser pays for it (a software
// rasteriser tests depth block by block, hidden or not).
//
// A solid that runs along x (a box, a strip, a band along +x) is described by columns: over each
// stretch x0..x1, its faces (the front wall at z0, the top and bottom faces from z0 to z1, each
// drawn facing out) close off every point from low to high. A ray from the eye that comes within
// that rectangle of the slab z0..z1, while its x stays within the stretch, meets one of those faces
// first. Seen along x the slab is a rectangle, and the rays it stops are those whose slope (dy/dz)
// lies between its corners'. Rays below the lowest slope of the box being cut, or below the view,
// need no occluder; where the slopes that occluders stop join those up to a slope s, everything of
// the box below the plane through the eye at slope s is hidden.
#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/MeshData.h"

namespace engine::render {

struct OccluderColumn {
    float x0 = 0, x1 = 0, low = 0, high = 0;
};

struct Occluder {
    float z0 = 0, z1 = 0;
    std::vector<OccluderColumn> columns;  // in order of x, side by side
};

// The columns of a shape placed by `world` (world units): a box, a strip, or a band whose path runs
// along +x with its underside below; none for other shapes, a placement that turns or mirrors, or
// a band whose faces fold (an underside that doubles back, a quad that is not convex).
std::optional<Occluder> occluderOf(const ShapeDesc& shape, const glm::mat4& world);

class OccluderSet {
public:
    void clear() { slabs_.clear(); }
    void add(const Occluder& occluder);

    // A plane through the eye, along x, below which nothing of the box low..high can be seen
    // through `viewProj`: (a, b, c, d) with a·x + b·y + c·z + d < 0 hidden. None when the box is not
    // wholly beyond the near plane along z or the occluders hide no lower part of it.
    std::optional<glm::vec4> hiddenBelow(const glm::vec3& eye, const glm::mat4& viewProj, const glm::vec3& low,
                                         const glm::vec3& high) const;

private:
    struct Slab {
        float z0, z1;
        std::vector<OccluderColumn> columns;  // by x0
        std::vector<float> reach;             // the largest x1 of the columns up to each
    };
    // The part low..high that the slab's columns close off all along x0..x1, if they do.
    std::optional<glm::vec2> cover(const Slab& slab, float x0, float x1) const;

    std::vector<Slab> slabs_;  // the columns of the occluders that share a z range
    mutable std::vector<OccluderColumn> found_;
    mutable std::vector<glm::vec2> stopped_;
};

}  // namespace engine::render
