#pragma once

#include <QIcon>
#include <QString>

class QAction;
class QObject;

namespace tarnwake::ui {

// The toolbar's icons, drawn by the program itself on a 24-pixel square, by the hint of
// their button; an empty icon for a hint it has none for.
QIcon ToolIcon(const QString& hint);

// A toolbar button's action, named by its hint and drawn with the hint's icon. The hint (or the
// longer one when given) is the button's tooltip; it never goes to the status bar, which keeps
// the clock.
QAction* NewToolAction(const QString& hint, const QString& text, const QString& longHint,
                       QObject* parent);

} // namespace tarnwake::ui
