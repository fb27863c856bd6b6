#pragma once
// Keeps flips to the display's refresh. Where presenting waits for the refresh (vsync) the
// pacer only watches that it really does; where it does not (no vsync, a software renderer,
// a virtual display, or vsync that turns out not to wait), flips are spaced by sleeping to a
// steady deadline one refresh period apart. The game is never left to run unthrottled.

#include <chrono>

class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    FramePacer() : FramePacer(0.0, false) {}
    // `refreshRate` in Hz (60 when unknown, that is 0 or implausible); `vsync`: the renderer
    // says that presenting waits for the refresh.
    FramePacer(double refreshRate, bool vsync);

    // When the frame may be presented: `now` while vsync does the waiting, else the next
    // deadline (never earlier than `now`).
    Clock::time_point PresentTime(Clock::time_point now);
    // Tells the pacer that a present returned at `now`.
    void Presented(Clock::time_point now);

    bool TrustsVsync() const { return vsync; }
    Clock::duration Period() const { return period; }

  private:
    Clock::duration period;
    bool vsync;
    bool started = false;
    Clock::time_point deadline{};
    Clock::time_point lastPresent{};
    int fastPresents = 0;
};
