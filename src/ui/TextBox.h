#pragma once

#include <QLineEdit>

class QKeyEvent;

namespace tarnwake::ui {

// Whether a text box keeps a key from the window's shortcuts while it has the focus: every key
// pressed without Ctrl, Alt or Meta. What is typed in a box is text, never one of the game's
// keys; the keys with those modifiers are the box's own editing commands or the menus'.
bool TextBoxKeepsKey(const QKeyEvent& event);

// A line of text typed by the player (the log's filter). It keeps the keys typed in it; Enter
// or Escape says the player is done with it.
class TTextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TTextBox(QWidget* parent = nullptr) : QLineEdit(parent) {}

signals:
    void done();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tarnwake::ui
