// The software rasteriser's drawing threads held one to a core (engine/platform/Threads.h), shown on
// threads of the test's own named as the rasteriser names its.
#include <gtest/gtest.h>

#ifdef __linux__
#include <pthread.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Threads.h"

namespace {

using engine::platform::coresOf;

// Threads that wait, named as asked, until the test lets them go.
class NamedThreads {
public:
    explicit NamedThreads(const std::vector<std::string>& names) {
        ids_.resize(names.size());
        for (std::size_t i = 0; i < names.size(); ++i)
            threads_.emplace_back([this, i, name = names[i]] {
                pthread_setname_np(pthread_self(), name.c_str());
                std::unique_lock lock(mutex_);
                ids_[i] = gettid();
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
    // The i-th thread's kernel id.
    int operator[](std::size_t i) const { return ids_[i]; }

private:
    std::vector<std::thread> threads_;
    std::vector<int> ids_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t named_ = 0;
    bool done_ = false;
};

TEST(RasteriserThreads, EachNumberedThreadTakesItsCoreInTurnAndTheRestKeepTheirs) {
    const std::vector<int> allowed = coresOf(0);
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
    EXPECT_EQ(coresOf(0), allowed) << "the calling thread keeps every core";
    EXPECT_EQ(engine::platform::spreadThreads("nobody-"), 0);
}

}  // namespace
#endif
