/*
 * Resumes a coroutine and records in its promise when each wait ends, which is what
 * Scheduler::runDue compares with the clock.
 */
#include "engine/core/Sequence.h"

#include "engine/core/Engine.h"

namespace engine {

void Sequence::resume() {
    if (done()) return;
    handle_.resume();
    // The exchange empties the stored error, so it is thrown once.
    if (auto error = std::exchange(handle_.promise().error, nullptr)) std::rethrow_exception(error);
}

void WaitSeconds::await_suspend(Sequence::Handle h) const {
    const Time& t = Engine::current().time;
    h.promise().resumeAt = t.time + seconds;
    // At time 2.0 in frame 100, a wait of 0.5 ends at 2.5 and not before frame 101.
    h.promise().resumeFrame = t.frameCount + 1;
}

void WaitFrame::await_suspend(Sequence::Handle h) const {
    const Time& t = Engine::current().time;
    h.promise().resumeAt = t.time;
    h.promise().resumeFrame = t.frameCount + 1;
}

}  // namespace engine
