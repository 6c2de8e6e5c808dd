#pragma once
// The tab "Участки": the sections grid and its add, change and delete commands.

#include <QWidget>
#include <cstddef>
#include <optional>
#include <vector>

#include "session/session.hpp"

class QAction;
class QTableView;

namespace kvilon {

class SchemeGridModel;

class SectionsTab : public QWidget {
    Q_OBJECT
  public:
    SectionsTab(Session& session, QWidget* parent = nullptr);
    // The grid refilled from the tables, with the columns of the kind.
    void Refresh(const MainView& view);

    // The current section's row; -1 when there are no sections.
    int CurrentRow() const;
    // The rows chosen (several with Shift or Ctrl), ascending; the current one without a choice.
    std::vector<std::size_t> SelectedRows() const;
    // The commands of the grid's context menu (copy and paste).
    void SetContextActions(const QList<QAction*>& actions);
    void SelectRow(std::size_t row);

    // Insert or F7, F4 or Enter, Delete or F8.
    void AddSection();
    void ChangeSection();
    void DeleteSection();
    // "Добавить участок за ним" / "Добавить ответвление" at the section of `row`: the dialog
    // prefilled from it; the new section's row, or nothing when refused or cancelled.
    std::optional<std::size_t> AddSectionAt(std::size_t row, AddPlace place);

  signals:
    // The tables changed: every grid of the window is refilled.
    void Changed();
    // The user moved to another section's row.
    void CurrentRowChanged(int row);

  private:
    Session& session_;
    SchemeGridModel* model_;
    QTableView* grid_;
};

}  // namespace kvilon
