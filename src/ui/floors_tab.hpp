#pragma once
// The floors tab ("Этажи", natural ventilation): the building's storeys, heights and
// deflector, and the floors grid.

#include <QWidget>

#include "session/session.hpp"

class QCheckBox;
class QDoubleSpinBox;
class QRadioButton;
class QTableWidget;

namespace kvilon {

class FloorsTabWidget : public QWidget {
    Q_OBJECT
  public:
    FloorsTabWidget(Session& session, QWidget* parent = nullptr);
    // Shows the session's floors form (programmatic: no change handlers run).
    void Refresh();

  private:
    void Edited();
    void EditHeight();

    Session& session_;
    bool filling_ = false;
    QDoubleSpinBox* storeys_;
    QDoubleSpinBox* chimney_;
    QDoubleSpinBox* slab_;
    QCheckBox* attic_;
    QDoubleSpinBox* atticHeight_;
    QCheckBox* basement_;
    QDoubleSpinBox* basementHeight_;
    QCheckBox* equal_;
    QDoubleSpinBox* storeyHeight_;
    QCheckBox* deflector_;
    QDoubleSpinBox* wind_;
    QRadioButton* roundShape_;
    QRadioButton* rectShape_;
    QTableWidget* grid_;
};

}  // namespace kvilon
