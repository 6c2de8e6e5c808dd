/*
 * Builds the element calculator dialog from a kind's descriptor and the record being added or
 * changed. The constructor picks add or change mode from the caption and lays out the section
 * combo boxes, the choices, the numeric inputs and the typed coefficients in one grid. Each
 * builder appends its controls' object names to a navigation list, which a NavigationFilter then
 * uses. Form() reads every control back onto a copy of the base record, and both writing and the
 * closing question use it. Write accepts only when the writer returns a record index, and reject
 * compares the current form with the snapshot shown_ taken at construction.
 */
#include "ui/element_dialog.hpp"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "resistances/framework.hpp"
#include "session/dialog_closing.hpp"
#include "ui/navigation_filter.hpp"
#include "ui/number_edit.hpp"
#include "ui/sketch_view.hpp"
#include "ui/table_text_window.hpp"

namespace kvilon {

// Wraps WriteElement in a lambda that captures `ws` and `ui` by reference, so both must outlive
// the dialog; everything else is left to the main constructor.
ElementCalculatorDialog::ElementCalculatorDialog(Workspace& ws, UserInterface& ui,
                                                 const KindDescriptor& kind, const QString& caption,
                                                 int catalogueRow, std::int32_t chosenSection,
                                                 std::size_t current, QWidget* parent)
    : ElementCalculatorDialog(
          ws, ui,
          [&ws, &ui](const KindDescriptor& k, const SectionList& sections, const ElementForm& form,
                     const WriteTarget& target) {
              // Returns WriteElement's optional record index unchanged, which matches the
              // ElementWriter signature.
              return WriteElement(ws, ui, k, sections, form, target);
          },
          kind, caption, catalogueRow, chosenSection, current, parent) {}

ElementCalculatorDialog::ElementCalculatorDialog(const Workspace& ws, UserInterface& ui,
                                                 ElementWriter writer, const KindDescriptor& kind,
                                                 const QString& caption, int catalogueRow,
                                                 std::int32_t chosenSection, std::size_t current,
                                                 QWidget* parent)
    : QDialog(parent),
      ws_(ws),
      ui_(ui),
      write_(std::move(writer)),
      kind_(kind),
      mode_(ModeFromCaption(caption.toStdString())),
      catalogueRow_(catalogueRow),
      current_(current) {
    setWindowTitle(caption);
    setObjectName("ElementDialog");
    const bool adding = mode_ == DialogMode::Add;
    // A change whose `current_` is past the end of Mest falls back to the add layout, so rows is
    // never indexed out of range; for example, with Size() 5 and current_ 5 the add dialog is
    // built.
    const auto shown = adding || current_ >= ws_.scheme.Mest.Size()
                           ? AddElementDialog(kind_, chosenSection)
                           : ChangeElementDialog(kind_, ws_.scheme.Mest.rows[current_]);
    // base_ supplies every record field the form does not show, because Form() starts from a copy
    // of it and overwrites only the inputs and the choices.
    base_ = shown.entry.record;
    // Used as the ready flag when the kind shows no ready check box.
    alwaysReady_ = shown.alwaysReady;

    auto* heading = new QLabel(QString::fromStdString(shown.heading), this);
    heading->setObjectName("heading");
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSize(hf.pointSize() + 1);
    heading->setFont(hf);
    heading->setStyleSheet("color: navy;");
    heading->setWordWrap(true);
    auto* sketch = new SketchView(this);
    // The sketch's picture is chosen by the kind's code alone and does not depend on mode or
    // record.
    sketch->SetPicture(std::string(PictureOf(kind_.code)));

    // Rows come from one shared counter, top to bottom: sections, choices before the inputs,
    // inputs, choices after them, then the typed block. The navigation names are added in the same
    // order.
    auto* form = new QGridLayout;
    int row = 0;
    QStringList navigation;
    AddSections(form, row, shown, navigation);
    // Sized to every choice before either AddChoices pass, because each pass writes choices_[i] at
    // the choice's index in the descriptor.
    choices_.resize(kind_.choices.size());
    AddChoices(form, row, false, shown.entry.record, navigation);
    AddInputs(form, row, shown, navigation);
    AddChoices(form, row, true, shown.entry.record, navigation);
    AddTyped(form, row, shown, navigation);
    QPushButton* write = nullptr;
    // Runs after AddTyped so it can see whether ready_ exists. It also returns the write button,
    // which serves as the focus target of last resort.
    QHBoxLayout* buttons = Buttons(shown, navigation, write);

    auto* top = new QHBoxLayout;
    top->addWidget(sketch, 0, Qt::AlignTop);
    top->addLayout(form, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(top);
    layout->addLayout(buttons);
    (new NavigationFilter(this, navigation))->Install();

    // The first input takes the focus (tees and the loss-only kinds: their first box).
    QWidget* first = shown.focusOnSection && !combos_.empty()
                         ? static_cast<QWidget*>(combos_.front())
                     : !inputs_.empty() ? static_cast<QWidget*>(inputs_.front())
                     : !typed_.empty()  ? static_cast<QWidget*>(typed_.front())
                                        : static_cast<QWidget*>(write);
    // The write button always exists, so `first` is never null even for a kind with no sections,
    // inputs or typed boxes.
    first->setFocus();
    // Taken last, after every control holds its initial value, so reject sees no change until the
    // user edits something.
    shown_ = Form();
}

// An optional title spans both columns. Then each section caption gets a label and a combo box,
// named ComboBox1, ComboBox2 and so on from one.
void ElementCalculatorDialog::AddSections(QGridLayout* form, int& row, const ElementDialog& shown,
                                          QStringList& navigation) {
    if (shown.sectionsTitle)
        form->addWidget(new QLabel(QString::fromUtf8(shown.sectionsTitle), this), row++, 0, 1, 2);
    for (std::size_t i = 0; i < shown.sectionCaptions.size(); ++i) {
        // Overwritten on each pass, so after the loop sections_ holds the list built for the last
        // caption, and that list is the one Write passes to the writer. shown.preselect must be at
        // least as long as the captions.
        sections_ = FillSectionList(ws_.scheme.Shem, shown.preselect[i]);
        auto* combo = new QComboBox(this);
        combo->setObjectName(QString("ComboBox%1").arg(i + 1));
        for (const auto& item : sections_.items) combo->addItem(QString::fromStdString(item));
        combo->setCurrentIndex(sections_.selected);
        auto* label = new QLabel(QString::fromUtf8(shown.sectionCaptions[i]), this);
        // Only the caption at index ownSection turns red; any index outside the captions marks
        // none.
        if (static_cast<int>(i) == shown.ownSection) label->setStyleSheet("color: red;");
        form->addWidget(label, row, 0);
        form->addWidget(combo, row++, 1);
        combos_.push_back(combo);
        navigation << combo->objectName();
    }
}

// Each descriptor input gets a number edit named CurrencyEdit1, CurrencyEdit2 and so on, with its
// own decimals. values[i] from InputValues must line up with kind_.inputs[i].
void ElementCalculatorDialog::AddInputs(QGridLayout* form, int& row, const ElementDialog& shown,
                                        QStringList& navigation) {
    const auto values = InputValues(kind_, shown.entry.record);
    for (std::size_t i = 0; i < kind_.inputs.size(); ++i) {
        const auto& in = kind_.inputs[i];
        auto name = QString("CurrencyEdit%1").arg(i + 1);
        auto* edit = MakeNumberEdit(this, name.toUtf8().constData(), in.decimals);
        edit->setValue(values[i]);
        form->addWidget(new QLabel(QString::fromUtf8(in.label), this), row, 0);
        form->addWidget(edit, row++, 1);
        inputs_.push_back(edit);
        navigation << name;
    }
}

// The fixed line, the "ready" box and the typed coefficients it enables.
void ElementCalculatorDialog::AddTyped(QGridLayout* form, int& row, const ElementDialog& shown,
                                       QStringList& navigation) {
    if (!shown.fixedLabel.empty())
        form->addWidget(new QLabel(QString::fromStdString(shown.fixedLabel), this), row++, 0, 1, 2);
    // With no ready caption, ready_ stays null: Form() then uses alwaysReady_, and the typed boxes
    // keep shown.typedEnabled because nothing toggles them.
    if (shown.readyCaption) {
        ready_ = new QCheckBox(QString::fromUtf8(shown.readyCaption), this);
        ready_->setObjectName("CheckBox1");
        ready_->setChecked(shown.entry.ready);
        form->addWidget(ready_, row++, 0, 1, 2);
    }
    // Only three names exist, so the loop stops at three typed boxes and ignores further labels;
    // Form() reads back under the same cap.
    static const char* const kTypedNames[] = {"CurrencyEditEps", "CurrencyEditEps1",
                                              "CurrencyEditEps2"};
    for (std::size_t i = 0; i < shown.typedLabels.size() && i < 3; ++i) {
        auto* edit = MakeNumberEdit(this, kTypedNames[i], 3);
        edit->setValue(shown.entry.typed[i]);
        // The starting state comes from shown.typedEnabled, not from the check box. Only later
        // toggles of the check box switch all typed boxes together.
        edit->setEnabled(shown.typedEnabled);
        form->addWidget(new QLabel(QString::fromUtf8(shown.typedLabels[i]), this), row, 0);
        form->addWidget(edit, row++, 1);
        typed_.push_back(edit);
        navigation << kTypedNames[i];
    }
    if (ready_)
        connect(ready_, &QCheckBox::toggled, this, [this](bool on) {
            for (auto* e : typed_) e->setEnabled(on);
        });
}

QHBoxLayout* ElementCalculatorDialog::Buttons(const ElementDialog& shown, QStringList& navigation,
                                              QPushButton*& write) {
    // No button is auto-default, so pressing Enter in a field does not click any of them.
    write = new QPushButton("Записать", this);
    write->setObjectName("BitBtn1");
    write->setAutoDefault(false);
    auto* cancel = new QPushButton("Отмена", this);
    cancel->setObjectName("BitBtn2");
    cancel->setAutoDefault(false);
    // The ready check box comes after the two buttons in the navigation order, even though it sits
    // above them in the grid.
    navigation << "BitBtn1"
               << "BitBtn2";
    if (ready_) navigation << "CheckBox1";
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(write);
    // "Дополнительно >>" appears only when the dialog description asks for it, and it opens
    // More().
    if (shown.moreButton) {
        auto* more = new QPushButton("Дополнительно >>", this);
        more->setObjectName("BitBtn3");
        more->setAutoDefault(false);
        connect(more, &QPushButton::clicked, this, &ElementCalculatorDialog::More);
        buttons->addWidget(more);
    }
    buttons->addStretch();
    buttons->addWidget(cancel);
    connect(write, &QPushButton::clicked, this, &ElementCalculatorDialog::Write);
    // Connecting to the virtual QDialog::reject calls the override, so Cancel also asks before
    // discarding edits.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return buttons;
}

// Each pass builds only the choices whose afterInputs matches. A combo box is recorded in
// choices_[i].combo, and a radio group in choices_[i].group.
void ElementCalculatorDialog::AddChoices(QGridLayout* form, int& row, bool afterInputs,
                                         const MestRecord& record, QStringList& navigation) {
    const auto selected = ChoiceIndexes(kind_, record);
    for (std::size_t i = 0; i < kind_.choices.size(); ++i) {
        const auto& c = kind_.choices[i];
        if (c.afterInputs != afterInputs) continue;
        const auto name = QString::fromUtf8(c.name);
        if (c.look == ChoiceLook::Combo) {
            auto* combo = new QComboBox(this);
            combo->setObjectName(name);
            for (const char* item : c.items) combo->addItem(QString::fromUtf8(item));
            // The starting item comes from ChoiceIndexes for the record; an index of -1 leaves the
            // combo box with no current item.
            combo->setCurrentIndex(selected[i]);
            form->addWidget(new QLabel(QString::fromUtf8(c.label), this), row, 0);
            form->addWidget(combo, row++, 1);
            choices_[i].combo = combo;
            navigation << name;
            continue;
        }
        auto* box = new QGroupBox(QString::fromUtf8(c.label), this);
        box->setObjectName(name);
        auto* column = new QVBoxLayout(box);
        // Button ids equal the item index k, so checkedId() gives the chosen item directly, or -1
        // when no button is checked.
        auto* group = new QButtonGroup(box);
        for (std::size_t k = 0; k < c.items.size(); ++k) {
            auto* button = new QRadioButton(QString::fromUtf8(c.items[k]), box);
            button->setObjectName(QString("%1_%2").arg(name).arg(k));
            button->setChecked(static_cast<int>(k) == selected[i]);
            group->addButton(button, static_cast<int>(k));
            column->addWidget(button);
            navigation << button->objectName();
        }
        form->addWidget(box, row++, 0, 1, 2);
        choices_[i].group = group;
    }
}

// Builds the form from base_: inputs go through StoreInputs and choice indexes through
// StoreChoices. The ready flag comes from the check box or alwaysReady_, then up to three typed
// values and up to three section indexes follow.
ElementForm ElementCalculatorDialog::Form() const {
    ElementForm f;
    f.entry.record = base_;
    std::vector<double> values;
    for (auto* e : inputs_) values.push_back(e->value());
    StoreInputs(kind_, values, f.entry.record);
    std::vector<int> chosen;
    for (const auto& c : choices_)
        chosen.push_back(c.combo ? c.combo->currentIndex() : c.group ? c.group->checkedId() : -1);
    StoreChoices(kind_, chosen, f.entry.record);
    f.entry.ready = ready_ ? ready_->isChecked() : alwaysReady_;
    for (std::size_t i = 0; i < typed_.size() && i < 3; ++i) f.entry.typed[i] = typed_[i]->value();
    for (std::size_t i = 0; i < combos_.size() && i < 3; ++i)
        f.sectionIndex[i] = combos_[i]->currentIndex();
    return f;
}

// Passes mode, catalogue row and current record to the writer. If no index comes back, written_
// becomes empty and the dialog stays open with the user's values.
void ElementCalculatorDialog::Write() {
    WriteTarget target{mode_, catalogueRow_, current_};
    written_ = write_(kind_, sections_, Form(), target);
    if (written_) accept();
}

// ElementDialogClosing decides from the snapshot and the current form. Write may still fail and
// keep the dialog open, Discard closes it, and any other answer keeps it open.
void ElementCalculatorDialog::reject() {
    const Closing closing = ElementDialogClosing(ui_, windowTitle().toStdString(), shown_, Form());
    if (closing == Closing::Write) Write();
    if (closing == Closing::Discard) QDialog::reject();
}

// tablica fills the memo lines in Memo mode, and they are shown in a modal text window that blocks
// until it is closed.
void ElementCalculatorDialog::More() {
    std::vector<std::string> memo;
    tablica(kind_, TableTextMode::Memo, nullptr, &memo);
    TableTextWindow window(memo, this);
    window.exec();
}

}  // namespace kvilon
