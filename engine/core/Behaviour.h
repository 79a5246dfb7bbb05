#pragma once
// A script: a component whose hooks the engine calls in the frame order of Engine::frame.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace engine {

class Collider;   // engine/physics
struct Collision; // engine/physics
struct GuiEvent;  // engine/ui

class Behaviour : public Component {
public:
    Behaviour() : Component(BehaviourKind{}) {}

    // The hooks that the frame's walks call on every live behaviour. The base versions do nothing
    // but note that this behaviour's type leaves the hook out: the walks pass it by from then on.
    enum Hook : unsigned char { FixedUpdate = 1, Update = 2, LateUpdate = 4, OnGUI = 8 };
    bool leavesOut(Hook hook) const { return (leftOut_ & hook) != 0; }

    // Lifecycle, in the order the engine calls them.
    virtual void awake() {}  // on creation, even when disabled (once the object is first active)
    virtual void start() {}  // once, before the first update
    virtual void fixedUpdate() { leftOut_ |= FixedUpdate; }  // every physics step, before the step
    virtual void update() { leftOut_ |= Update; }            // every frame
    // Every frame, after every update, delayed call and sequence.
    virtual void lateUpdate() { leftOut_ |= LateUpdate; }
    virtual void onDestroy() {}

    // Physics events, delivered after each physics step.
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    // Immediate-mode GUI: drawing labels and pointer events, once per frame and event.
    virtual void onGUI(GuiEvent&) { leftOut_ |= OnGUI; }

    // Calls the method registered under `method` for this type (see TypeRegistry) after `delay`
    // seconds of scaled time; with repeatRate > 0, again every repeatRate seconds.
    void invoke(const std::string& method, float delay, float repeatRate = 0);
    void cancelInvoke(const std::string& method);
    void cancelInvoke();
    bool isInvoking(const std::string& method) const;

    // Runs a timed sequence owned by this behaviour: at once up to its first wait, then on. It
    // stops when the object is switched off or destroyed.
    void startSequence(Sequence sequence);
    void stopAllSequences();

    bool started() const { return started_; }
    bool awoken() const { return awoken_; }

private:
    friend class World;
    bool awoken_ = false;
    bool started_ = false;
    unsigned char leftOut_ = 0;  // the Hooks whose base version has run
};

}  // namespace engine
