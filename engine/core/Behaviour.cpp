/*
 * Passes a script's requests for delayed calls and sequences on to the scheduler of its world,
 * with the script itself as the owner they are later looked up or cancelled by.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"

namespace engine {

void Behaviour::invoke(const std::string& method, float delay, float repeatRate) {
    Engine& e = engine();
    // The delay becomes a point on the scaled clock: at time 12, a delay of 0.5 asks for 12.5.
    e.world.scheduler().invoke(*this, method, e.time.time + delay, repeatRate);
}

void Behaviour::cancelInvoke(const std::string& method) { engine().world.scheduler().cancel(*this, method); }

void Behaviour::cancelInvoke() { engine().world.scheduler().cancelAll(*this); }

bool Behaviour::isInvoking(const std::string& method) const {
    return engine().world.scheduler().isInvoking(*this, method);
}

void Behaviour::startSequence(Sequence sequence) {
    Engine& e = engine();
    e.world.scheduler().start(*this, std::move(sequence), e);
}

void Behaviour::stopAllSequences() { engine().world.scheduler().stopSequences(*this); }

}  // namespace engine
