#pragma once
// The tab "Расчетная таблица": the calculation table, the loss summary and the commands
// around a calculation (correction, printouts, compensation, "Расчет").

#include <QWidget>

#include "session/session.hpp"

class QAction;
class QLabel;
class QTableView;

namespace kvilon {

class SchemeGridModel;

class CalculationTab : public QWidget {
    Q_OBJECT
  public:
    CalculationTab(Session& session, QWidget* parent = nullptr);
    // The table refilled, with the columns and commands of the kind and the loss summary.
    void Refresh(const MainView& view);

  signals:
    // A calculation ran: every grid of the window is refilled.
    void Changed();

  private:
    void Calculate();
    void PrintFull();
    void Compensation();

    Session& session_;
    SchemeGridModel* model_;
    QTableView* grid_;
    QLabel* lossSummary_;
    QWidget* compensationButton_;
    QAction* compensationAction_;
};

}  // namespace kvilon
