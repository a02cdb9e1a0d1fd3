#include "engine/ClockDriver.h"

#include "core/Messages.h"
#include "engine/BattleState.h"
#include "engine/MinuteRunner.h"
#include "engine/Replay.h"
#include "engine/phases/Clock.h"

namespace tarnwake::engine {

void TClockDriver::RunMinutes(int count) {
    if (state_.ScenarioFinished) {
        state_.Messages().Inform("Scenario is finished!");
        return;
    }
    // What the recorded game did before this request comes first, so that a replay caps the
    // speed where the game did.
    PlayDue();
    ApplySpeedCap(state_);
    // A request while a minute is in motion lets that minute finish first: the next starts
    // only once it has.
    minuteReady_ = !subStepTimer_;
    state_.PausePending = false;
    minutesToRun_ = count;
    runTimer_ = true;
}

void TClockDriver::RequestPause() {
    if (runTimer_) {
        state_.PausePending = true;
    }
}

int TClockDriver::RunTimerInterval() const {
    return GameSpeed(state_.SpeedIndex).RunTimerMs;
}

int TClockDriver::SubStepTimerInterval() const {
    return GameSpeed(state_.SpeedIndex).SubStepTimerMs;
}

void TClockDriver::PlayDue() {
    if (state_.Journal.PlayingBack()) {
        PlayDueEntries(state_);
    }
}

void TClockDriver::RunTimerTick() {
    PlayDue();
    if (minutesToRun_ > 0 && minuteReady_ && !state_.ScenarioFinished) {
        StartMinute();
    }
    if (minutesToRun_ <= 0 || state_.ScenarioFinished) {
        runTimer_ = false;
    }
    if (state_.PausePending) {
        minutesToRun_ = 0;
        runTimer_ = false;
    }
}

void TClockDriver::StartMinute() {
    minuteReady_ = false;
    --minutesToRun_;
    RunStartOfMinute(state_);
    subStepTimer_ = true;
}

void TClockDriver::SubStepTick() {
    PlayDue();
    RunSubStep(state_);
    --state_.SubStepsLeft;
    if (state_.SubStepsLeft <= 0) {
        subStepTimer_ = false;
        FinishMinute();
        state_.SubStepsLeft = 0;
    }
}

void TClockDriver::FinishMinute() {
    RunEndOfMinute(state_);
    minuteReady_ = true;
    // A pause asked for, a break event or the end of the game stops the run after this minute.
    if (state_.PausePending || state_.ScenarioFinished) {
        runTimer_ = false;
    }
}

int TClockDriver::RunHeadless(int minutes) {
    const int start = state_.TimeElapsed;
    RunMinutes(minutes);
    // The desktop program's two timers, as one loop: a sub-step whenever a minute is in
    // motion, otherwise a run-timer event. Nothing waits.
    while (Running()) {
        if (subStepTimer_) {
            SubStepTick();
        } else {
            RunTimerTick();
        }
    }
    return state_.TimeElapsed - start;
}

int TClockDriver::RunWholeMinutes(int minutes, const std::function<void()>& afterMinute) {
    const int start = state_.TimeElapsed;
    while (state_.TimeElapsed - start < minutes && !state_.ScenarioFinished) {
        if (RunHeadless(1) == 0) {
            break;
        }
        if (afterMinute) {
            afterMinute();
        }
    }
    return state_.TimeElapsed - start;
}

int RunHeadless(TBattleState& state, int minutes) {
    TClockDriver driver(state);
    return driver.RunHeadless(minutes);
}

int RunWholeMinutes(TBattleState& state, int minutes, const std::function<void()>& afterMinute) {
    TClockDriver driver(state);
    return driver.RunWholeMinutes(minutes, afterMinute);
}

} // namespace tarnwake::engine
