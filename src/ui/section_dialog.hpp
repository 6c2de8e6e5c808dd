#pragma once
// The section dialog: add or change one section.

#include <QDialog>
#include <cstdint>
#include <vector>

#include "workspace/sections.hpp"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace kvilon {

class SectionDialog : public QDialog {
    Q_OBJECT
  public:
    // `adding` chooses the title; `input` holds the values to show.
    SectionDialog(int kind, bool adding, const MaterialChoice& materials,
                  const std::vector<std::string>& floors, const SectionInput& input,
                  QWidget* parent = nullptr);

    SectionInput Input() const;
    // "Записать" refuses values not above zero through `ui` and keeps the dialog open, and
    // asks before taking a number one of `otherNumbers` has.
    void CheckWith(UserInterface& ui, std::vector<std::int32_t> otherNumbers = {}) {
        ui_ = &ui;
        otherNumbers_ = std::move(otherNumbers);
    }
    // Отмена, Escape and the window's close: typed values are not lost without a question.
    void reject() override;

  private:
    void Write();
    void LayOut(QWidget* shapeBox, QWidget* sizeCaption, QWidget* ok, QWidget* cancel);
    void SetTabOrder(QWidget* ok, QWidget* cancel);
    void ShowValues(const SectionInput& in);
    void VidimostPolei();
    void ShowRoughness();

    int kind_;
    UserInterface* ui_ = nullptr;
    std::vector<std::int32_t> otherNumbers_;
    SectionInput shown_;
    MaterialChoice materials_;
    std::vector<std::string> floors_;
    QDoubleSpinBox* number_;
    QDoubleSpinBox* length_;
    QCheckBox* hasFlow_;
    QLabel* flowLabel_;
    QDoubleSpinBox* flow_;
    QLineEdit* predecessors_;
    QRadioButton* round_;
    QRadioButton* rect_;
    QComboBox* material_;
    QLabel* roughness_;
    QLabel* velocityLabel_;
    QDoubleSpinBox* velocity_;
    QLabel* diameterLabel_;
    QDoubleSpinBox* diameter_;
    QLabel* sizeLabel_;
    QDoubleSpinBox* width_;
    QLabel* heightLabel_;
    QDoubleSpinBox* height_;
    QLabel* floorLabel_;
    QComboBox* floor_;
    QComboBox* leakage_;
    QDoubleSpinBox* leakageC_;
};

}  // namespace kvilon
