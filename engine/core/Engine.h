#pragma once
// The engine's heart: the world, the clocks, the scenes, and the frame that runs them.
//
// One frame, in this order:
//   1. a scene load requested earlier takes effect;
//   2. awake for new objects, then start for those not yet started;
//   3. fixed steps: while the accumulator holds a step, fixed update of every live behaviour, one
//      step of each system (physics steps and then delivers its trigger and collision events);
//      then each system hears how far the frame's time has run into the next step (physics shows
//      the bodies that interpolate at their pose between their last two steps);
//   4. update;
//   5. due delayed calls, then due timed sequences;
//   6. late update;
//   7. drawing;
//   8. deferred destruction.
// Behaviours of one kind run in the order their objects were created.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/FrameProfile.h"
#include "engine/core/Layers.h"
#include "engine/core/Tags.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

// A part of the engine that takes its turn in the frame (physics, drawing, sound, the UI).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void beforeFixedSteps() {}   // after start, before the first fixed step (input, UI)
    virtual void physicsStep(float) {}   // once per fixed step, after the fixed updates
    // Once a frame, after the fixed steps (also when there were none): the time the accumulator
    // still holds over the step length, in [0, 1].
    virtual void afterFixedSteps(float /*stepFraction*/) {}
    virtual void afterLateUpdate() {}    // once a frame, after the late updates
    virtual void draw() {}               // once a frame
    virtual void sceneLoaded() {}        // right after a scene load filled the world
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the running code belongs to (the most recently constructed one that lives, in
    // whatever order the others end).
    static Engine& current();

    Time time;
    Log log;
    Layers layers;
    Tags tags;
    TypeRegistry types;
    SceneManager scenes;
    World world{*this};
    // Section times of each frame: "scripts" (everything but the systems' steps and drawing),
    // "physics", and what the systems time of their drawing.
    FrameProfile profile;

    // Systems run in the order they were added; the engine does not own them. Adding one that is
    // there already changes nothing (it never takes two turns).
    void addSystem(EngineSystem& system);
    void removeSystem(EngineSystem& system);
    // The first system that is a T, or null. Scripts ask every frame: the answer for each type is
    // kept until a system comes or goes.
    template <class T>
    T* system() const {
        const std::type_info* type = &typeid(T);
        for (const auto& [t, found] : found_)
            if (t == type) return static_cast<T*>(found);
        T* first = nullptr;
        for (EngineSystem* s : systems_)
            if ((first = dynamic_cast<T*>(s))) break;
        found_.emplace_back(type, first);
        return first;
    }

    // Runs one frame of `frameSeconds` of real time, or of the length frameLengths gives.
    void frame(float frameSeconds);
    // Frames whose lengths are decided elsewhere (a recorded run's): while set, each frame asks it
    // first, before any clock moves, and takes the length it gives in place of the one it was handed.
    std::function<std::optional<float>()> frameLengths;
    // Runs a hook of a script; an error it throws is logged with where it came from, and the game goes on.
    template <class F>
    void guarded(const char* hook, Component& where, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            logFailure(hook, where, e);
        }
    }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    void logFailure(const char* hook, Component& where, const std::exception& e);

    std::vector<EngineSystem*> systems_;
    mutable std::vector<std::pair<const std::type_info*, void*>> found_;  // system<T>'s answers
    Engine* previous_ = nullptr;
    bool quitRequested_ = false;
};

}  // namespace engine
