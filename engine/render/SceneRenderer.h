#pragma once
// Draws the gathered world for each camera: the sun's shadow map, lit meshes (static batches and
// instanced groups), the sky, see-through meshes and particles. Needs a current GL context for its
// whole life.
#include "engine/platform/Gl.h"
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/render/GlProgram.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/ParticleBatch.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/SkyBox.h"
#include "engine/render/StaticBatch.h"
#include "engine/render/TextureCache.h"

namespace engine {
class FrameProfile;
class Log;
}

namespace engine::render {

class Camera;
class Light;
class MeshRenderer;
class ParticleEmitter;
class RenderSettings;

// What one frame draws, gathered from the live components.
struct DrawList {
    std::vector<const Camera*> cameras;  // in drawing order
    const Light* light = nullptr;
    const RenderSettings* settings = nullptr;
    std::vector<const MeshRenderer*> renderers;
    std::vector<const ParticleEmitter*> emitters;
};

// Where drawing goes: a framebuffer (0 = the window's) of the given size in pixels.
struct Surface {
    int width = 0;
    int height = 0;
    GLuint framebuffer = 0;
    int samples = 0;  // the framebuffer's own multisampling
};

// What the quality level asks of a frame's drawing.
struct DrawOptions {
    bool shadows = true;   // the sun's shadow map, where the light casts shadows
    int shadowDetail = 1;  // multiplies the light's shadow map resolution
};

class SceneRenderer {
public:
    // Times its passes into `profile` ("shadows", "opaque", "sky", "transparent", "particles").
    // The baked sky is kept in `cacheDir` between runs ("" = nowhere).
    SceneRenderer(const std::string& assetRoot, const std::string& cacheDir, Log& log, FrameProfile& profile);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    void render(const DrawList& list, const Surface& surface, const DrawOptions& options = {});
    int drawCalls() const { return drawCalls_; }  // in the last frame

private:
    struct GroupKey {
        bool glossy;  // drawn with the per-pixel program (grouped, so the program changes seldom)
        GpuMesh* mesh;
        GLuint texture;
        bool castShadows;
        bool operator<(const GroupKey& o) const {
            return std::tie(glossy, mesh, texture, castShadows) < std::tie(o.glossy, o.mesh, o.texture, o.castShadows);
        }
    };
    using Groups = std::map<GroupKey, std::vector<Instance>>;
    struct Lighting;

    void gather(const DrawList& list);
    GpuMesh* meshOf(const MeshRenderer& r);
    // The casters that do not move (the static batches) or those that do, into the bound map.
    void drawShadowCasters(const glm::mat4& lightViewProj, bool statics);
    // The bounds of what casts a shadow this frame; staticCasters_ tells whether any static batch does.
    const std::vector<CasterBox>& casters();
    void drawOpaque(const Lighting& lighting);
    void drawTransparent(const Lighting& lighting);
    // The lit program for a surface (texture 0: none), in use with the pass's uniforms set and the
    // texture bound.
    GlProgram& useLit(bool glossy, GLuint texture, const Lighting& lighting);
    // Fills visible_ with the group's instances that may show for `viewProj`; false when there are
    // none. A group never drawn before is drawn with one instance even out of view (where it leaves
    // no pixel): the driver builds what its program and blending need the first time they are drawn
    // with, as long as 45 ms for the first see-through pane, and that is better done as the scene
    // starts than in the frame where the group comes into view.
    bool inView(const GroupKey& key, const std::vector<Instance>& instances, const glm::mat4& viewProj);

    FrameProfile& profile_;
    TextureCache textures_;
    MeshLibrary meshes_;
    // Lit program variants by [glossy][shadows][textured], compiled when first drawn with.
    std::unique_ptr<GlProgram> lit_[2][2][2];
    GlProgram shadow_, particle_;
    std::string cacheDir_;
    std::unique_ptr<SkyBox> sky_;  // made when a camera first shows the sky
    ShadowMap shadowMap_;
    StaticBatch staticBatch_;
    ParticleBatch particles_;
    GLuint emptyVao_ = 0;
    Groups opaque_, transparent_;
    std::set<GroupKey> drawnGroups_;  // drawn at least once (see inView)
    std::vector<Instance> visible_;
    std::vector<const StaticBatch::Batch*> batchOrder_;
    std::vector<CasterBox> casters_;
    bool staticCasters_ = false;
    std::vector<const MeshRenderer*> statics_;
    struct CachedMesh {
        ShapeDesc desc;
        GpuMesh* mesh;
    };
    std::unordered_map<const MeshRenderer*, CachedMesh> meshOf_;
    int drawCalls_ = 0;
};

}  // namespace engine::render
