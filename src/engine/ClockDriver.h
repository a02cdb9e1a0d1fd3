#pragma once

#include "engine/GameSpeed.h"

#include <functional>

namespace tarnwake::engine {

class TBattleState;

// The one driver of the clock: the desktop program's two timers, the headless runner's loop and
// a replay all run the minute through it, so play and replay call the same code. It keeps what
// only the driving needs (the minutes still to run, whether the next may start, which timer
// runs); the battle keeps its own clock.
//
// The run timer starts minutes; the sub-step timer cuts a minute's motion into sub-steps and
// finishes it. The desktop program runs two timers at the intervals the driver gives and calls
// the ticks; the headless loop calls them one after the other. Between ticks a replay gives
// back the orders the recorded game gave at that point of the clock.
class TClockDriver {
public:
    explicit TClockDriver(TBattleState& state) : state_(state) {}

    // "Turn" 1, "Run 5 minutes" 5, "Run" until stopped. Refused with "Scenario is finished!"
    // once the game is over.
    static constexpr int kRunUntilStopped = 1111111115;
    void RunMinutes(int count);
    // The minute in motion completes; no other starts after it.
    void RequestPause();

    // What each timer does when it fires.
    void RunTimerTick();
    void SubStepTick();
    // The run timer's tick at once (the space key): the next minute starts now when one is due.
    void TickNow() { RunTimerTick(); }
    // The start of a minute, for those who drive a minute by hand (benchmarks and tests that act
    // between the start and the first sub-step).
    void StartMinute();

    bool RunTimerEnabled() const { return runTimer_; }
    bool SubStepTimerEnabled() const { return subStepTimer_; }
    bool Running() const { return runTimer_ || subStepTimer_; }
    // No minute is in motion: the next may start.
    bool MinuteReady() const { return minuteReady_; }
    int MinutesToRun() const { return minutesToRun_; }
    int RunTimerInterval() const;
    int SubStepTimerInterval() const;

    // Runs the clock without timers until the run ends (a pause, a break event, the end of the
    // game); answers the minutes completed.
    int RunHeadless(int minutes);
    // Runs `minutes` whole minutes without timers, or until the game ends: a break event only
    // pauses the desktop program, so the run goes straight on. `afterMinute` is called at the
    // end of every minute. Answers the minutes completed. The headless runner, replays and the
    // tests all run a game this way.
    int RunWholeMinutes(int minutes, const std::function<void()>& afterMinute = {});

private:
    void FinishMinute();
    // A replay gives back what the recorded game did before this tick.
    void PlayDue();

    TBattleState& state_;
    int minutesToRun_ = 0;
    bool minuteReady_ = true;
    bool runTimer_ = false;
    bool subStepTimer_ = false;
};

// The same for a game between two minutes, without keeping a driver.
int RunHeadless(TBattleState& state, int minutes);
int RunWholeMinutes(TBattleState& state, int minutes,
                    const std::function<void()>& afterMinute = {});

} // namespace tarnwake::engine
