/*
 * A line edit that claims every key pressed without Ctrl, Alt or Meta before the window's
 * shortcuts see it, and turns Return, Enter and Escape into its done signal.
 */
#include "ui/TextBox.h"

#include <QKeyEvent>

namespace tarnwake::ui {

bool TextBoxKeepsKey(const QKeyEvent& event) {
    return (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

bool TTextBox::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride &&
        TextBoxKeepsKey(*static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press to this box, so
        // no shortcut fires.
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void TTextBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        emit done();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

} // namespace tarnwake::ui
