#pragma once
// The depth map of the sun's view, fitted round the part of the world in front of a camera. The
// static casters' depth is kept in a map of its own over a somewhat larger part of the light's
// view and drawn again only when that part, the light or the static casters change; each frame
// copies what it needs into the working map and draws what moves on top.
#include "engine/platform/Gl.h"
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <vector>

namespace engine::render {

// A world-space box round something that casts a shadow.
struct CasterBox {
    glm::vec3 low{0.0f}, high{0.0f};
};

// The texels of the light's square that the casters cover, on the square's own grid of
// `resolution` texels a side: [x0, x1) × [y0, y1), with a texel to spare round the casters for the
// linear filter and a clear ring round that (so lookups beyond read as lit), within the square.
// Rounded up to whole steps of 32 texels, so that a map that follows a moving camera keeps its size.
struct ShadowRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const ShadowRect&) const = default;
};
// `low` and `high`: the casters' bounds in the light's view, in texels from the square's corner.
ShadowRect fitShadowRect(glm::vec2 low, glm::vec2 high, int resolution);

// The part of the light's view whose static depth is kept: `needed` (texels on the light's grid)
// and an eighth of the square's side beyond it, placed on whole eighths, so that the same kept
// part serves every frame until the needed part has moved by up to an eighth of the square.
ShadowRect keptRect(const ShadowRect& needed, int resolution);

// The sun's view for one frame: its texels lie on a grid fixed in the world (texel (0, 0) at the
// world's origin across the light), so that a camera's moves shift the map by whole texels and
// shadow edges do not crawl; depth is measured from a plane that moves along the light in steps of
// an eighth of the square, so depths keep their bits between steps.
struct LightView {
    glm::mat4 view{1.0f};  // world to the light's axes: x and y across it in world units, z along it from the plane
    float texel = 1;       // world units a texel
    float range = 1;       // depth covered, from the plane
    int squareX = 0, squareY = 0;  // the square's corner on the texel grid
};
LightView fitLightView(const glm::vec3& lightDir, const glm::vec3& centre, float radius, int resolution);
// The orthographic projection of that view onto the texels `rect` of the light's grid.
glm::mat4 lightProjection(const LightView& light, const ShadowRect& rect);

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Fits this frame's map. The light's square covers `distance` world units of view ahead of
    // `eye` at `resolution` texels a side (256..4096); the map holds only the part of it the casters
    // cover, on the same texels, so a few casters close together cost a small map and draw the same
    // shadows. `staticCasters`: whether any static caster is drawn, and the version of their set.
    // Returns whether their kept depth must be drawn again: then drawStatics(), the static casters,
    // and in any case drawMoving() and the rest.
    bool fit(int resolution, const glm::vec3& lightDir, const glm::vec3& eye, const glm::vec3& forward, float distance,
             const std::vector<CasterBox>& casters, bool staticCasters, std::uint64_t staticVersion);
    // Binds the kept map as the target and clears it; returns the light's view-projection onto it.
    glm::mat4 drawStatics();
    // Binds the working map with the static depth copied in; returns the light's view-projection
    // onto it, for the casters that move and for the lookups.
    glm::mat4 drawMoving();
    // After the casters are drawn.
    void end();
    GLuint texture() const { return working_.texture; }

private:
    struct Map {
        GLuint texture = 0, framebuffer = 0;
        int width = 0, height = 0;
    };
    // What the kept depth was drawn for: it serves while all of it is the same.
    struct Kept {
        glm::mat4 view{1.0f};
        float texel = 0, range = 0;
        ShadowRect rect;
        std::uint64_t version = 0;
        bool operator==(const Kept&) const = default;
    };
    static void allocate(Map& map, int width, int height);
    static void release(Map& map);

    Map working_, kept_;
    LightView light_;
    ShadowRect needed_;  // on the light's grid
    bool statics_ = false;
    Kept wanted_;
    std::optional<Kept> drawn_;  // nothing before the first draw
};

}  // namespace engine::render
