/*
 * Pins numbered threads to single cores by reading their names from /proc and setting their
 * affinity. The allowed cores come from coresOf(), whose empty result on failure makes
 * spreadThreads() place nothing.
 */
#include "engine/platform/Threads.h"

#ifdef __linux__
#include <dirent.h>
#include <sched.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <string>
#include <vector>
#endif

namespace engine::platform {

#ifdef __linux__

std::vector<int> coresOf(int thread) {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cores;
    if (sched_getaffinity(thread, sizeof set, &set) != 0) return cores;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) cores.push_back(cpu);
    return cores;
}

int spreadThreads(std::string_view prefix) {
    // The process id is also the main thread's id, so this reads the main thread's cores,
    // whichever thread calls.
    const std::vector<int> cores = coresOf(getpid());
    if (cores.size() < 2) return 0;

    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return 0;
    int placed = 0;
    while (const dirent* entry = readdir(tasks)) {
        const std::string tid = entry->d_name;
        if (tid.front() == '.') continue;
        std::string name;
        std::getline(std::ifstream("/proc/self/task/" + tid + "/comm"), name);
        // Something must follow the prefix. Linux keeps 15 characters of a thread name, so prefix
        // and number have to fit in that.
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        unsigned k = 0;
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size();
        // The rest of the name must be a number to its last character.
        if (const auto [end, error] = std::from_chars(first, last, k); error != std::errc() || end != last) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        // With cores 0, 2 and 4, thread number 5 gets index 5 % 3 = 2, which is core 4.
        CPU_SET(cores[k % cores.size()], &one);
        if (sched_setaffinity(std::stoi(tid), sizeof one, &one) == 0) ++placed;
    }
    closedir(tasks);
    return placed;
}

#else

int spreadThreads(std::string_view) { return 0; }
std::vector<int> coresOf(int) { return {}; }

#endif

}  // namespace engine::platform
