/*
 * Holds one process-wide starting moment on a steady clock, so changes to the system's time do not
 * disturb the measured start-up.
 */
#include "app/Launch.h"

#include <chrono>
#include <optional>

namespace app {
namespace {
std::optional<std::chrono::steady_clock::time_point> launched;
}

void markLaunch() { launched = std::chrono::steady_clock::now(); }

double millisecondsSinceLaunch() {
    if (!launched) markLaunch();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - *launched).count();
}

}  // namespace app
