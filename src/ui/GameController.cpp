/*
 * Drives an engine::TClockDriver from two Qt timers and tells the window when the run state
 * changes. SetWorld swaps in a world, builds a fresh driver for it and registers the controller as
 * that world's view. Run, SetSpeed and every timer tick end in Sync, which starts or stops each
 * timer as the driver asks and emits stateChanged and runEnded when running flips. Pause only asks
 * the driver and leaves the timers to the next Sync. The inTick_ flag makes any tick that arrives
 * while another is still in progress do nothing.
 */
#include "ui/GameController.h"

#include "engine/Orders.h"

namespace tarnwake::ui {

TGameController::TGameController(QObject* parent) : QObject(parent) {
    connect(&runTimer_, &QTimer::timeout, this, &TGameController::OnRunTimer);
    connect(&subStepTimer_, &QTimer::timeout, this, &TGameController::OnSubStepTimer);
}

TGameController::~TGameController() {
    // Detach first so the world holds no pointer to a destroyed view.
    if (world_ != nullptr) {
        world_->Services.View = nullptr;
    }
}

void TGameController::SetWorld(engine::TBattleState* world) {
    // Stop both timers before the swap so that no tick reaches a driver that is about to be
    // destroyed.
    runTimer_.stop();
    subStepTimer_.stop();
    if (world_ != nullptr) {
        world_->Services.View = nullptr;
    }
    world_ = world;
    // Every other method relies on driver_ being set whenever world_ is.
    driver_ = world_ != nullptr ? std::make_unique<engine::TClockDriver>(*world_) : nullptr;
    // A new world starts as not running, so the first Sync that finds it running emits
    // stateChanged.
    wasRunning_ = false;
    if (world_ != nullptr) {
        world_->Services.View = this;
    }
    emit stateChanged();
}

void TGameController::Run(int minutes) {
    if (world_ == nullptr || inTick_) {
        return;
    }
    driver_->RunMinutes(minutes);
    Sync();
}

void TGameController::Pause() {
    if (world_ == nullptr) {
        return;
    }
    driver_->RequestPause();
    emit stateChanged();
}

void TGameController::TickNow() {
    if (world_ == nullptr) {
        return;
    }
    // Going through OnRunTimer keeps the re-entry guard and the closing Sync.
    OnRunTimer();
}

void TGameController::SetSpeed(int index) {
    if (world_ == nullptr) {
        return;
    }
    engine::IssueOrder(*world_, engine::TSpeedOrder{index});
    Sync();
}

bool TGameController::Running() const {
    return world_ != nullptr && (driver_->Running());
}

void TGameController::OnRunTimer() {
    if (world_ == nullptr || inTick_) {
        return;
    }
    inTick_ = true;
    driver_->RunTimerTick();
    inTick_ = false;
    Sync();
}

void TGameController::OnSubStepTimer() {
    if (world_ == nullptr || inTick_) {
        return;
    }
    inTick_ = true;
    driver_->SubStepTick();
    inTick_ = false;
    emit subStepped();
    Sync();
}

void TGameController::Sync() {
    if (world_ == nullptr) {
        return;
    }
    // The intervals follow the speed, which may change during a run.
    if (driver_->RunTimerEnabled()) {
        // QTimer::start restarts the countdown, so the timer is restarted only when its interval
        // changed or it had stopped; otherwise each Sync would push the next tick back.
        if (runTimer_.interval() != driver_->RunTimerInterval() || !runTimer_.isActive()) {
            runTimer_.start(driver_->RunTimerInterval());
        }
    } else {
        runTimer_.stop();
    }
    if (driver_->SubStepTimerEnabled()) {
        if (subStepTimer_.interval() != driver_->SubStepTimerInterval() ||
            !subStepTimer_.isActive()) {
            subStepTimer_.start(driver_->SubStepTimerInterval());
        }
    } else {
        subStepTimer_.stop();
    }
    const bool running = Running();
    // When a run ends (running false, wasRunning_ true), stateChanged is emitted first, then
    // runEnded.
    if (running != wasRunning_) {
        wasRunning_ = running;
        emit stateChanged();
        if (!running) {
            emit runEnded();
        }
    }
}

} // namespace tarnwake::ui
