#pragma once
// Undo and redo of the scheme's changes: the session records the steps, Qt's undo stack
// keeps them and names them in the "Схема" menu.

#include <QObject>
#include <functional>

#include "session/session.hpp"

class QAction;
class QUndoStack;

namespace kvilon {

class UndoHistory : public QObject {
    Q_OBJECT

  public:
    // `shown` is called after a step was undone or redone to show the scheme again.
    UndoHistory(Session& session, std::function<void()> shown, QObject* parent);

    QAction* UndoAction() const { return undo_; }
    QAction* RedoAction() const { return redo_; }
    QUndoStack* Stack() const { return stack_; }
    // After a save: the state on disk is where the scheme counts as unchanged.
    void Saved();

  private:
    Session& session_;
    std::function<void()> shown_;
    QUndoStack* stack_;
    QAction* undo_;
    QAction* redo_;
};

}  // namespace kvilon
