#pragma once
// The materials catalogue dialog and its entry dialog.

#include <QDialog>
#include <memory>

#include "workspace/materials.hpp"

class QDoubleSpinBox;
class QLineEdit;
class QTableWidget;

namespace kvilon {

// "Добавление" / "Изменение": a name and a roughness.
class MaterialEntryDialog : public QDialog {
    Q_OBJECT
  public:
    MaterialEntryDialog(UserInterface& ui, const QString& title, const QString& name, double ke,
                        QWidget* parent = nullptr);
    QString Name() const;
    double Roughness() const;

  private:
    UserInterface& ui_;
    QLineEdit* name_;
    QDoubleSpinBox* ke_;
};

class MaterialsDialog : public QDialog {
    Q_OBJECT
  public:
    MaterialsDialog(UserInterface& ui, const std::filesystem::path& programFolder,
                    QWidget* parent = nullptr);
    void done(int result) override;

    void Add();
    void Change();
    void Delete();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Fill();

    UserInterface& ui_;
    MaterialsEditor editor_;
    QTableWidget* grid_;
};

}  // namespace kvilon
