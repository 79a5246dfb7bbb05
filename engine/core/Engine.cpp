/*
 * Keeps the chain of nested engines and runs the frame. A frame first moves the clocks, then takes
 * scripts and systems through their turns in a fixed order, all reading the shared `time`. Script
 * hooks called from here go through guarded(), so a std::exception from one behaviour is logged
 * and the walk goes on to the next.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "engine/core/Behaviour.h"

namespace engine {

namespace {
Engine* currentEngine = nullptr;
}

Engine::Engine() : previous_(currentEngine) { currentEngine = this; }

Engine::~Engine() {
    // The world is emptied while the engine is still in the chain and its other members still
    // exist; lines logged during the teardown are then covered by the flush.
    world.clear();
    log.flush();
    // Engines nest, but one may end before a later one (a test or a benchmark replacing its
    // world): it leaves the chain wherever it stands, so current() never names an ended engine.
    if (currentEngine == this) {
        currentEngine = previous_;
        return;
    }
    // With engines A, B, C started in that order, ending B makes C point back to A, so ending C
    // later restores A.
    for (Engine* e = currentEngine; e; e = e->previous_)
        if (e->previous_ == this) {
            e->previous_ = previous_;
            break;
        }
}

Engine& Engine::current() {
    if (!currentEngine) throw std::logic_error("no engine is running");
    return *currentEngine;
}

void Engine::addSystem(EngineSystem& system) {
    if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end()) systems_.push_back(&system);
    // A remembered answer may be null, so adding a system has to drop the answers just as removing
    // one does.
    found_.clear();
}

void Engine::removeSystem(EngineSystem& system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), &system), systems_.end());
    found_.clear();
}

void Engine::logFailure(const char* hook, Component& where, const std::exception& e) {
    // Reads the owner's name, so the component must belong to an object.
    log.line(std::string(where.typeName()) + "." + hook + " on " + where.gameObject().name() + " failed: " + e.what());
}

void Engine::frame(float frameSeconds) {
    if (frameLengths)
        if (const std::optional<float> given = frameLengths()) frameSeconds = *given;
    profile.beginFrame();
    const auto started = std::chrono::steady_clock::now();
    // The upper limit also bounds the fixed steps that one long stall can cause; a negative length
    // counts as zero.
    time.unscaledDeltaTime = std::clamp(frameSeconds, 0.0f, time.maximumDeltaTime);
    time.deltaTime = time.unscaledDeltaTime * time.timeScale;
    time.unscaledFrameStart = time.unscaledTime;
    time.unscaledTime += time.unscaledDeltaTime;
    time.time += time.deltaTime;
    ++time.frameCount;

    // 1. scene load
    if (scenes.applyDue(world, time.frameCount))
        for (EngineSystem* s : systems_) s->sceneLoaded();

    // 2. awake, start
    world.admitArrivals();
    world.wakeAndStart();

    for (EngineSystem* s : systems_) s->beforeFixedSteps();

    // 3. fixed steps
    time.accumulator += time.deltaTime;
    // Scripts read deltaTime in fixedUpdate too, so it holds the step length during the loop and
    // gets the frame's own length back afterwards.
    const float frameDelta = time.deltaTime;
    time.inFixedStep = true;
    time.deltaTime = time.fixedDeltaTime;
    // With a step of 0.25 and 0.625 accumulated, two steps run and 0.125 stays for the next frame,
    // which makes stepFraction 0.5 below. A step length of zero must not enter the loop, as the
    // accumulator would never shrink.
    while (time.fixedDeltaTime > 0 && time.accumulator >= time.fixedDeltaTime) {
        time.accumulator -= time.fixedDeltaTime;
        time.fixedTime += time.fixedDeltaTime;
        world.forEachLiveBehaviour(Behaviour::FixedUpdate, [&](Behaviour& b) { guarded("fixedUpdate", b, [&] { b.fixedUpdate(); }); });
        FrameProfile::Scope timed(profile, "physics");
        for (EngineSystem* s : systems_) s->physicsStep(time.fixedDeltaTime);
    }
    time.inFixedStep = false;
    time.deltaTime = frameDelta;
    const double stepFraction = time.fixedDeltaTime > 0 ? std::clamp(time.accumulator / time.fixedDeltaTime, 0.0, 1.0) : 1.0;
    for (EngineSystem* s : systems_) s->afterFixedSteps(static_cast<float>(stepFraction));

    // 4. update
    world.forEachLiveBehaviour(Behaviour::Update, [&](Behaviour& b) { guarded("update", b, [&] { b.update(); }); });

    // 5. delayed calls, sequences
    world.scheduler().runDue(*this);

    // 6. late update
    world.forEachLiveBehaviour(Behaviour::LateUpdate, [&](Behaviour& b) { guarded("lateUpdate", b, [&] { b.lateUpdate(); }); });
    for (EngineSystem* s : systems_) s->afterLateUpdate();

    if (profile.enabled) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        // The physics sections ran within the measured span, so their sum is taken out to avoid
        // counting that time twice.
        profile.add("scripts", ms - profile.milliseconds("physics"));
    }

    // 7. drawing
    for (EngineSystem* s : systems_) s->draw();

    // 8. deferred destruction
    world.flushDestroyed(time.time);
    log.flush();
}

}  // namespace engine
