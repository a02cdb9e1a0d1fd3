/*
 * Builds the clock's toolbar controls and a pause caption laid over the chart, and keeps them in
 * step with the session's world and the controller. Each run slot disables its own action, asks
 * the controller to run, then calls Refresh. Refresh works out every control's enabled state from
 * three facts: whether a world is loaded, whether the controller is running, and whether the
 * scenario has finished. The speed box's rows are speeds counted from kSlowestSpeed, so row =
 * speed - kSlowestSpeed. The caption is a child label of the chart. It is re-centred on every
 * Refresh and, through an event filter on the chart, on every chart resize.
 */
#include "ui/ClockBar.h"

#include "engine/BattleState.h"
#include "engine/GameSpeed.h"
#include "ui/ChartView.h"
#include "ui/GameController.h"
#include "ui/GameSession.h"
#include "ui/ToolIcons.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

namespace tarnwake::ui {

// Parented to the window, so Qt deletes the clock bar together with the window.
TClockBar::TClockBar(TGameSession& session, TGameController& controller, QToolBar* bar,
                     TChartView* chart, QWidget* window)
    : QObject(window), session_(session), controller_(controller), chart_(chart), window_(window) {
    bar->addSeparator();
    turn_ = AddAction(bar, "Turn", "Turn", &TClockBar::Turn);
    runFive_ = AddAction(bar, "Run 5 minutes", "Run 5", &TClockBar::RunFive);
    run_ = AddAction(bar, "Run", "Run", &TClockBar::RunUntilStopped);
    pause_ = AddAction(bar, "Pause", "Pause", &TClockBar::Pause);
    bar->addSeparator();
    gameSpeed_ = new QComboBox(bar);
    gameSpeed_->setObjectName("gameSpeed");
    // One row per speed from slowest to fastest, in order; the box's row index is always the speed
    // minus kSlowestSpeed.
    for (int i = engine::kSlowestSpeed; i <= engine::kFastestSpeed; ++i) {
        gameSpeed_->addItem(engine::GameSpeed(i).Name);
    }
    gameSpeed_->setCurrentIndex(engine::kNormalSpeed - engine::kSlowestSpeed);
    gameSpeed_->setToolTip("Game speed");
    bar->addWidget(gameSpeed_);
    // activated fires only on the player's choice, not on the setCurrentIndex calls in Refresh, so
    // showing the speed never feeds back into SetSpeed.
    connect(gameSpeed_, &QComboBox::activated, this, [this](int index) {
        controller_.SetSpeed(index + engine::kSlowestSpeed);
        Refresh();
        emit speedChanged();
    });
    speedDown_ = new QToolButton(bar);
    speedDown_->setText("<");
    speedDown_->setToolTip("Game speed down");
    bar->addWidget(speedDown_);
    connect(speedDown_, &QToolButton::clicked, this, &TClockBar::SpeedDown);
    speedUp_ = new QToolButton(bar);
    speedUp_->setText(">");
    speedUp_->setToolTip("Game speed up");
    bar->addWidget(speedUp_);
    connect(speedUp_, &QToolButton::clicked, this, &TClockBar::SpeedUp);

    // A child of the chart, so it floats over the chart's top edge; it stays hidden until Refresh
    // finds a caption to show.
    pauseLabel_ = new QLabel(chart_);
    pauseLabel_->setObjectName("pauseCaption");
    pauseLabel_->setStyleSheet("QLabel { color: #a00000; font-weight: bold; font-size: 14pt; "
                               "background: rgba(255, 255, 255, 190); padding: 1px 6px; }");
    pauseLabel_->hide();
    chart_->installEventFilter(this);
}

// The action belongs to window_ and is recorded in actions_, so Actions() lists the actions in the
// order the constructor adds them.
QAction* TClockBar::AddAction(QToolBar* bar, const QString& hint, const QString& text,
                              void (TClockBar::*slot)()) {
    QAction* action = NewToolAction(hint, text, {}, window_);
    bar->addAction(action);
    connect(action, &QAction::triggered, this, slot);
    actions_.push_back(action);
    return action;
}

void TClockBar::Turn() {
    // The action goes off at once; Refresh then sets it again from the controller's running state.
    turn_->setEnabled(false);
    controller_.Run(1);
    Refresh();
}

void TClockBar::RunFive() {
    runFive_->setEnabled(false);
    controller_.Run(5);
    Refresh();
}

void TClockBar::RunUntilStopped() {
    run_->setEnabled(false);
    // The run count here is the driver's marker for running until something stops the clock.
    controller_.Run(engine::TClockDriver::kRunUntilStopped);
    Refresh();
}

void TClockBar::Pause() {
    controller_.Pause();
    Refresh();
}

void TClockBar::SpeedUp() {
    const engine::TBattleState* world = session_.World();
    // At the fastest speed or with no world nothing changes, but the controls are still refreshed
    // and speedChanged still fires.
    if (world != nullptr && world->SpeedIndex < engine::kFastestSpeed) {
        controller_.SetSpeed(world->SpeedIndex + 1);
    }
    Refresh();
    emit speedChanged();
}

void TClockBar::SpeedDown() {
    const engine::TBattleState* world = session_.World();
    // The condition reads "above the slowest speed", the mirror of SpeedUp's check.
    if (world != nullptr && world->SpeedIndex >= engine::kSlowestSpeed + 1) {
        controller_.SetSpeed(world->SpeedIndex - 1);
    }
    Refresh();
    emit speedChanged();
}

QString TClockBar::PauseCaption() const {
    const engine::TBattleState* world = session_.World();
    if (world == nullptr) {
        return {};
    }
    if (controller_.Running()) {
        return world->PausePending ? "Pause pending" : QString();
    }
    return "Paused";
}

void TClockBar::Refresh() {
    const engine::TBattleState* world = session_.World();
    const bool loaded = world != nullptr;
    const bool running = controller_.Running();
    const bool finished = loaded && world->ScenarioFinished;
    // The three run actions are on only with a world loaded, the clock stopped and the scenario
    // unfinished; Pause is on whenever the clock runs.
    for (QAction* action : {turn_, runFive_, run_}) {
        action->setEnabled(loaded && !running && !finished);
    }
    pause_->setEnabled(running);
    gameSpeed_->setEnabled(loaded && !finished);
    // Without a world, the speed box's index and the arrows' enabled states stay as they were last
    // set.
    if (loaded) {
        gameSpeed_->setCurrentIndex(world->SpeedIndex - engine::kSlowestSpeed);
        speedUp_->setEnabled(!finished && world->SpeedIndex < engine::kFastestSpeed);
        speedDown_->setEnabled(!finished && world->SpeedIndex >= engine::kSlowestSpeed + 1);
    }
    const QString caption = PauseCaption();
    pauseLabel_->setText(caption);
    // The label is resized to its new text before placing, so the centring uses the new width.
    pauseLabel_->adjustSize();
    PlacePauseCaption();
    pauseLabel_->setVisible(!caption.isEmpty());
}

void TClockBar::PlacePauseCaption() {
    // Top centre, clear of the latitude labels down the left edge.
    constexpr int kCaptionTop = 24;
    // Centred across the chart: for example, a 760-pixel chart and a 100-pixel label put the label
    // at x = 330.
    pauseLabel_->move((chart_->width() - pauseLabel_->width()) / 2, kCaptionTop);
}

bool TClockBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == chart_ && event->type() == QEvent::Resize) {
        PlacePauseCaption();
    }
    // The filter only watches; every event goes on to the chart.
    return QObject::eventFilter(watched, event);
}

} // namespace tarnwake::ui
