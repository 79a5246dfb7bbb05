/*
 * Scans the process status text for one key and converts its kB figure, so 2048 gives 2.
 */
#include "engine/core/PeakMemory.h"

#include <fstream>
#include <string>

namespace engine {

double peakResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024;
        }
        // Skips the value, leaving the next line's key to read.
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

}  // namespace engine
