#pragma once
// A level's three set times, kept in its level file on the track's root:
//   "components": [ { "type": "MedalTimes", "gold": 26, "silver": 30, "bronze": 36 } ]
// Seconds of a run (RunTimer); a run at or under a time wins that medal. Gold is the quickest:
// gold < silver < bronze, all above 0 (and at most an hour), or the level does not load (the validator names the field).
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

// What a run won; higher is better, as the store keeps it.
enum class Medal { None = 0, Bronze = 1, Silver = 2, Gold = 3 };

// "gold", "silver", "bronze" or "" for none.
std::string medalName(Medal medal);

class MedalTimes final : public engine::Component {
    TILT_COMPONENT(MedalTimes)
public:
    static constexpr float kLongest = 3600;  // seconds: no set time is longer

    float gold = 0;    // seconds
    float silver = 0;
    float bronze = 0;

    void fields(engine::FieldVisitor& v) override;
    std::vector<engine::FieldProblem> fieldProblems() const override;

    // The set time of `medal` in milliseconds (rounded); 0 for none.
    int milliseconds(Medal medal) const;
    // The best medal a run of `runMs` milliseconds wins.
    Medal medalFor(int runMs) const;
    // The medal above `won` (none for gold).
    static std::optional<Medal> next(Medal won);
};

}  // namespace game
