#include "engine/analytics/Analytics.h"

#include <chrono>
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
    if (!file_) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string line = nlohmann::json{{"t", ms}, {"event", name}}.dump() + "\n";
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

}  // namespace engine
