#pragma once
// "Фактические расходы": the network solved against the scheme's fan, per section the design
// and the actual flow, the deviation, velocity and loss; the operating point against the
// design need and the chart. End sections are shut or opened in the first column and the
// network solved again.

#include <QDialog>
#include <set>

#include "session/session.hpp"

class QLabel;
class QTableWidget;

namespace kvilon {

class FanChartView;

class ActualFlowsWindow : public QDialog {
    Q_OBJECT
  public:
    // Solves at once with the scheme's shut end sections.
    explicit ActualFlowsWindow(Session& session, QWidget* parent = nullptr);
    // The end sections ticked as shut.
    std::set<std::int32_t> Ticked() const;
    const ActualFlowsRun& Run() const { return run_; }
    // Solved again with the ticked sections shut.
    void Solve();

  signals:
    // A solve ran: the diagram may colour by it.
    void Solved();

  private:
    void Show();

    Session& session_;
    ActualFlowsRun run_;
    QLabel* summary_;
    QTableWidget* table_;
    FanChartView* chart_;
};

}  // namespace kvilon
