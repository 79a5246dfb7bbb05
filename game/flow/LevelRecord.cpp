#include "game/flow/LevelRecord.h"

#include "engine/core/Engine.h"
#include "game/flow/SettingsKeys.h"
#include "game/flow/Steps.h"
#include "game/level/RunTimer.h"

namespace game {

void LevelRecord::fields(engine::FieldVisitor& v) {
    v.field("level", level);
    v.field("chip", chip);
    v.field("medals", medals);
    v.field("best", best);
}

void LevelRecord::start() {
    attemptOperation(engine(), "LevelRecord", "start", [&] {
        const engine::SettingsStore& store = settings(engine());
        const int time = store.getInt(keys::bestTime(level));
        // No time anyone rode (never finished, or a damaged store): nothing to show.
        gameObject().setActive(time > 0);
        if (time <= 0) return;
        need(best, "best time label").text = RunTimer::format(time);
        // A stored medal the game never writes (a hand-edited store) shows none.
        const int held = store.getInt(keys::medal(level));
        if (engine::GameObject* c = chip.get()) c->setActive(held >= 1 && held <= static_cast<int>(medals.size()));
        for (std::size_t i = 0; i < medals.size(); ++i)
            if (engine::GameObject* m = medals[i].get()) m->setActive(static_cast<int>(i) + 1 == held);
    });
}

}  // namespace game
