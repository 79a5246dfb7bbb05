/*
 * Keeps work alive between frames: methods called by name at a due time, and coroutines that pause
 * and go on. Entries refer to their owner weakly, so work whose owner is gone is dropped instead
 * of run. runDue handles the calls first and the sequences second, both through engine.guarded,
 * while start runs a new sequence at once up to its first wait. Stopping a sequence only sets a
 * flag; sweep frees the entry once the loop over the list is over.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {
// The behaviour must already be held by a shared_ptr, otherwise shared_from_this throws
// std::bad_weak_ptr.
std::shared_ptr<Behaviour> sharedOf(Behaviour& b) {
    return std::static_pointer_cast<Behaviour>(b.shared_from_this());
}
}  // namespace

void Scheduler::invoke(Behaviour& owner, const std::string& method, double due, float repeatRate) {
    calls_.push_back(Call{sharedOf(owner), method, due, repeatRate, nextOrder_++});
}

void Scheduler::cancel(const Behaviour& owner, const std::string& method) {
    std::erase_if(calls_, [&](const Call& c) { return c.owner.lock().get() == &owner && c.method == method; });
}

void Scheduler::cancelAll(const Behaviour& owner) {
    std::erase_if(calls_, [&](const Call& c) { return c.owner.lock().get() == &owner; });
}

bool Scheduler::isInvoking(const Behaviour& owner, const std::string& method) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.owner.lock().get() == &owner && c.method == method; });
}

void Scheduler::start(Behaviour& owner, Sequence sequence, Engine& engine) {
    if (!sequence.valid()) return;
    if (!owner.gameObject().activeInHierarchy()) {
        engine.log.line(std::string("a sequence of ") + owner.typeName() + " on " + owner.gameObject().name() +
                        " was not started: its object is switched off");
        return;
    }
    auto running = std::make_unique<Running>(Running{sharedOf(owner), std::move(sequence)});
    // The list holds pointers, so r stays good even if this first stretch starts another sequence
    // and the vector grows.
    Running& r = *running;
    sequences_.push_back(std::move(running));
    resume(r, engine);
}

void Scheduler::stopSequences(const Behaviour& owner) {
    for (auto& r : sequences_)
        if (r->owner.lock().get() == &owner) r->stopped = true;
}

void Scheduler::stopSequencesOn(const GameObject& object) {
    for (auto& r : sequences_) {
        auto owner = r->owner.lock();
        if (!owner || &owner->gameObject() == &object) r->stopped = true;
    }
}

void Scheduler::resume(Running& running, Engine& engine) {
    auto owner = running.owner.lock();
    if (!owner || running.stopped) return;
    engine.guarded("sequence", *owner, [&] { running.sequence.resume(); });
}

void Scheduler::sweep() {
    std::erase_if(sequences_, [](const std::unique_ptr<Running>& r) {
        return r->stopped || r->owner.expired() || r->sequence.done();
    });
}

void Scheduler::runDue(Engine& engine) {
    const double now = engine.time.time;
    const long long frame = engine.time.frameCount;

    // Delayed calls: those due now, earliest first, in the order they were asked for on a tie.
    // Calls asked for while these run wait for the next frame.
    std::vector<std::pair<double, std::size_t>> due;
    // Only due time and order number are noted, because a called method may add or cancel calls
    // and so move the elements of calls_. Each entry is looked up again by its order number.
    for (const Call& c : calls_)
        if (c.due <= now) due.emplace_back(c.due, c.order);
    std::sort(due.begin(), due.end());
    for (const auto& entry : due) {
        const std::size_t order = entry.second;
        auto it = std::find_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.order == order; });
        if (it == calls_.end()) continue;  // cancelled by an earlier call
        auto owner = it->owner.lock();
        const std::string method = it->method;
        // The entry is moved on or removed before the method runs, so the method may itself cancel
        // or ask for calls. A repeat steps from its due time, not from now: due at 1.0 with a
        // repeat of 0.5 and run at 1.2, it is next due at 1.5. It runs at most once per runDue,
        // even when several repeats are overdue.
        if (owner && it->repeat > 0) {
            it->due += it->repeat;
        } else {
            calls_.erase(it);
        }
        if (!owner) continue;
        engine.guarded(method.c_str(), *owner, [&] {
            if (!engine.types.call(*owner, method))
                engine.log.line(std::string(owner->typeName()) + " has no method '" + method + "' to call");
        });
    }
    std::erase_if(calls_, [](const Call& c) { return c.owner.expired(); });

    // Timed sequences whose wait is over; ones started meanwhile have already run to their first wait.
    const std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Running& r = *sequences_[i];
        if (r.stopped || r.owner.expired() || r.sequence.done()) continue;
        const auto& p = r.sequence.promise();
        if (now >= p.resumeAt && frame >= p.resumeFrame) resume(r, engine);
    }
    sweep();
}

void Scheduler::clear() {
    calls_.clear();
    sequences_.clear();
}

}  // namespace engine
