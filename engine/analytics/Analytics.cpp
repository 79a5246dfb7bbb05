/*
 * Holds one append-mode file and adds a JSON line to it for each event. A null file_ means
 * recording is off, whether nothing was opened yet, the open failed or a write failed. open may be
 * called again to start over on another path.
 */
#include "engine/analytics/Analytics.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>

namespace engine {

Analytics::~Analytics() {
    if (file_) std::fclose(file_);
}

void Analytics::open(const std::string& path) {
    if (file_) std::fclose(file_);
    path_ = path;
    file_ = std::fopen(path.c_str(), "a");
    if (!file_) log_.line("cannot open the event log " + path + "; events of this run are not recorded");
}

void Analytics::logEvent(const std::string& name) {
    if (!file_ || muted_) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string line = nlohmann::json{{"t", ms}, {"event", name}}.dump() + "\n";
    if (std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fflush(file_) == 0) return;
    // A full disk or a lost device: said once, and the run goes on without its events.
    log_.line("writing the event log " + path_ + " failed (" + std::strerror(errno) +
              "); later events of this run are not recorded");
    // Clearing the pointer makes later calls return at once, so the failure is logged once.
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace engine
