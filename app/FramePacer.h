#pragma once
// Paces the windowed loop's frames to the display and says how long each frame was.
//
// With vsync the swap itself waits for the display. Where it does not (the driver refuses it, or
// the swaps come back faster than the display refreshes: some compositors, software drivers, a
// hidden window), the loop is capped at the display's rate: it sleeps until the next frame is due,
// never spins, and never runs extra frames to catch up after a long one.
//
// The frame time it feeds the game is the time between frame starts, on the clock. Frames paced
// by the display jitter by a fraction of a millisecond around whole refreshes; such a frame is fed
// as the whole refreshes, and the rest is kept and paid back a little each frame, so the motion is
// even and the game's time stays with the clock. A long frame is fed as long as it was.
//
// Times are seconds on one steady clock; the caller sleeps.
namespace app {

class FramePacer {
public:
    static constexpr double kAssumedRate = 60;       // refreshes a second when the display does not say
    static constexpr double kSnapTolerance = 0.0005;  // seconds from whole refreshes that count as jitter
    static constexpr double kPaybackShare = 0.1;      // of the kept rest, paid back each frame
    static constexpr int kFastSwapsToCap = 10;        // swaps faster than the display before the cap holds

    // Without vsync the cap holds from the first frame.
    explicit FramePacer(double refreshRate = kAssumedRate, bool vsync = true);

    // The display's refreshes a second; 0 or less: unknown, kAssumedRate is used.
    void setRefreshRate(double refreshRate);
    double refreshPeriod() const { return period_; }
    bool capped() const { return capped_; }

    // A frame starts at `now`: the frame time to feed the game (the first frame: one refresh).
    double frameStarts(double now);
    // Its picture was swapped at `now`: seconds to sleep before the next frame starts.
    double afterSwap(double now);

private:
    double period_ = 1 / kAssumedRate;
    bool capped_ = false;
    int fastSwaps_ = 0;
    bool started_ = false;
    bool swapped_ = false;
    double lastStart_ = 0;
    double lastSwap_ = 0;
    double nextStart_ = 0;  // capped: when the next frame is due, a refresh after the last was
    double kept_ = 0;       // clock time not yet fed to the game
};

}  // namespace app
