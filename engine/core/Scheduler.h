#pragma once
// Delayed calls and timed sequences. Both belong to a behaviour and die with its object; delayed
// calls keep running while their behaviour is disabled or switched off, sequences stop when their
// object is switched off.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Sequence.h"

namespace engine {

class Behaviour;
class GameObject;
class Engine;

class Scheduler {
public:
    void invoke(Behaviour& owner, const std::string& method, double due, float repeatRate);
    void cancel(const Behaviour& owner, const std::string& method);
    void cancelAll(const Behaviour& owner);
    bool isInvoking(const Behaviour& owner, const std::string& method) const;

    void start(Behaviour& owner, Sequence sequence, Engine& engine);
    void stopSequences(const Behaviour& owner);
    // Stops the sequences of every behaviour on `object` (switched off or destroyed).
    void stopSequencesOn(const GameObject& object);

    // Step 5 of the frame: due delayed calls in order of due time, then due sequences.
    void runDue(Engine& engine);
    void clear();

private:
    struct Call {
        std::weak_ptr<Behaviour> owner;
        std::string method;
        double due;
        float repeat;
        std::size_t order;
    };
    struct Running {
        std::weak_ptr<Behaviour> owner;
        Sequence sequence;
        bool stopped = false;  // stopping marks; the sweep after the run frees (never mid-resume)
    };
    void resume(Running& running, Engine& engine);
    void sweep();

    std::vector<Call> calls_;
    std::vector<std::unique_ptr<Running>> sequences_;
    std::size_t nextOrder_ = 0;
};

}  // namespace engine
