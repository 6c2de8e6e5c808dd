#pragma once
// The first tab (calculation kind and medium) and the floors tab.

#include <QWidget>
#include <array>

#include "session/session.hpp"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace kvilon {

class ParametersTab : public QWidget {
    Q_OBJECT
  public:
    ParametersTab(Session& session, QWidget* parent = nullptr);
    // Shows the session's values (programmatic: no change handlers run).
    void Refresh();

  signals:
    void KindChanged();

  private:
    void FieldEdited();

    Session& session_;
    bool filling_ = false;
    std::array<QRadioButton*, 7> kinds_{};
    std::array<QLabel*, 4> captions_{};
    std::array<QDoubleSpinBox*, 4> fields_{};
    std::array<QLabel*, 4> units_{};
    QPushButton* density_;
};

class FloorsTabWidget : public QWidget {
    Q_OBJECT
  public:
    FloorsTabWidget(Session& session, QWidget* parent = nullptr);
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
