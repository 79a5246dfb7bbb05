/*
 * Records hooks as "label.hook" strings in one shared log, so the order of calls across several
 * objects can be compared as a plain list. Nothing here empties the log, so a test clears it
 * before the part it measures. registerProbe makes the type and its tick method known to an
 * engine, which lets invoke ask for "tick" by name.
 */
#pragma once
// A behaviour that writes down every hook the engine calls on it, for tests of the frame.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace tiltline_test {

inline std::vector<std::string>& calls() {
    static std::vector<std::string> log;
    return log;
}

class Probe : public engine::Behaviour {
    TILT_COMPONENT(Probe)
public:
    Probe() = default;
    explicit Probe(std::string name) : label(std::move(name)) {}
    std::string label = "probe";
    engine::Ref<engine::GameObject> other;
    engine::Ref<Probe> partner;
    int counter = 0;
    float speed = 1.5f;

    // Copying a template carries these values over, and references to objects inside the template
    // come out pointing at their counterparts in the copy.
    void fields(engine::FieldVisitor& v) override {
        v.field("label", label);
        v.field("other", other);
        v.field("partner", partner);
        v.field("counter", counter);
        v.field("speed", speed);
    }
    void note(const std::string& hook) { calls().push_back(label + "." + hook); }
    void awake() override { note("awake"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDestroy() override { note("onDestroy"); }
    // Counts as well as logs, so a test can read how often it ran without searching the log.
    void tick() { ++counter; note("tick"); }
};

inline void registerProbe(engine::Engine& e) {
    auto& info = e.types.add<Probe>();
    engine::TypeRegistry::method(info, "tick", &Probe::tick);
}

inline Probe& addProbe(engine::GameObject& o, const std::string& label) {
    return o.addComponent<Probe>(label);
}

}  // namespace tiltline_test
