#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <functional>
#include <initializer_list>

namespace tarnwake::ui {

class TClockBar;
class TfrmMain;

// The game's keys: the clock, the zoom, the game speed, all the player's ships and the end of
// the game, as the table in the constructor says. Each is a shortcut of the main window, which
// a text box with the focus keeps for itself (TextBoxKeepsKey), so they act wherever no text
// box has the focus; each gives the focus to the chart.
class TKeyMap : public QObject {
    Q_OBJECT
public:
    TKeyMap(TfrmMain& window, TClockBar& clock);

private:
    // The keys act as `act` says, with Shift or without: a keyboard that needs Shift for a
    // digit or for + gives the key with it.
    void Add(std::initializer_list<int> keys, const std::function<void()>& act);
    // A key that acts only with Shift, for a command too grave for a slip of the finger.
    void AddShifted(int key, const std::function<void()>& act);
    void AddShortcut(const QList<QKeySequence>& keys, const std::function<void()>& act);

    TfrmMain& window_;
    TClockBar& clock_;
};

} // namespace tarnwake::ui
