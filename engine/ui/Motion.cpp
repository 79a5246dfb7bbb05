/*
 * onLive stamps the clock, and opacity climbs evenly from 0 to 1 over `seconds` from there.
 */
#include "engine/ui/Motion.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine::ui {

void FadeIn::onLive() { shownAt_ = engine().time.unscaledTime; }

float FadeIn::opacity(double now) const {
    if (seconds <= 0) return 1;
    return static_cast<float>(std::clamp((now - shownAt_) / seconds, 0.0, 1.0));
}

}  // namespace engine::ui
