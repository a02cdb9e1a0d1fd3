/*
 * Builds the game's keyboard table once, in the constructor. Each entry goes through Add or
 * AddShifted into AddShortcut, which makes one window shortcut and wraps its action so that the
 * chart takes the focus first and the clock bar is refreshed afterwards. The key map is a child
 * object of the window and keeps references to the window and the clock bar.
 */
#include "ui/KeyMap.h"

#include "engine/BattleState.h"
#include "ui/ChartView.h"
#include "ui/ClockBar.h"
#include "ui/GameController.h"
#include "ui/MainWindow.h"

#include <QShortcut>

namespace tarnwake::ui {

TKeyMap::TKeyMap(TfrmMain& window, TClockBar& clock)
    : QObject(&window), window_(window), clock_(clock) {
    TGameController& controller = window.Controller();
    TChartView& chart = *window.Chart();
    for (int key = Qt::Key_1; key <= Qt::Key_9; ++key) {
        Add({key}, [&controller, key] {
            // Qt's digit key codes run in order, so key - Qt::Key_0 is the digit itself: Key_7
            // gives Run(7).
            controller.Run(key - Qt::Key_0);
            // Key 5 also ticks at once rather than waiting for the run timer.
            if (key == Qt::Key_5) {
                controller.TickNow();
            }
        });
    }
    Add({Qt::Key_Space}, [&controller] {
        // One minute at once: start it now rather than at the next run-timer event.
        if (!controller.Running()) {
            controller.Run(1);
        }
        controller.TickNow();
    });
    Add({Qt::Key_Return, Qt::Key_Enter, Qt::Key_0}, [&clock] { clock.RunUntilStopped(); });
    Add({Qt::Key_E, Qt::Key_P}, [&controller, &clock] {
        if (controller.Running()) {
            clock.Pause();
        } else {
            clock.RunUntilStopped();
        }
    });
    Add({Qt::Key_Plus, Qt::Key_PageDown, Qt::Key_X}, [&chart] { chart.ZoomIn(); });
    Add({Qt::Key_Minus, Qt::Key_PageUp, Qt::Key_Z}, [&chart] { chart.ZoomOut(); });
    Add({Qt::Key_C}, [&clock] { clock.SpeedUp(); });
    Add({Qt::Key_V}, [&clock] { clock.SpeedDown(); });
    Add({Qt::Key_F}, [&window] { window.ZoomToPlayerShips(); });
    AddShifted(Qt::Key_Q, [&window] { window.EndGame(); });
    Add({Qt::Key_Less}, [&clock] { clock.RunFive(); });
}

void TKeyMap::Add(std::initializer_list<int> keys, const std::function<void()>& act) {
    QList<QKeySequence> sequences;
    for (const int key : keys) {
        // Each key yields two sequences, plain and with Shift, so three keys become six sequences
        // on one shortcut.
        sequences << QKeySequence(QKeyCombination(Qt::NoModifier, Qt::Key(key)))
                  << QKeySequence(QKeyCombination(Qt::ShiftModifier, Qt::Key(key)));
    }
    AddShortcut(sequences, act);
}

void TKeyMap::AddShifted(int key, const std::function<void()>& act) {
    AddShortcut({QKeySequence(QKeyCombination(Qt::ShiftModifier, Qt::Key(key)))}, act);
}

void TKeyMap::AddShortcut(const QList<QKeySequence>& keys, const std::function<void()>& act) {
    auto* shortcut = new QShortcut(&window_);
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, act] {
        // A game key hands the keyboard to the chart: the arrows then pan it, as after a
        // click on it.
        if (!window_.Chart()->hasFocus()) {
            window_.Chart()->setFocus(Qt::OtherFocusReason);
        }
        act();
        // The clock bar is refreshed after every act, whichever it was, so its controls show the
        // state the act left.
        clock_.Refresh();
    });
}

} // namespace tarnwake::ui
