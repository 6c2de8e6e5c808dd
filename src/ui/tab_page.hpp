#pragma once
// What the tab pages of the main window share: their buttons and their keys.

#include <QKeySequence>
#include <QList>
#include <functional>

class QAction;
class QPushButton;
class QWidget;

namespace kvilon {

// A button of a tab page: named for tests; Enter never presses it (the page's keys act).
QPushButton* TabButton(const char* text, const char* name, QWidget* parent);

// A command with keys that act while the page shows, wherever the focus is in the window:
// the main window sees its keys before its controls.
QAction* TabKeys(QWidget* page, const QList<QKeySequence>& keys, std::function<void()> command);

}  // namespace kvilon
