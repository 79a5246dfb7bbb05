#pragma once
// The tags of the track's zones that do not crash the rider, for the wheels and for the rider's
// body. Anything else a wheel's trigger or the body touches crashes the rider: untagged volumes and
// surfaces, and "Coin" (a coin-shaped hazard, never a pickup).
#include <algorithm>
#include <array>
#include <string_view>

namespace game::zones {

inline constexpr std::array<std::string_view, 18> kWheelSafe = {
    "AnimTrigger", "Anim",     "StopPlayer", "Boost",        "Gravity",     "DefaultControl",
    "Breakable",   "Finish",   "GlassBreak", "DisableControl", "BlastTrigger", "HeliControl",
    "collectables", "FarCam",  "NearCam",    "Glass",        "GlassDowm",   "DoNothing"};

// Unlike the wheels' list, no "Breakable": the body touching a breakable object crashes. "Boost",
// "Gravity" and "Checkpoint" are the body's own zones, handled before the list is asked.
inline constexpr std::array<std::string_view, 15> kBodySafe = {
    "AnimTrigger", "DefaultControl", "Anim",    "Finish",  "GlassBreak", "DisableControl", "BlastTrigger",
    "HeliControl", "collectables",   "FarCam",  "NearCam", "Glass",      "GlassDowm",      "StopPlayer",
    "DoNothing"};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view tag) {
    return std::find(list.begin(), list.end(), tag) != list.end();
}

}  // namespace game::zones
