#pragma once
// "Вентилятор": the table of the fan's curve with its chart beside it, the CSV import and the
// user's catalogue of fans. The session checks and stores; "Записать" closes the dialog only
// when it accepted the form.

#include <QDialog>

#include "session/session.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace kvilon {

class FanChartView;

class FanDialog : public QDialog {
    Q_OBJECT
  public:
    explicit FanDialog(Session& session, QWidget* parent = nullptr);
    // The form as the table shows it now.
    FanForm Form() const;
    const FanCatalogue& Catalogue() const { return catalogue_; }

    // Отмена, Escape and the window's close: typed points are not lost without a question.
    void reject() override;

  private:
    void Show(const FanForm& form);
    void Edited();
    void AddRow();
    void RemoveRow();
    void Import();
    void Pick();
    void SaveToCatalogue();
    void DeleteFromCatalogue();
    void FillCatalogue(const QString& current);

    Session& session_;
    FanCatalogue catalogue_;
    bool filling_ = false;
    QLineEdit* name_;
    QTableWidget* table_;
    QLabel* problem_;
    FanChartView* chart_;
    QComboBox* fans_;
    NetworkLine network_;
};

}  // namespace kvilon
