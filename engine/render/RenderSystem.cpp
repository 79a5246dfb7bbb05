#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/Threads.h"
#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawSection.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSettings.h"

namespace engine::render {

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::releaseGl() {
    target_.reset();
    renderer_.reset();
    surface_ = {};
}

DrawList RenderSystem::collect() const {
    DrawList list;
    for (GameObject* object : engine_.world.liveObjects()) {
        if (!object->activeInHierarchy() || object->destroyPending()) continue;
        for (const auto& c : object->components()) {
            if (!c->isLive()) continue;
            Component* p = c.get();
            if (auto* r = componentAs<MeshRenderer>(p)) list.renderers.push_back(r);
            else if (auto* e = componentAs<ParticleEmitter>(p)) list.emitters.push_back(e);
            else if (auto* cam = componentAs<Camera>(p)) list.cameras.push_back(cam);
            else if (auto* light = componentAs<Light>(p)) list.light = list.light ? list.light : light;
            else if (auto* s = componentAs<RenderSettings>(p)) list.settings = list.settings ? list.settings : s;
        }
    }
    // Stable, so cameras of equal depth draw in creation order.
    std::stable_sort(list.cameras.begin(), list.cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // A camera that clears the whole surface to the sky hides what was drawn before it: a camera
    // standing by under the one on screen (a set piece's, say) costs nothing.
    const auto coversAll = [](const Camera* c) {
        return c->clearToSky && glm::clamp(c->viewport, glm::vec4(0), glm::vec4(1)) == glm::vec4(0, 0, 1, 1);
    };
    const auto top = std::find_if(list.cameras.rbegin(), list.cameras.rend(), coversAll);
    if (top != list.cameras.rend()) list.cameras.erase(list.cameras.begin(), std::prev(top.base()));
    return list;
}

Camera* RenderSystem::mainCamera() const {
    // The world's cameras in walk order change only with its tree; which one is on screen may
    // change with any frame (depths, objects switched off or going), so that is looked at each time.
    World& world = engine_.world;
    if (camerasVersion_ != world.structureVersion()) {
        cameras_.clear();
        for (GameObject* object : world.liveObjects())
            for (Camera* c : object->getComponents<Camera>()) cameras_.push_back(std::static_pointer_cast<Camera>(c->shared_from_this()));
        camerasVersion_ = world.structureVersion();
    }
    Camera* best = nullptr;
    for (const auto& weak : cameras_) {
        Camera* c = weak.lock().get();
        if (!c || !c->isLive() || !c->gameObject().activeInHierarchy() || c->gameObject().destroyPending()) continue;
        if (!best || c->depth >= best->depth) best = c;
    }
    return best;
}

void RenderSystem::afterLateUpdate() {
    const float dt = engine_.time.deltaTime;
    // Listed first: an animation may switch objects on or off, which must not upset the walk. The
    // list is made again only when the world's tree has changed since.
    World& world = engine_.world;
    if (movingVersion_ != world.structureVersion()) {
        moving_.clear();
        for (GameObject* object : world.liveObjects())
            for (const auto& c : object->components())
                if (c->isLive() && (componentAs<ParticleEmitter>(c.get()) || componentAs<AnimationPlayer>(c.get())))
                    moving_.push_back(c);
        movingVersion_ = world.structureVersion();
    }
    for (const auto& weak : moving_) {
        auto c = weak.lock();
        if (!c || !c->isLive()) continue;
        if (auto* e = componentAs<ParticleEmitter>(c.get())) e->simulate(dt);
        else if (auto* a = componentAs<AnimationPlayer>(c.get())) a->advance(dt);
    }
}

float RenderSystem::resolutionScale() const {
    return std::clamp(resolutionScale_ > 0 ? resolutionScale_ : levelOf(quality()).resolutionScale, 0.25f, 1.0f);
}

void RenderSystem::draw() {
    if (!drawing()) return;
    // The programs the last frame compiled are built: the compiler's memory goes back before this
    // frame's drawing grows (a first run, or a new driver; after that they come from the cache).
    GlProgram::releaseCompiler();
    const bool firstFrame = !renderer_;
    if (!renderer_) {
        renderer_ = std::make_unique<SceneRenderer>(assetRoot_, cacheDir_, engine_.log, engine_.profile);
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        rendererName_ = name ? name : "";
        automaticQuality_ = automaticQuality(rendererName_);
        // llvmpipe draws on threads of its own, named llvmpipe-0, llvmpipe-1 and so on: held one
        // to a core, two of them are never queued on one core while another idles.
        if (rendererName_.find("llvmpipe") != std::string::npos)
            if (const int placed = platform::spreadThreads("llvmpipe-"); placed > 0)
                engine_.log.line("the software rasteriser's " + std::to_string(placed) + " drawing threads run one to a core");
    }
    const QualityLevel level = levelOf(quality());
    const DrawOptions options{level.shadows, level.shadowDetail};
    const float scale = resolutionScale();
    const int samples = surface_.samples > 0 ? 0 : level.samples;
    if (scale >= 1 && samples == 0) {
        target_.reset();
        renderer_->render(collect(), surface_, options);
    } else {
        if (!target_) target_ = std::make_unique<SceneTarget>();
        const Surface scene{std::max(1, static_cast<int>(std::lround(static_cast<float>(surface_.width) * scale))),
                            std::max(1, static_cast<int>(std::lround(static_cast<float>(surface_.height) * scale))),
                            0, samples};
        target_->prepare(scene.width, scene.height, samples);
        renderer_->render(collect(), {scene.width, scene.height, target_->framebuffer(), samples}, options);
        DrawSection timed(engine_.profile, "scale");
        target_->present(surface_.framebuffer, surface_.width, surface_.height);
    }
    // The first frame's scene goes to the GL now rather than with the swap: a software rasteriser's
    // threads draw it while this one builds the UI's programs over it, instead of after. Not in the
    // frames after: there a second pass over every tile for the UI costs more than it gives.
    if (firstFrame) glFlush();
}

void registerTypes(TypeRegistry& types) {
    types.add<Camera>();
    types.add<Light>();
    types.add<MeshRenderer>();
    types.add<SkyMaterial>();
    types.add<RenderSettings>();
    auto& emitter = types.add<ParticleEmitter>();
    TypeRegistry::method(emitter, "play", &ParticleEmitter::play);
    TypeRegistry::method(emitter, "stop", &ParticleEmitter::stop);
    TypeRegistry::method(emitter, "emit", &ParticleEmitter::emit);
    auto& player = types.add<AnimationPlayer>();
    TypeRegistry::method(player, "stop", &AnimationPlayer::stop);
    types.add<AnimationTrack>();
    types.add<AnimationEvent>();
}

}  // namespace engine::render
