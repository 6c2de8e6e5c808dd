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
// The keys of every list: Insert or F7 adds, F4 or Enter changes, Delete or F8 deletes.
void ListKeys(QWidget* page, std::function<void()> add, std::function<void()> change,
              std::function<void()> remove);

}  // namespace kvilon
