/*
 * Checks a level's three set times when its fields are validated and decides which medal a run
 * wins. Runs are compared in whole milliseconds, so the times in seconds are converted first.
 */
#include "game/level/MedalTimes.h"

#include <cmath>

namespace game {

namespace {

// std::to_string gives six decimals, so "26.000000" loses its zeros and then its point to become
// "26", and "30.500000" becomes "30.5". The point stops the erasing, so zeros before it stay.
std::string seconds(float s) {
    std::string text = std::to_string(s);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

std::string medalName(Medal medal) {
    switch (medal) {
    case Medal::Gold: return "gold";
    case Medal::Silver: return "silver";
    case Medal::Bronze: return "bronze";
    case Medal::None: break;
    }
    return "";
}

void MedalTimes::fields(engine::FieldVisitor& v) {
    v.field("gold", gold);
    v.field("silver", silver);
    v.field("bronze", bronze);
}

std::vector<engine::FieldProblem> MedalTimes::fieldProblems() const {
    std::vector<engine::FieldProblem> out;
    struct Set {
        const char* name;
        float time;
    };
    // Listed from quickest to slowest, as the order check compares each entry with the one before.
    // The test !(time > 0) also catches NaN.
    const Set sets[] = {{"gold", gold}, {"silver", silver}, {"bronze", bronze}};
    for (const Set& s : sets)
        if (!(s.time > 0) || s.time > kLongest)
            out.push_back({s.name, "expected the " + std::string(s.name) + " time in seconds, above 0 and at most " +
                                       seconds(kLongest) + ", found " + seconds(s.time)});
    // The order is judged only when all three times are in range, so one bad value is not reported
    // twice.
    if (!out.empty()) return out;
    // Each medal is slower to win than the one above it.
    for (std::size_t i = 1; i < 3; ++i)
        if (!(sets[i].time > sets[i - 1].time))
            out.push_back({sets[i].name, "expected a time above " + std::string(sets[i - 1].name) + "'s " +
                                             seconds(sets[i - 1].time) + " s (gold < silver < bronze), found " +
                                             seconds(sets[i].time)});
    return out;
}

int MedalTimes::milliseconds(Medal medal) const {
    const float s = medal == Medal::Gold ? gold : medal == Medal::Silver ? silver : medal == Medal::Bronze ? bronze : 0;
    return static_cast<int>(std::lround(static_cast<double>(s) * 1000));
}

// Tries the best medal first. With 26, 30 and 36 s, a run of 30000 ms wins silver and one of 30001
// ms bronze.
Medal MedalTimes::medalFor(int runMs) const {
    for (Medal m : {Medal::Gold, Medal::Silver, Medal::Bronze})
        if (runMs <= milliseconds(m)) return m;
    return Medal::None;
}

std::optional<Medal> MedalTimes::next(Medal won) {
    // Gold has to leave here, since the step up relies on consecutive enum values and 4 is no
    // medal.
    if (won == Medal::Gold) return std::nullopt;
    return static_cast<Medal>(static_cast<int>(won) + 1);
}

}  // namespace game
