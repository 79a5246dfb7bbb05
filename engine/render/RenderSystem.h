#pragma once
// Drawing as a part of the frame. Every frame, after the late updates, it moves particles and plays
// animations (in headless runs too); when it has a surface to draw on, its draw() then draws every
// live camera in depth order. Without a surface (headless) there is no GL at all.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/SceneRenderer.h"

namespace engine::render {

class Camera;

class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;

    // Textures are read from below this folder ("" = the working directory).
    void setAssetRoot(std::string root) { assetRoot_ = std::move(root); }

    // Draws into `surface` from now on; the GL context it belongs to must be current whenever the
    // frame runs. GL resources are made on the first draw.
    void setSurface(const Surface& surface) { surface_ = surface; }
    const Surface& surface() const { return surface_; }
    // Stops drawing and frees every GL resource; call with the context still current.
    void releaseGl();
    bool drawing() const { return surface_.width > 0 && surface_.height > 0; }

    // The camera whose view is on screen: the live camera drawn last (highest depth); null if none.
    Camera* mainCamera() const;
    int drawCalls() const { return renderer_ ? renderer_->drawCalls() : 0; }

    void afterLateUpdate() override;
    void draw() override;

private:
    DrawList collect() const;

    Engine& engine_;
    std::string assetRoot_;
    Surface surface_;
    std::unique_ptr<SceneRenderer> renderer_;
};

// Registers Camera, Light, MeshRenderer, SkyMaterial, RenderSettings, ParticleEmitter,
// AnimationPlayer and AnimationTrack, with their by-name methods.
void registerTypes(TypeRegistry& types);

}  // namespace engine::render
