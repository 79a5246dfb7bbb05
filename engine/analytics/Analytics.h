#pragma once
// Gameplay events by name, appended one JSON object a line to analytics.jsonl:
//   {"t": <milliseconds since the epoch>, "event": "LevelStart3"}
// Each event is written out before logEvent returns, so a crash loses none.
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"

namespace engine {

class Analytics : public EngineSystem {
public:
    explicit Analytics(Log& log) : log_(log) {}
    ~Analytics() override;
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Appends to `path`; when it cannot be opened or a write fails, logs that once and drops the
    // events from then on.
    void open(const std::string& path);
    void logEvent(const std::string& name);
    // While muted, events are dropped (what happens is not play: a ride being watched).
    void setMuted(bool muted) { muted_ = muted; }

private:
    bool muted_ = false;
    Log& log_;
    std::FILE* file_ = nullptr;
    std::string path_;
};

}  // namespace engine
