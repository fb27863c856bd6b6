#pragma once
// Paces presents at the game's speed, 60 a second, whatever the display's refresh: the world
// moves one step per presented frame, so the rate of presents is the speed of the game.
//   Vsync         a display at 59 to 61 Hz with presents that wait for its blank: every
//                 present takes the next blank;
//   NearestBlank  a faster display with vsync: each present starts half a refresh before its
//                 1/60 s deadline, so that it lands on the blank nearest that deadline;
//   Sleep         a slower display, an unknown refresh, or no vsync: presents are spaced by
//                 sleeping to steady deadlines 1/60 s apart.
// Deadlines follow a steady rhythm. Frames held up for a moment (up to 1/4 s) catch up
// without waiting; a frame later than that is presented at once and starts a new rhythm. A
// machine too slow for 60 gets a slower game, never a skipped step.

#include <chrono>
#include <functional>

class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;
    enum class Pacing { Vsync, NearestBlank, Sleep };

    // The pacer's time: reading the clock and sleeping until a moment. RealTime() by default;
    // a test gives a simulated one.
    struct Timer {
        std::function<Clock::time_point()> now;
        std::function<void(Clock::time_point)> sleepUntil;
    };
    static Timer RealTime();

    // How presents are paced on a display refreshing at `refreshRate` Hz (0 or implausible:
    // unknown) where presenting waits for the blank (`vsync`).
    static Pacing Choose(double refreshRate, bool vsync);
    // Whether the renderer should wait for the blank on such a display, if it can.
    static bool WantsVsync(double refreshRate) {
        return Choose(refreshRate, true) != Pacing::Sleep;
    }

    FramePacer() : FramePacer(0.0, false) {}
    FramePacer(double refreshRate, bool vsync, Timer timer = RealTime());

    // Presents one frame when its time comes: waits as the pacing needs, calls `present`, and
    // notes when it returned.
    void Present(const std::function<void()>& present);

    // The two halves of Present, for a caller with its own clock: when the frame may be
    // presented (never earlier than `now`), and that a present returned at `now`.
    Clock::time_point PresentTime(Clock::time_point now);
    void Presented(Clock::time_point now);

    // Vsync turns into Sleep once presents turn out not to wait for the blank.
    Pacing CurrentPacing() const { return pacing; }
    // 1/60 s: the time between two deadlines.
    static constexpr Clock::duration Period() {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(16'666'667));
    }

  private:
    Timer timer;
    Pacing pacing;
    Clock::duration refreshPeriod; // of the display; 1/60 s when unknown
    bool started = false;
    Clock::time_point deadline{};
    Clock::time_point lastPresent{};
    int fastPresents = 0;
};
