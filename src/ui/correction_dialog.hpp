#pragma once
// Tkor, "Коррекция данных для перерасчета": shows a CorrectionForm, lets the user choose
// and type, and closes with "Записать" only when the core accepts the values.

#include <QDialog>
#include <vector>

#include "session/correction.hpp"
#include "workspace/user_interface.hpp"

class QDoubleSpinBox;
class QGridLayout;
class QHBoxLayout;
class QTreeWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace kvilon {

class CorrectionDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CorrectionDialog(CorrectionForm form, QWidget* parent = nullptr);
    // The form as the user left it.
    const CorrectionForm& Form() const { return form_; }
    // Отмена, Escape and the window's close ask through `ui` before typed values go.
    void AskWith(UserInterface& ui) { ui_ = &ui; }
    void reject() override;

  private:
    // The constructor's pieces, top to bottom.
    QGridLayout* KindRows();
    QHBoxLayout* ScopeRow();
    QTreeWidget* SectionList();
    QHBoxLayout* ListButtons();
    QHBoxLayout* DialogButtons();
    void KindChosen(CorrectionKind kind);
    void ScopeChosen(bool several);
    void Write();
    // The form with the values and ticks as they are now.
    CorrectionForm Typed() const;
    void TickAll(bool ticked);

    CorrectionForm form_;
    CorrectionForm shown_;
    UserInterface* ui_ = nullptr;
    QRadioButton* sizeRadio_;
    QRadioButton* velocityRadio_;
    QRadioButton* flowRadio_;
    QRadioButton* current_;
    QRadioButton* several_;
    std::vector<QDoubleSpinBox*> edits_;  // CurrencyEdit1..5
    QTreeWidget* list_;                   // CheckListBox1
    QPushButton* tickAll_;
    QPushButton* untickAll_;
};

}  // namespace kvilon
