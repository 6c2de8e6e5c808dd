#include "ui/undo_history.hpp"

#include <QAction>
#include <QUndoCommand>
#include <QUndoStack>

namespace kvilon {

namespace {

constexpr int kHistorySteps = 100;
constexpr int kMergeableId = 1;

class SchemeEdit : public QUndoCommand {
  public:
    SchemeEdit(Session& session, EditStep step, const std::function<void()>& shown)
        : session_(session), step_(std::move(step)), shown_(shown) {
        setText(QString::fromStdString(step_.what));
    }
    int id() const override { return step_.Mergeable() ? kMergeableId : -1; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const SchemeEdit*>(other);
        if (next->step_.what != step_.what) return false;
        step_.after = next->step_.after;
        return true;
    }
    void undo() override { Put(*step_.before); }
    void redo() override {
        // Pushed after the change was made: the first redo has nothing to do.
        if (pushed_) return void(pushed_ = false);
        Put(*step_.after);
    }

  private:
    void Put(const SchemeState& state) {
        session_.Edits().RestoreEdit(state);
        shown_();
    }

    Session& session_;
    EditStep step_;
    const std::function<void()>& shown_;
    bool pushed_ = true;
};

}  // namespace

UndoHistory::UndoHistory(Session& session, std::function<void()> shown, QObject* parent)
    : QObject(parent), session_(session), shown_(std::move(shown)), stack_(new QUndoStack(this)) {
    stack_->setUndoLimit(kHistorySteps);
    undo_ = stack_->createUndoAction(this, "&Отменить");
    undo_->setObjectName("actUndo");
    undo_->setShortcut(QKeySequence::Undo);
    redo_ = stack_->createRedoAction(this, "&Повторить");
    redo_->setObjectName("actRedo");
    redo_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(stack_, &QUndoStack::cleanChanged, this,
            [this](bool clean) { session_.Edits().SetSchemeModified(!clean); });
    session_.Edits().SetEditListener(
        {[this](EditStep step) { stack_->push(new SchemeEdit(session_, std::move(step), shown_)); },
         [this] { stack_->clear(); }});
}

void UndoHistory::Saved() {
    if (!session_.workspace().state.schemeModified) stack_->setClean();
}

}  // namespace kvilon
