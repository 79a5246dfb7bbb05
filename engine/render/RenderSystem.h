#pragma once
// Drawing as a part of the frame. Every frame, after the late updates, it moves particles and plays
// animations (in headless runs too); when it has a surface to draw on, its draw() then draws every
// live camera in depth order. Without a surface (headless) there is no GL at all.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Quality.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SceneTarget.h"

namespace engine::render {

class Camera;

class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;

    // Textures are read from below this folder ("" = the working directory).
    void setAssetRoot(std::string root) { assetRoot_ = std::move(root); }
    // What is worked out once and kept between runs (the baked sky) goes in this folder ("" = nowhere).
    // Takes effect when drawing next begins.
    void setCacheDir(std::string dir) { cacheDir_ = std::move(dir); }

    // Draws into `surface` from now on; the GL context it belongs to must be current whenever the
    // frame runs. GL resources are made on the first draw.
    void setSurface(const Surface& surface) { surface_ = surface; }
    const Surface& surface() const { return surface_; }
    // Stops drawing and frees every GL resource; call with the context still current.
    void releaseGl();
    bool drawing() const { return surface_.width > 0 && surface_.height > 0; }

    // The graphics quality; nothing = chosen by the GL renderer on the first draw (automaticQuality).
    void setQuality(std::optional<Quality> quality) { chosenQuality_ = quality; }
    // The quality drawn at: the chosen one, else the automatic one once drawing has begun
    // (medium before).
    Quality quality() const { return chosenQuality_.value_or(automaticQuality_); }
    // The scene's resolution as a fraction of the surface's, 0.25..1; 0 = the quality's own.
    void setResolutionScale(float scale) { resolutionScale_ = scale; }
    float resolutionScale() const;
    // The GL renderer's name, once drawing has begun ("" before).
    const std::string& rendererName() const { return rendererName_; }

    // The camera whose view is on screen: the live camera drawn last (highest depth); null if none.
    Camera* mainCamera() const;
    int drawCalls() const { return renderer_ ? renderer_->drawCalls() : 0; }
    // What a frame draws: the live cameras in drawing order (none that a later camera clearing the
    // whole surface would paint over), the light, the look, the renderers and the emitters.
    DrawList collect() const;

    void afterLateUpdate() override;
    void draw() override;

private:

    Engine& engine_;
    std::string assetRoot_, cacheDir_;
    Surface surface_;
    std::optional<Quality> chosenQuality_;
    Quality automaticQuality_ = Quality::Medium;
    float resolutionScale_ = 0;
    std::string rendererName_;
    std::unique_ptr<SceneRenderer> renderer_;
    std::unique_ptr<SceneTarget> target_;  // when the scene is scaled or multisampled
    // The live particle emitters and animation players in walk order, as of the world's structure
    // version `movingVersion_` (they change only with it).
    std::vector<std::weak_ptr<Component>> moving_;
    std::optional<std::uint64_t> movingVersion_;
    // The cameras of the live objects in walk order, as of the structure version `camerasVersion_`.
    mutable std::vector<std::weak_ptr<Camera>> cameras_;
    mutable std::optional<std::uint64_t> camerasVersion_;
};

// Registers Camera, Light, MeshRenderer, SkyMaterial, RenderSettings, ParticleEmitter,
// AnimationPlayer and AnimationTrack, with their by-name methods.
void registerTypes(TypeRegistry& types);

}  // namespace engine::render
