#pragma once

#include <QObject>

class QKeyEvent;

namespace tarnwake::ui {

class TClockBar;
class TOrdersPanel;
class TfrmMain;

// The game's keys (the clock, the zoom, the game speed): they act wherever the focus is in the
// main window and give the focus back to the chart; the course and speed boxes keep their
// digits and editing keys, take Enter as confirming and Escape as leaving them unchanged.
class TKeyMap : public QObject {
    Q_OBJECT
public:
    // Watches every key pressed in the application, as the window's focused widget gets it.
    TKeyMap(TfrmMain& window, TClockBar& clock, TOrdersPanel& orders);

    // A key pressed anywhere in the window; answers whether the key was used here.
    bool HandleKey(const QKeyEvent& event);
    // Whether a key is one of the game's keys.
    static bool IsGameKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The game key's action; false when the key is not one.
    bool GameKey(int key, Qt::KeyboardModifiers modifiers);

    TfrmMain& window_;
    TClockBar& clock_;
    TOrdersPanel& orders_;
};

} // namespace tarnwake::ui
