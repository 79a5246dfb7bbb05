#pragma once
// The gameplay event log: level starts and completions, named with the level number
// ("LevelStart7"), written to the engine log and sent to the analytics service. One lives from the
// splash scene on, kept across scene loads; scripts reach it through `instance`.
#include <string>

#include "engine/core/Behaviour.h"

namespace game {

class ANALYTICS final : public engine::Behaviour {
    TILT_COMPONENT(ANALYTICS)
public:
    static inline engine::Ref<ANALYTICS> instance;

    void awake() override;
    void levelStartAnalytics();
    void levelCompleteAnalytics();
    void levelFailAnalytics();

private:
    // Reads "levelNumber" and appends it to `prefix`.
    std::string eventName(const char* prefix);
    void report(const char* prefix);
};

}  // namespace game
