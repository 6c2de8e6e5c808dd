#pragma once
// TVDros, "Компенсация избыточного давления на участке": seven pages over a
// CompensationWizard. The wizard computes every page; the window shows it and closes with
// "Применить" (accepted) or "Отмена" and Escape (rejected). The caller applies.

#include <QDialog>
#include <map>

#include "session/compensation.hpp"
#include "workspace/user_interface.hpp"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;

namespace kvilon {

class CompensationDialog : public QDialog {
    Q_OBJECT
  public:
    CompensationDialog(CompensationWizard& wizard, UserInterface& ui, QWidget* parent = nullptr);
    // The entry selected in the list of the page "Применить" was pressed on.
    std::size_t Selected() const { return selected_; }

  private:
    QWidget* Page1();
    QWidget* Page2();
    QWidget* Page3();
    QWidget* DevicePage(WizardPage which, ThrottleRole device, QLabel*& text, QComboBox** list);
    QHBoxLayout* ApplyRow(WizardPage which, QWidget* page);
    // The room's level after each entry of a device page, with the scheme's noise data; in
    // step with the page's list.
    QTableWidget* NoiseTable(WizardPage which, QComboBox* list, QWidget* page);
    void FillNoise(WizardPage which);
    void Calculate();
    void Next();
    void Apply();
    void Show();
    // A list filled with longer entries widens the window to show them, within the screen.
    void WidenToContents();

    CompensationWizard& wizard_;
    UserInterface& ui_;
    std::size_t selected_ = 0;
    QStackedWidget* pages_;
    std::vector<QRadioButton*> ways_;
    QLabel* soob_ = nullptr;  // LabelSoob .. LabelSoob5
    QLabel* soob1_ = nullptr;
    QLabel* soob2_ = nullptr;
    QLabel* soob3_ = nullptr;
    QLabel* soob4_ = nullptr;
    QLabel* soob5_ = nullptr;
    QLabel* choiceLabel_ = nullptr;
    QComboBox* sections_ = nullptr;
    QComboBox* valves_ = nullptr;
    QComboBox* cones_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* applyConical_ = nullptr;
    std::map<WizardPage, QTableWidget*> noise_;
};

}  // namespace kvilon
