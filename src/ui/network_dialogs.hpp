#pragma once
// The small dialogs of the "Схема" menu's network commands: the previews of a renumbering
// and of a spreadsheet's rows pasted, and the number asked by "Найти участок". They show and
// collect; the caller runs them and the core decides.

#include <QDialog>
#include <QString>

#include "session/find_section.hpp"
#include "session/network_edits.hpp"
#include "session/renumbering.hpp"
#include "session/section_clipboard.hpp"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace kvilon {

// Old -> new number of every section, in the new order; "Перенумеровать" accepts.
class RenumberDialog : public QDialog {
    Q_OBJECT
  public:
    explicit RenumberDialog(const RenumberPlan& plan, QWidget* parent = nullptr);
};

// The rows of a spreadsheet to be pasted, as the sections grid of the kind shows them, the
// refused cells (line, column, why) and the notes; "Вставить" accepts while a row goes in.
class PastePreviewDialog : public QDialog {
    Q_OBJECT
  public:
    PastePreviewDialog(const PastePlan& plan, int kind, QWidget* parent = nullptr);
};

class FindSectionDialog : public QDialog {
    Q_OBJECT
  public:
    // The same number asked under another title ("Присоединить участок").
    explicit FindSectionDialog(QWidget* parent = nullptr, const char* title = kFindSectionTitle,
                               const char* ok = "Найти");
    QString Typed() const;

  private:
    QLineEdit* number_;
};

// "Вставить участок в разрыв": the length the section keeps (the new part shows the rest as
// it is typed) and the part its local resistances stay on. "Вставить" refuses a part that is
// not longer than zero.
class SplitDialog : public QDialog {
    Q_OBJECT
  public:
    SplitDialog(std::int32_t number, const Split& plan, UserInterface& ui,
                QWidget* parent = nullptr);
    double KeptLength() const;
    bool ResistancesMove() const;
    void accept() override;
    // Отмена, Escape and the window's close: a length typed is not lost without a question.
    void reject() override;

  private:
    Split plan_;
    UserInterface& ui_;
    QDoubleSpinBox* kept_;
    double shownLength_ = 0;
    QLabel* rest_;
    QRadioButton* move_;
};

}  // namespace kvilon
