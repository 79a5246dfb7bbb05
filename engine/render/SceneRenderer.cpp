/*
 * Draws a frame's scene with OpenGL. The draw list is first sorted into groups of instances that
 * share a mesh, a texture and a kind of program, with solid static objects going to the static
 * batch instead. Each camera then goes through shadows, opaque things, sky, transparent things and
 * particles, in that order, since the later passes blend over the earlier ones. The passes read
 * one Lighting value and share the scratch list of visible instances, so a group must be drawn
 * before the next one is culled. The GL context must be current throughout.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/DrawSection.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shaders.h"

namespace engine::render {

namespace {

// Up to this glossiness a highlight is broad enough to be worked out per vertex.
constexpr float kMatteGlossiness = 0.2f;

// The lit program's cut for what is not cut: some drivers (llvmpipe) clip by the distances a
// program writes whether or not their clipping is switched on.
constexpr glm::vec4 kNoCut(0, 0, 0, 1);

// A strip's profile reaches beyond its size: a point whose x and y are within the profile's
// largest coordinate lies within √2 times that of the origin.
float radiusMargin(const ShapeDesc& mesh) {
    // Stays 0 for a shape without a profile, which then gets no margin. A largest coordinate of 10
    // gives 14.143; the factor is rounded up so that the sphere never falls short.
    float extent = 0;
    for (float v : mesh.profile) extent = std::max(extent, std::abs(v));
    return extent * 1.4143f;
}

// A static batch's vertices are in world space already. The same in every pass, so that its mesh
// keeps it in its instance buffer.
Instance batchInstance(const StaticBatch::Batch& b) { return {glm::mat4(1), glm::vec4(1), {b.glossiness, 0, 0, 0}}; }

#ifdef GL_CLIP_DISTANCE0
// Whether the whole box low..high lies on the cut side of `plane`.
bool hiddenBy(const glm::vec4& plane, const glm::vec3& low, const glm::vec3& high) {
    // Each bit of the number picks low or high on one axis: corner 5, binary 101, is high x, low
    // y, high z. If all eight corners are on the cut side, so is everything between them. A corner
    // exactly on the plane counts as visible.
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p(corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z);
        if (glm::dot(glm::vec3(plane), p) + plane.w >= 0) return false;
    }
    return true;
}
#endif

}  // namespace

// What the passes need to know about light and view. Light, ambient, fog and sky are set once per
// render call; the matrices, the eye with its axes and the shadow strength are set again for each
// camera. The defaults stand for a scene without a light or settings: a black sun, and a fog range
// of 0 to 0, which means no fog.
struct SceneRenderer::Lighting {
    glm::mat4 viewProj{1.0f};
    glm::mat4 lightViewProj{1.0f};
    glm::vec3 eye{0.0f}, forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    glm::vec3 lightDir{0, -1, 0}, lightColor{0.0f};
    glm::vec3 skyAmbient{0.0f}, groundAmbient{0.0f};
    glm::vec3 fogColor{0.0f};
    glm::vec2 fog{0, 0};
    // Above 0 it also makes useLit pick the programs that read the shadow map.
    float shadowStrength = 0;
    SkyLook sky{};
};

SceneRenderer::SceneRenderer(const std::string& assetRoot, const std::string& cacheDir, Log& log,
                             FrameProfile& profile)
    : profile_(profile),
      textures_(assetRoot, log),
      meshes_(log),
      shadow_("shadow", shaders::kShadowVertex, shaders::kShadowFragment),
      particle_("particle", shaders::kParticleVertex, shaders::kParticleFragment),
      cacheDir_(cacheDir) {
    // Holds no attributes. It is handed to the sky's draw, as a core GL profile refuses to draw
    // with no vertex array bound.
    glGenVertexArrays(1, &emptyVao_);
}

SceneRenderer::~SceneRenderer() { glDeleteVertexArrays(1, &emptyVao_); }

// Remembers each renderer's mesh by its address, together with the shape it was made for. A
// changed shape, or another renderer at a reused address, fails the comparison and is looked up
// again. A null result is remembered too, so a shape that gave no mesh is not tried again until it
// changes or the table is cleared.
GpuMesh* SceneRenderer::meshOf(const MeshRenderer& r) {
    auto it = meshOf_.find(&r);
    if (it != meshOf_.end() && it->second.desc == r.mesh) return it->second.mesh;
    GpuMesh* mesh = meshes_.gpu(r.mesh);
    meshOf_[&r] = {r.mesh, mesh};
    return mesh;
}

void SceneRenderer::gather(const DrawList& list) {
    // Empties the lists but keeps the groups, so that their memory is used again for what returns
    // this frame.
    for (auto& [key, instances] : opaque_) instances.clear();
    for (auto& [key, instances] : transparent_) instances.clear();
    statics_.clear();
    // Forget meshes of renderers that are gone (a pointer may be reused by a new renderer; the
    // shape check in meshOf covers that).
    if (meshOf_.size() > list.renderers.size() * 2 + 64) meshOf_.clear();
    for (const MeshRenderer* r : list.renderers) {
        // Very nearly opaque counts as opaque, which spares it the sorting and blending.
        const bool seeThrough = r->color.a < 0.999f;
        // A see-through static object is left out of the batch, because it has to be sorted and
        // blended with the other transparent things.
        if (r->isStatic && !seeThrough) {
            statics_.push_back(r);
            continue;
        }
        GpuMesh* mesh = meshOf(*r);
        if (!mesh) continue;
        const GLuint texture = r->texture.empty() ? 0 : textures_.get(r->texture);
        auto& groups = seeThrough ? transparent_ : opaque_;
        const glm::mat4 model = r->transform().worldMatrix();
        // The longest of the model matrix's axes, so that the bounding sphere still holds under
        // uneven scaling.
        const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                      glm::length(glm::vec3(model[2]))});
        // Half the diagonal of the size box, plus the profile's margin. A size of (2, 2, 1) has a
        // diagonal of 3, so at scale 2 the radius is 3.
        const float radius = (0.5f * glm::length(r->mesh.size) + radiusMargin(r->mesh)) * scale;
        // Renderers with equal keys end up in one instanced draw. In the material, x is the
        // glossiness and y the bounding radius, which inView and casters read back.
        groups[{r->glossiness > kMatteGlossiness, mesh, texture, r->castShadows}].push_back(
            {model, toLinear(r->color), {std::clamp(r->glossiness, 0.0f, 1.0f), radius, 0, 0}});
    }
    // inView takes the front of a group's list, so no empty group may remain.
    std::erase_if(opaque_, [](const auto& g) { return g.second.empty(); });
    std::erase_if(transparent_, [](const auto& g) { return g.second.empty(); });
    // Must come before the passes, which read the batches, and before their version is compared
    // for the shadow map.
    staticBatch_.update(statics_, meshes_);
}

// Fills visible_ with the instances whose bounding sphere may be in view and says whether there is
// anything to draw. The list is overwritten by the next call.
bool SceneRenderer::inView(const GroupKey& key, const std::vector<Instance>& instances, const glm::mat4& viewProj) {
    const Frustum frustum(viewProj);
    visible_.clear();
    for (const Instance& i : instances)
        if (frustum.mayContain(glm::vec3(i.model[3]), i.material.y)) visible_.push_back(i);
    // The first time a group is met, one instance is drawn even if none is in view. Its program is
    // then compiled at that point and not in the frame where it first comes into sight.
    const bool first = drawnGroups_.insert(key).second;
    if (visible_.empty() && first) visible_.push_back(instances.front());
    return !visible_.empty();
}

// Draws depth into whatever target the shadow map has bound. Static and moving casters go
// separately, so that the static ones need drawing again only when the map's fit asks for it.
void SceneRenderer::drawShadowCasters(const glm::mat4& lightViewProj, bool statics) {
    shadow_.use();
    glUniformMatrix4fv(shadow_.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, more on steep surfaces, so that a lit
    // surface does not shade itself through rounding.
    glPolygonOffset(1.5f, 3.0f);
    if (statics) {
        for (const auto& b : staticBatch_.batches())
            if (b.castShadows) b.mesh->drawOnce(batchInstance(b)), ++drawCalls_;
    } else {
        // Takes the full lists, not the culled ones, since something outside the camera's view can
        // still cast a shadow into it. Transparent things cast none.
        for (const auto& [key, instances] : opaque_)
            if (key.castShadows) key.mesh->drawInstances(instances), ++drawCalls_;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Lists world-space boxes round everything that casts a shadow. The returned list is rebuilt by
// the next call.
const std::vector<CasterBox>& SceneRenderer::casters() {
    casters_.clear();
    for (const auto& b : staticBatch_.batches())
        if (b.castShadows) casters_.push_back({b.low, b.high});
    // Has to be noted here, while the list holds nothing but static boxes.
    staticCasters_ = !casters_.empty();
    for (const auto& [key, instances] : opaque_)
        if (key.castShadows)
            for (const Instance& i : instances) {
                // A cube round the bounding sphere, which fits however the object is turned.
                // Centre (0, 1, 0) and radius 2 give (-2, -1, -2) to (2, 3, 2).
                const glm::vec3 centre(i.model[3]);
                casters_.push_back({centre - i.material.y, centre + i.material.y});
            }
    return casters_;
}

// Makes the matching lit program current and sets all its inputs, leaving texture unit 0 active.
GlProgram& SceneRenderer::useLit(bool glossy, GLuint texture, const Lighting& l) {
    const bool shadows = l.shadowStrength > 0;
    const bool textured = texture != 0;
    // One of eight variants, by gloss, shadows and texture, each compiled when first asked for.
    // The choice is made by defines put in front of the same source, so a plain surface does not
    // pay for features it lacks.
    std::unique_ptr<GlProgram>& slot = lit_[glossy][shadows][textured];
    if (!slot) {
        const std::string defines = std::string(glossy ? "#define GLOSSY\n" : "") + (shadows ? "#define SHADOWS\n" : "") +
                                    (textured ? "#define TEXTURED\n" : "");
        slot = std::make_unique<GlProgram>(std::string("lit") + (glossy ? " glossy" : "") + (shadows ? " shadowed" : "") +
                                               (textured ? " textured" : ""),
                                           defines + shaders::kLitVertex, defines + shaders::kLitFragment);
    }
    GlProgram& p = *slot;
    p.use();
    glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(l.viewProj));
    glUniformMatrix4fv(p.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(l.lightViewProj));
    glUniform3fv(p.uniform("uLightDir"), 1, glm::value_ptr(l.lightDir));
    glUniform3fv(p.uniform("uLightColor"), 1, glm::value_ptr(l.lightColor));
    glUniform3fv(p.uniform("uSkyColor"), 1, glm::value_ptr(l.skyAmbient));
    glUniform3fv(p.uniform("uGroundColor"), 1, glm::value_ptr(l.groundAmbient));
    glUniform3fv(p.uniform("uCameraPos"), 1, glm::value_ptr(l.eye));
    glUniform3fv(p.uniform("uFogColor"), 1, glm::value_ptr(l.fogColor));
    glUniform2fv(p.uniform("uFog"), 1, glm::value_ptr(l.fog));
    glUniform1f(p.uniform("uShadowStrength"), l.shadowStrength);
    // With the plane (0, 0, 0, 1) the distance is 1 everywhere, so nothing is clipped.
    glUniform4fv(p.uniform("uCut"), 1, glm::value_ptr(kNoCut));
    glUniform1i(p.uniform("uTexture"), 0);
    glUniform1i(p.uniform("uShadowMap"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.texture());
    // Unit 0 is selected last because drawOpaque later binds a texture without choosing a unit.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    return p;
}

void SceneRenderer::drawOpaque(const Lighting& l) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Moving things first, nearest first, then the level: the depth test then spares the shading
    // of most hidden pixels.
    GlProgram* program = nullptr;
    // The inputs stay the same during the pass, so they are set only when the program changes;
    // otherwise binding the texture is enough. The null test covers a variant not compiled yet,
    // which would otherwise equal the null `program` at the start.
    auto use = [&](bool glossy, GLuint texture) {
        const GlProgram* wanted = lit_[glossy][l.shadowStrength > 0][texture != 0].get();
        if (!wanted || program != wanted) program = &useLit(glossy, texture, l);
        else if (texture) glBindTexture(GL_TEXTURE_2D, texture);
    };
    for (auto& [key, instances] : opaque_) {
        if (!inView(key, instances, l.viewProj)) continue;
        // Orders by depth along the view direction, not by distance from the eye.
        std::sort(visible_.begin(), visible_.end(), [&](const Instance& a, const Instance& b) {
            return glm::dot(glm::vec3(a.model[3]) - l.eye, l.forward) < glm::dot(glm::vec3(b.model[3]) - l.eye, l.forward);
        });
        use(key.glossy, key.texture);
        key.mesh->drawInstances(visible_);
        ++drawCalls_;
    }
    // The level's batches nearest first too, by the middle of each: the hills far behind, which
    // reach far down, after the ground and the meadow in front of them.
    batchOrder_.clear();
    for (const auto& b : staticBatch_.batches()) batchOrder_.push_back(&b);
    std::stable_sort(batchOrder_.begin(), batchOrder_.end(), [&](const StaticBatch::Batch* a, const StaticBatch::Batch* b) {
        // `ends` is compared with twice the eye, so both sides are twice the depth. That gives the
        // same order without halving.
        return glm::dot(a->ends - 2.0f * l.eye, l.forward) < glm::dot(b->ends - 2.0f * l.eye, l.forward);
    });
    for (const StaticBatch::Batch* batch : batchOrder_) {
        const StaticBatch::Batch& b = *batch;
        // A backdrop's stretch without what the solid statics in front hide of it (where the
        // platform clips by distance): the clip plane cuts its triangles before they are rasterised.
        std::optional<glm::vec4> cut;
#ifdef GL_CLIP_DISTANCE0
        if (b.cut) cut = staticBatch_.occluders().hiddenBelow(l.eye, l.viewProj, b.low, b.high);
        // Left out before use(), so a wholly hidden batch costs neither a program change nor a
        // draw.
        if (cut && hiddenBy(*cut, b.low, b.high)) continue;
#endif
        use(b.glossiness > kMatteGlossiness, b.texture.empty() ? 0 : textures_.get(b.texture));
#ifdef GL_CLIP_DISTANCE0
        if (cut) {
            // Must follow use(), since a uniform is set on the program that is current.
            glUniform4fv(program->uniform("uCut"), 1, glm::value_ptr(*cut));
            glEnable(GL_CLIP_DISTANCE0);
        }
#endif
        b.mesh->drawOnce(batchInstance(b));
        ++drawCalls_;
#ifdef GL_CLIP_DISTANCE0
        if (cut) {
            // The next batch may keep this program, and use() would then not set uCut again.
            glUniform4fv(program->uniform("uCut"), 1, glm::value_ptr(kNoCut));
            glDisable(GL_CLIP_DISTANCE0);
        }
#endif
    }
}

void SceneRenderer::drawTransparent(const Lighting& l) {
    if (transparent_.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // A pane must not write depth, or it would hide transparent things and particles drawn after
    // it.
    glDepthMask(GL_FALSE);
    for (auto& [key, instances] : transparent_) {
        if (!inView(key, instances, l.viewProj)) continue;
        // Far to near, so each pane blends over what lies behind it.
        std::sort(visible_.begin(), visible_.end(), [&](const Instance& a, const Instance& b) {
            return glm::dot(glm::vec3(a.model[3]) - l.eye, l.forward) > glm::dot(glm::vec3(b.model[3]) - l.eye, l.forward);
        });
        // Calls useLit each time rather than drawOpaque's shortcut, because the sky may have been
        // drawn in between with a program of its own.
        useLit(key.glossy, key.texture, l);
        key.mesh->drawInstances(visible_);
        ++drawCalls_;
    }
    // Depth writes go back on because the mask also governs clearing the depth buffer.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void SceneRenderer::render(const DrawList& list, const Surface& surface, const DrawOptions& options) {
    drawCalls_ = 0;
    if (surface.width <= 0 || surface.height <= 0) return;
    gather(list);

    Lighting l;
    l.sky = list.settings && list.settings->skybox ? list.settings->skybox->look() : SkyMaterial().look();
    // An intensity of 1 gives 0.55, and so does a scene without settings. Negative values count as
    // 0.
    const float ambient = (list.settings ? std::max(0.0f, list.settings->ambientIntensity) : 1.0f) * 0.55f;
    l.skyAmbient = (toLinear(l.sky.zenith) * 0.5f + toLinear(l.sky.horizon) * 0.5f) * ambient;
    l.groundAmbient = toLinear(l.sky.ground) * ambient;
    // By default fog takes the horizon's colour, so distant things fade into the sky behind them.
    l.fogColor = toLinear(l.sky.horizon);
    if (list.settings) {
        // Alpha only decides whether the colour is used; it does not thin the fog.
        if (list.settings->fogColor.a > 0) l.fogColor = toLinear(glm::vec3(list.settings->fogColor));
        l.fog = {list.settings->fogStart, list.settings->fogEnd};
    }
    if (list.light) {
        l.lightDir = glm::normalize(list.light->transform().forward());
        l.lightColor = toLinear(list.light->color * l.sky.lightTint) * std::clamp(list.light->intensity, 0.0f, 8.0f);
    }

    if (list.cameras.empty()) {  // nothing to show: a black picture, not last frame's leftovers
        glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
        glViewport(0, 0, surface.width, surface.height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const Camera* camera : list.cameras) {
        const Transform& t = camera->transform();
        l.eye = t.position();
        l.forward = glm::normalize(t.forward());
        l.right = glm::normalize(t.right());
        l.up = glm::normalize(t.up());
        // Fractions of the surface. A viewport of (0.5, 0, 0.5, 1) on 1280 by 720 gives x = 640, w
        // = 640 and h = 720. Width and height are at least 1, which keeps the aspect ratio from
        // dividing by 0.
        const glm::vec4 vp = glm::clamp(camera->viewport, glm::vec4(0), glm::vec4(1));
        const int x = static_cast<int>(vp.x * static_cast<float>(surface.width));
        const int y = static_cast<int>(vp.y * static_cast<float>(surface.height));
        const int w = std::max(1, static_cast<int>(vp.z * static_cast<float>(surface.width)));
        const int h = std::max(1, static_cast<int>(vp.w * static_cast<float>(surface.height)));
        const glm::mat4 view = camera->view();
        const glm::mat4 projection = camera->projection(static_cast<float>(w) / static_cast<float>(h));
        l.viewProj = projection * view;

        // Reset for each camera, so that one without a shadow pass does not use the previous
        // camera's map.
        l.shadowStrength = 0;
        if (options.shadows && list.light && list.light->shadows && list.light->shadowStrength > 0) {
            DrawSection timed(profile_, "shadows");
            const std::vector<CasterBox>& boxes = casters();
            // The static casters are redrawn only when fit returns true; the moving ones are drawn
            // for every camera that has shadows.
            if (shadowMap_.fit(list.light->shadowResolution * options.shadowDetail, l.lightDir, l.eye, l.forward,
                               list.light->shadowDistance, boxes, staticCasters_, staticBatch_.version()))
                drawShadowCasters(shadowMap_.drawStatics(), true);
            l.lightViewProj = shadowMap_.drawMoving();
            drawShadowCasters(l.lightViewProj, false);
            shadowMap_.end();
            l.shadowStrength = std::clamp(list.light->shadowStrength, 0.0f, 1.0f);
        }

        {
            DrawSection timed(profile_, "opaque");
            // The shadow pass drew into another target with its own viewport, so both are set
            // again.
            glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
            glViewport(x, y, w, h);
            // glClear ignores the viewport. The scissor keeps it from wiping other cameras' parts
            // of the surface.
            glEnable(GL_SCISSOR_TEST);
            glScissor(x, y, w, h);
            glDepthMask(GL_TRUE);
            glClearColor(0, 0, 0, 1);
            // A camera that does not clear to the sky keeps the colours already there and draws
            // over them with a fresh depth buffer.
            glClear(camera->clearToSky ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);

            drawOpaque(l);
        }
        if (camera->clearToSky) {
            DrawSection timed(profile_, "sky");
            // Made when a camera first needs a sky, so a scene that never shows one does not build
            // it.
            if (!sky_) sky_ = std::make_unique<SkyBox>(cacheDir_);
            sky_->draw(l.sky, l.viewProj, l.eye, emptyVao_);
            ++drawCalls_;
        }
        {
            DrawSection timed(profile_, "transparent");
            drawTransparent(l);
        }

        DrawSection timed(profile_, "particles");
        particle_.use();
        glUniformMatrix4fv(particle_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(l.viewProj));
        glUniform3fv(particle_.uniform("uCameraRight"), 1, glm::value_ptr(l.right));
        glUniform3fv(particle_.uniform("uCameraUp"), 1, glm::value_ptr(l.up));
        glUniform3fv(particle_.uniform("uCameraPos"), 1, glm::value_ptr(l.eye));
        glUniform3fv(particle_.uniform("uFogColor"), 1, glm::value_ptr(l.fogColor));
        glUniform2fv(particle_.uniform("uFog"), 1, glm::value_ptr(l.fog));
        // Particles are drawn from both sides, so the culling left on by the opaque pass must go.
        glDisable(GL_CULL_FACE);
        // Smoke catches the sky's light and half the sun's, as a lit surface facing up would.
        const glm::vec3 smokeLight = glm::min(l.skyAmbient * 1.6f + l.lightColor * 0.55f, glm::vec3(1.0f));
        particles_.draw(list.emitters, l.eye, l.forward, particle_.uniform("uTint"), smokeLight);
        ++drawCalls_;
    }

    // Leave a plain state for whatever draws next (the UI), on the same target.
    glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
    glViewport(0, 0, surface.width, surface.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // Unbound so that buffers bound by later code cannot change a mesh's vertex array.
    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine::render
