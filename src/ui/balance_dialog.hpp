#pragma once
// "Увязка сети подбором сечений…": the values, the preview of the balance (sections, end
// sections, totals side by side) and "Применить". What it computes is the session's.

#include <QDialog>
#include <optional>

#include "session/session.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kvilon {

class BalanceDialog : public QDialog {
    Q_OBJECT
  public:
    explicit BalanceDialog(Session& session, QWidget* parent = nullptr);
    // The balance previewed last: what "Применить" writes.
    const std::optional<NetworkBalance>& Previewed() const { return previewed_; }
    BalanceForm Form() const;
    // Отмена, Escape and the window's close with values typed ask whether to apply.
    void reject() override;

  private:
    void Preview();

    Session& session_;
    QLineEdit *tolerance_, *price_, *hours_, *years_, *efficiency_, *ductPrice_;
    QComboBox* way_;
    QTableWidget* sections_;
    QTableWidget* totals_;
    QLabel* message_;
    QPushButton* apply_;
    std::optional<NetworkBalance> previewed_;
    BalanceForm shown_, previewedForm_;
};

// The dialog run over `parent`; true when the scheme was changed.
bool BalanceNetworkAsked(Session& session, QWidget* parent);

}  // namespace kvilon
