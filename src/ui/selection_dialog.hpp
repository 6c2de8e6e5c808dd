#pragma once
// "Выбор местного сопротивления": a kind from the catalogue and the section to put it on.

#include <QDialog>

#include "resistances/catalogue.hpp"

class QComboBox;
class QLineEdit;
class QListWidget;
class QTextEdit;

namespace kvilon {

class SketchView;

class SelectionDialog : public QDialog {
    Q_OBJECT
  public:
    SelectionDialog(const Table<ShemRecord>& shem, UserInterface& ui, std::int32_t currentSection,
                    QWidget* parent = nullptr);

    int Row() const;               // the chosen catalogue row
    std::int32_t Section() const;  // the chosen section number
    std::optional<std::size_t> ShemRow() const { return shemRow_; }
    // The row selected the previous time the dialog was used.
    static int& LastRow();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ObnovKartin();
    void Choose();
    // Rows whose names hold the words typed; the current row moves off a hidden one.
    void Filter(const QString& typed);

    const Table<ShemRecord>& shem_;
    UserInterface& ui_;
    SectionList sections_;
    QLineEdit* search_;
    QListWidget* list_;
    QComboBox* combo_;
    SketchView* sketch_;
    QTextEdit* memo_;
    std::optional<std::size_t> shemRow_;
};

}  // namespace kvilon
