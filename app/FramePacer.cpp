/*
 * Keeps two separate reckonings for the loop: frameStarts() smooths the time fed to the game, and
 * afterSwap() works out the sleep. They are called in turn for each frame and share the refresh
 * period and the last start.
 */
#include "app/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace app {

FramePacer::FramePacer(double refreshRate, bool vsync) : capped_(!vsync) { setRefreshRate(refreshRate); }

void FramePacer::setRefreshRate(double refreshRate) {
    period_ = 1 / (refreshRate > 0 ? refreshRate : kAssumedRate);
}

double FramePacer::frameStarts(double now) {
    if (!started_) {
        started_ = true;
        lastStart_ = now;
        nextStart_ = now;
        return period_;
    }
    const double measured = now - lastStart_;
    lastStart_ = now;
    const double refreshes = std::round(measured / period_);
    if (refreshes < 1 || std::abs(measured - refreshes * period_) > kSnapTolerance) return measured;
    // At 60 Hz a frame of 17.0 ms is 0.33 ms over one refresh: that joins kept_, a tenth is paid
    // back, and about 16.7 ms is returned.
    kept_ += measured - refreshes * period_;
    const double payback = kept_ * kPaybackShare;
    kept_ -= payback;
    return refreshes * period_ + payback;
}

double FramePacer::afterSwap(double now) {
    if (!capped_ && swapped_) {
        // One swap at normal pace resets the count, so only an unbroken run turns the cap on.
        fastSwaps_ = now - lastSwap_ < 0.75 * period_ ? fastSwaps_ + 1 : 0;
        if (fastSwaps_ >= kFastSwapsToCap) {
            capped_ = true;
            // Until now the due time has stood at the first frame's start, so it is moved to the
            // current frame's.
            nextStart_ = lastStart_;
        }
    }
    swapped_ = true;
    lastSwap_ = now;
    if (!capped_) return 0;
    nextStart_ = std::max(nextStart_ + period_, now);  // a late frame: the next one starts now, no catching up
    return nextStart_ - now;
}

}  // namespace app
