#include "game/flow/ANALYTICS.h"

#include <stdexcept>

#include "engine/analytics/Analytics.h"
#include "engine/core/GameObject.h"
#include "game/flow/SettingsKeys.h"

namespace game {

void ANALYTICS::awake() {
    instance = engine::Ref<ANALYTICS>(std::static_pointer_cast<ANALYTICS>(shared_from_this()));
    gameObject().keepOnLoad();
}

std::string ANALYTICS::eventName(const char* prefix) {
    return prefix + std::to_string(settings(engine()).getInt(keys::kLevelNumber));
}

void ANALYTICS::report(const char* prefix) {
    engine().log.line(eventName(prefix));
    // The level is read again for the event itself, as the log line and the event are two reports.
    const std::string name = eventName(prefix);
    auto* service = engine().system<engine::Analytics>();
    if (!service) throw std::runtime_error("no analytics service is running");
    service->logEvent(name);
}

void ANALYTICS::levelStartAnalytics() {
    try {
        report("LevelStart");
    } catch (...) {
        // A level must start whether or not its start could be recorded.
    }
}

void ANALYTICS::levelCompleteAnalytics() { report("LevelComplete"); }

void ANALYTICS::levelFailAnalytics() { report("LevelFail"); }

}  // namespace game
