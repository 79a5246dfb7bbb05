#pragma once
// Timed sequences: routines that run across frames. A sequence is a C++20 coroutine returning
// Sequence; inside it `co_await waitSeconds(s)` resumes after s seconds of scaled time (and never
// in the same frame), `co_await nextFrame()` resumes on the very next frame.
//
//     engine::Sequence Door::open() {
//         light->setEnabled(true);
//         co_await engine::waitSeconds(0.5f);
//         transform().setLocalPosition({0, 3, 0});
//     }
//     ... startSequence(open());
#include <exception>
#include <utility>
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::coro
#else  // emscripten's libc++ 13 has them only under their experimental name
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::coro
#endif

namespace engine {

class Sequence {
public:
    struct promise_type {
        double resumeAt = 0;      // scaled time at which the current wait ends
        long long resumeFrame = 0; // first frame on which it may end
        std::exception_ptr error;
        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) { reset(); handle_ = std::exchange(o.handle_, {}); }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    promise_type& promise() const { return handle_.promise(); }
    // Runs the routine up to its next wait; rethrows what the routine threw.
    void resume();

private:
    void reset() { if (handle_) handle_.destroy(); handle_ = {}; }
    Handle handle_;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(float seconds) { return {seconds}; }
inline WaitFrame nextFrame() { return {}; }

}  // namespace engine
