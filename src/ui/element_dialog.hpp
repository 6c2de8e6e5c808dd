#pragma once
// The element calculator dialog, built from a kind's descriptor: heading, sketch, section
// combo boxes, inputs, the ready coefficient, "Дополнительно >>".

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "resistances/element_write.hpp"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QDoubleSpinBox;
class QHBoxLayout;
class QPushButton;

namespace kvilon {

class ElementCalculatorDialog : public QDialog {
    Q_OBJECT
  public:
    // The caption decides the mode: one holding "Добав" adds a record (of catalogue row
    // `catalogueRow`, on section `chosenSection`), any other changes record `current`.
    // "Записать" writes through `writer` (the session's operation, so that it is recorded).
    using ElementWriter = std::function<std::optional<std::size_t>(
        const KindDescriptor&, const SectionList&, const ElementForm&, const WriteTarget&)>;
    ElementCalculatorDialog(const Workspace& ws, UserInterface& ui, ElementWriter writer,
                            const KindDescriptor& kind, const QString& caption, int catalogueRow,
                            std::int32_t chosenSection, std::size_t current,
                            QWidget* parent = nullptr);
    // The same writing straight into `ws`, for a workspace of its own.
    ElementCalculatorDialog(Workspace& ws, UserInterface& ui, const KindDescriptor& kind,
                            const QString& caption, int catalogueRow, std::int32_t chosenSection,
                            std::size_t current, QWidget* parent = nullptr);

    // The index of the record written by "Записать".
    std::optional<std::size_t> Written() const { return written_; }

    // Отмена, Escape and the window's close: typed values are not lost without a question.
    void reject() override;

  private:
    void Write();
    void More();
    ElementForm Form() const;
    // The kind's choices shown before (or after) the inputs; their control names join the
    // navigation order.
    void AddChoices(QGridLayout* form, int& row, bool afterInputs, const MestRecord& record,
                    QStringList& navigation);
    // The rest of the form, each adding its controls' names to the navigation order.
    void AddSections(QGridLayout* form, int& row, const ElementDialog& shown,
                     QStringList& navigation);
    void AddInputs(QGridLayout* form, int& row, const ElementDialog& shown,
                   QStringList& navigation);
    void AddTyped(QGridLayout* form, int& row, const ElementDialog& shown, QStringList& navigation);
    QHBoxLayout* Buttons(const ElementDialog& shown, QStringList& navigation, QPushButton*& write);

    const Workspace& ws_;
    UserInterface& ui_;
    ElementWriter write_;
    const KindDescriptor& kind_;
    DialogMode mode_;
    int catalogueRow_;
    std::size_t current_;
    SectionList sections_;
    std::vector<QComboBox*> combos_;
    std::vector<QDoubleSpinBox*> inputs_;
    // One per choice of the kind: a combo box or the buttons of a radio group.
    struct ChoiceControl {
        QComboBox* combo = nullptr;
        QButtonGroup* group = nullptr;
    };
    std::vector<ChoiceControl> choices_;
    QCheckBox* ready_ = nullptr;
    std::vector<QDoubleSpinBox*> typed_;
    MestRecord base_;
    bool alwaysReady_ = false;
    std::optional<std::size_t> written_;
    ElementForm shown_;
};

}  // namespace kvilon
