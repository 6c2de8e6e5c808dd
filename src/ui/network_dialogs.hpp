#pragma once
// The small dialogs of the "Схема" menu's network commands: the preview of a renumbering
// and the number asked by "Найти участок". They show and collect; the caller runs them and
// the core decides.

#include <QDialog>
#include <QString>

#include "session/find_section.hpp"
#include "session/renumbering.hpp"

class QLineEdit;
class QTableWidget;

namespace kvilon {

// Old -> new number of every section, in the new order; "Перенумеровать" accepts.
class RenumberDialog : public QDialog {
    Q_OBJECT
  public:
    explicit RenumberDialog(const RenumberPlan& plan, QWidget* parent = nullptr);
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

}  // namespace kvilon
