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

int spreadThreads(std::string_view prefix) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(getpid(), sizeof allowed, &allowed) != 0) return 0;
    std::vector<int> cores;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) cores.push_back(cpu);
    if (cores.size() < 2) return 0;

    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return 0;
    int placed = 0;
    while (const dirent* entry = readdir(tasks)) {
        const std::string tid = entry->d_name;
        if (tid.front() == '.') continue;
        std::string name;
        std::getline(std::ifstream("/proc/self/task/" + tid + "/comm"), name);
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        unsigned k = 0;
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size();
        if (const auto [end, error] = std::from_chars(first, last, k); error != std::errc() || end != last) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cores[k % cores.size()], &one);
        if (sched_setaffinity(std::stoi(tid), sizeof one, &one) == 0) ++placed;
    }
    closedir(tasks);
    return placed;
}

#else

int spreadThreads(std::string_view) { return 0; }

#endif

}  // namespace engine::platform
