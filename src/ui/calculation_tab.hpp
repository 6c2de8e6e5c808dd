#pragma once
// The tab "Расчетная таблица": the calculation table, the loss summary and the commands
// around a calculation (correction, printouts, compensation, "Расчет").

#include <QWidget>
#include <cstddef>
#include <optional>

#include "session/session.hpp"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QTableView;

namespace kvilon {

class SchemeGridModel;

class CalculationTab : public QWidget {
    Q_OBJECT
  public:
    CalculationTab(Session& session, QWidget* parent = nullptr);
    // The table refilled, with the columns and commands of the kind and the loss summary.
    void Refresh(const MainView& view);
    void SelectRow(std::size_t row);
    // "Сохранить отчет как…" (or "Сохранить отчет в PDF…") with an item for each report, for
    // the table's and the window's menus.
    enum class ReportFormat { Rtf, Pdf };
    QMenu* SaveReportMenu(QWidget* parent, ReportFormat format = ReportFormat::Rtf);

  signals:
    // A calculation ran: every grid of the window is refilled.
    void Changed();
    // "Фактические расходы…" of the table's menu.
    void ActualFlowsWanted();
    void NoiseWanted();
    // The user moved to another section's row.
    void CurrentRowChanged(int row);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The columns as wide as their widest values; put off while the tab is out of sight.
    void FitColumns();
    void Calculate();
    void PrintFull();
    void BuildContextMenu();
    void Correction();
    void Compensation();
    std::optional<std::size_t> CurrentRow() const;

    Session& session_;
    SchemeGridModel* model_;
    QTableView* grid_;
    QLabel* lossSummary_;
    QLabel* outdated_;
    // Under the table while a live calculation fails: its red lines and what the table shows.
    QWidget* livePanel_;
    QLabel* liveNote_;
    QListWidget* liveLines_;
    bool fitPending_ = false;
    QWidget* compensationButton_;
    QAction* compensationAction_;
    QAction* compensateAllAction_;
};

}  // namespace kvilon
