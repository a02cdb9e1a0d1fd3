#include "ui/KeyMap.h"

#include "engine/GameWorld.h"
#include "ui/ChartView.h"
#include "ui/ClockBar.h"
#include "ui/GameController.h"
#include "ui/MainWindow.h"
#include "ui/OrdersPanel.h"

#include <QApplication>
#include <QKeyEvent>

namespace tarnwake::ui {

namespace {

// The keys that edit a number in the course or speed box while it has the focus.
bool IsEditingKey(int key) {
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Minus:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return key >= Qt::Key_0 && key <= Qt::Key_9;
    }
}

} // namespace

TKeyMap::TKeyMap(TfrmMain& window, TClockBar& clock, TOrdersPanel& orders)
    : QObject(&window), window_(window), clock_(clock), orders_(orders) {
    qApp->installEventFilter(this);
}

bool TKeyMap::eventFilter(QObject* watched, QEvent* event) {
    // The key pressed in the window's focused widget comes here before the widget sees it,
    // so that the game keys act wherever the focus is; keys sent to the window itself come
    // through its keyPressEvent.
    if (event->type() == QEvent::KeyPress && watched != &window_ && watched->isWidgetType() &&
        watched == window_.focusWidget()) {
        if (HandleKey(*static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool TKeyMap::IsGameKey(int key, Qt::KeyboardModifiers modifiers) {
    if ((modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
        return false;
    }
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_E:
    case Qt::Key_P:
    case Qt::Key_Plus:
    case Qt::Key_PageDown:
    case Qt::Key_X:
    case Qt::Key_Minus:
    case Qt::Key_PageUp:
    case Qt::Key_Z:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_F:
    case Qt::Key_Less:
        return true;
    case Qt::Key_Q:
        return (modifiers & Qt::ShiftModifier) != 0;
    default:
        return key >= Qt::Key_0 && key <= Qt::Key_9;
    }
}

bool TKeyMap::HandleKey(const QKeyEvent& event) {
    const int key = event.key();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    TChartView* chart = window_.Chart();
    if (key == Qt::Key_Shift) {
        // A shift-click steers: the cross shows it.
        chart->setCursor(Qt::CrossCursor);
        return false;
    }
    QWidget* focus = window_.focusWidget();
    if (orders_.InOrderBox(focus)) {
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter) {
            // Enter confirms the boxes instead of running the clock.
            if (orders_.CommitOrderBoxes()) {
                orders_.LeaveOrderBoxes();
            }
            return true;
        }
        if (key == Qt::Key_Escape) {
            orders_.LeaveOrderBoxes();
            return true;
        }
        if (IsEditingKey(key) || !IsGameKey(key, modifiers)) {
            return false;
        }
    } else if (!IsGameKey(key, modifiers)) {
        return false;
    }
    if (focus != nullptr && focus != chart) {
        chart->setFocus(Qt::OtherFocusReason);
    }
    return GameKey(key, modifiers);
}

bool TKeyMap::GameKey(int key, Qt::KeyboardModifiers modifiers) {
    TGameController& controller = window_.Controller();
    TChartView* chart = window_.Chart();
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        controller.Run(key - Qt::Key_0);
        if (key == Qt::Key_5) {
            controller.TickNow();
        }
    } else if (key == Qt::Key_Space) {
        // One minute at once: start it now rather than at the next run-timer event.
        if (!controller.Running()) {
            controller.Run(1);
        }
        controller.TickNow();
    } else if (enter || key == Qt::Key_0) {
        controller.Run(engine::TGameWorld::kRunUntilStopped);
    } else if (key == Qt::Key_E || key == Qt::Key_P) {
        if (controller.Running()) {
            controller.Pause();
        } else {
            controller.Run(engine::TGameWorld::kRunUntilStopped);
        }
    } else if (key == Qt::Key_Plus || key == Qt::Key_PageDown || key == Qt::Key_X) {
        chart->ZoomIn();
    } else if (key == Qt::Key_Minus || key == Qt::Key_PageUp || key == Qt::Key_Z) {
        chart->ZoomOut();
    } else if (key == Qt::Key_C) {
        clock_.SpeedUp();
    } else if (key == Qt::Key_V) {
        clock_.SpeedDown();
    } else if (key == Qt::Key_F) {
        window_.ZoomToPlayerShips();
    } else if (key == Qt::Key_Q && shift) {
        window_.EndGame();
    } else if (key == Qt::Key_Less) {
        controller.Run(5);
    } else {
        return false;
    }
    clock_.Refresh();
    return true;
}

} // namespace tarnwake::ui
