// The software rasteriser's drawing threads held one to a core (engine/platform/Threads.h), shown on
// threads of the test's own named as the rasteriser names its.
#include <gtest/gtest.h>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Threads.h"

namespace {

std::vector<int> coresOf(pthread_t thread) {
    cpu_set_t set;
    CPU_ZERO(&set);
    pthread_getaffinity_np(thread, sizeof set, &set);
    std::vector<int> cores;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) cores.push_back(cpu);
    return cores;
}

// Threads that wait, named as asked, until the test lets them go.
class NamedThreads {
public:
    explicit NamedThreads(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            threads_.emplace_back([this, name] {
                pthread_setname_np(pthread_self(), name.c_str());
                std::unique_lock lock(mutex_);
                ++named_;
                changed_.notify_all();
                changed_.wait(lock, [this] { return done_; });
            });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return named_ == names.size(); });
    }
    ~NamedThreads() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    pthread_t operator[](std::size_t i) { return threads_[i].native_handle(); }

private:
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t named_ = 0;
    bool done_ = false;
};

TEST(RasteriserThreads, EachNumberedThreadTakesItsCoreInTurnAndTheRestKeepTheirs) {
    const std::vector<int> allowed = coresOf(pthread_self());
    if (allowed.size() < 2) GTEST_SKIP() << "one core: nothing to spread over";
    const std::size_t n = allowed.size();
    // Numbers past the cores' count come round again; a name that only begins alike, or whose
    // number is followed by more, is not one of them.
    NamedThreads threads({"drawer-0", "drawer-1", "drawer-" + std::to_string(n + 1), "drawer-x", "drawer-1b", "drawer-"});
    EXPECT_EQ(engine::platform::spreadThreads("drawer-"), 3);
    EXPECT_EQ(coresOf(threads[0]), std::vector<int>{allowed[0]});
    EXPECT_EQ(coresOf(threads[1]), std::vector<int>{allowed[1]});
    EXPECT_EQ(coresOf(threads[2]), std::vector<int>{allowed[1]});
    for (std::size_t untouched : {3u, 4u, 5u}) EXPECT_EQ(coresOf(threads[untouched]), allowed) << untouched;
    EXPECT_EQ(coresOf(pthread_self()), allowed) << "the calling thread keeps every core";
    EXPECT_EQ(engine::platform::spreadThreads("nobody-"), 0);
}

}  // namespace
#endif
