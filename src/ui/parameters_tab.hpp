#pragma once
// The first tab ("Характеристики схемы"): the calculation kind and the medium.

#include <QWidget>
#include <array>

#include "session/session.hpp"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;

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
    void LeakageEdited();

    Session& session_;
    bool filling_ = false;
    std::array<QRadioButton*, 7> kinds_{};
    std::array<QLabel*, 4> captions_{};
    std::array<QDoubleSpinBox*, 4> fields_{};
    std::array<QLabel*, 4> units_{};
    QPushButton* density_;
    QPushButton* fan_;
    QComboBox* leakageClass_;
    QDoubleSpinBox* leakageC_;
    QCheckBox* leakageInFlows_;
};

}  // namespace kvilon
