/*
 * Builds the correction window around a copy of a CorrectionForm: a grid of three kinds of
 * correction with five number edits, a scope row, a checkable list of sections, buttons that tick
 * or untick the whole list, and "Записать" and "Отмена". Choosing a kind enables only its edits;
 * choosing the scope enables the list and its buttons. Typed() reads the edits and ticks into a
 * copy of the form. Write keeps that copy and accepts only when CorrectionAccepted agrees. reject
 * compares the form as first shown with the typed one through the UserInterface, then writes,
 * discards or leaves the window open.
 */
#include "ui/correction_dialog.hpp"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "session/dialog_closing.hpp"
#include "ui/navigation_filter.hpp"
#include "ui/number_edit.hpp"

namespace kvilon {

namespace {

// Every control gets an object name so it can be found by name, as the edits and "Записать" are by
// the navigation filter.
QRadioButton* Radio(const char* text, const char* name, QWidget* parent) {
    auto* r = new QRadioButton(QString::fromUtf8(text), parent);
    r->setObjectName(name);
    return r;
}

}  // namespace

CorrectionDialog::CorrectionDialog(CorrectionForm form, QWidget* parent)
    : QDialog(parent), form_(std::move(form)) {
    setObjectName("Tkor");
    setWindowTitle(QString::fromUtf8("Коррекция данных для перерасчета"));

    auto* heading = new QLabel(QString::fromStdString(form_.heading), this);
    heading->setObjectName("correctedSection");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(KindRows());
    layout->addSpacing(6);
    layout->addLayout(ScopeRow());
    layout->addWidget(SectionList());
    layout->addLayout(ListButtons());
    layout->addLayout(DialogButtons());

    (new NavigationFilter(this, {"CurrencyEdit1", "CurrencyEdit2", "CurrencyEdit3", "CurrencyEdit4",
                                 "CurrencyEdit5", "BitBtn1"}))
        ->Install();

    // The radios are checked only after every piece exists, because KindChosen needs edits_ and
    // ScopeChosen needs list_ and both tick buttons. setChecked does not emit clicked, so the
    // handlers are called by hand.
    sizeRadio_->setChecked(true);
    KindChosen(CorrectionKind::Size);
    current_->setChecked(true);
    ScopeChosen(false);
    // Taken after the starting kind and scope are applied, so closing without typing anything
    // compares equal to this snapshot.
    shown_ = Typed();
}

// The three kinds of correction, each with its values.
QGridLayout* CorrectionDialog::KindRows() {
    // Kept in step with edits_ and CurrencyEdit1..5: d, a and b in whole millimetres, v with two
    // decimals, flow with three.
    const int decimals[] = {0, 0, 0, 2, 3};
    const double values[] = {form_.d, form_.a, form_.b, form_.v, form_.flow};
    for (int i = 0; i < 5; ++i) {
        auto name = QString("CurrencyEdit%1").arg(i + 1).toUtf8();
        auto* e = MakeNumberEdit(this, name.constData(), decimals[i], 0);
        e->setValue(values[i]);
        edits_.push_back(e);
    }

    // The size line of the current section's shape; the other one is not shown.
    auto* diameter = Radio("Коррекция диаметра воздуховода d (мм):", "RadioDiameter", this);
    auto* widthHeight = Radio(
        "Коррекция ширины:                        и высоты:                      сечения  "
        "воздуховода (мм)",
        "RadioSize", this);
    // Only the shown size radio goes into the button group; the other is created but stays hidden.
    sizeRadio_ = form_.roundLine ? diameter : widthHeight;
    velocityRadio_ = Radio("Коррекция скорости среды на участке  v (м/c):", "RadioVelocity", this);
    flowRadio_ = Radio("Коррекция притока/забора среды - только на конечных участках  (м3/час):",
                       "RadioFlow", this);
    auto* kinds = new QButtonGroup(this);
    for (auto* r : {sizeRadio_, velocityRadio_, flowRadio_}) kinds->addButton(r);

    auto* grid = new QGridLayout;
    // A round line shows edit 0 (d) alone; any other shape shows edits 1 and 2 side by side in one
    // cell. Hidden edits stay in edits_, so the indices hold for both shapes.
    if (form_.roundLine) {
        grid->addWidget(diameter, 0, 0);
        grid->addWidget(edits_[0], 0, 1);
        widthHeight->hide();
        edits_[1]->hide();
        edits_[2]->hide();
    } else {
        grid->addWidget(widthHeight, 0, 0);
        auto* pair = new QHBoxLayout;
        pair->addWidget(edits_[1]);
        pair->addWidget(edits_[2]);
        grid->addLayout(pair, 0, 1);
        diameter->hide();
        edits_[0]->hide();
    }
    grid->addWidget(velocityRadio_, 1, 0);
    grid->addWidget(edits_[3], 1, 1);
    grid->addWidget(flowRadio_, 2, 0);
    grid->addWidget(edits_[4], 2, 1);

    // clicked, not toggled, so only the user's choice runs KindChosen and a radio turning off is
    // ignored.
    connect(sizeRadio_, &QRadioButton::clicked, this, [this] { KindChosen(CorrectionKind::Size); });
    connect(velocityRadio_, &QRadioButton::clicked, this,
            [this] { KindChosen(CorrectionKind::Velocity); });
    connect(flowRadio_, &QRadioButton::clicked, this, [this] { KindChosen(CorrectionKind::Flow); });
    return grid;
}

QHBoxLayout* CorrectionDialog::ScopeRow() {
    current_ = Radio("применить для текущего участка", "RadioCurrent", this);
    several_ = Radio("применить для нескольких участков", "RadioSeveral", this);
    auto* scope = new QButtonGroup(this);
    scope->addButton(current_);
    scope->addButton(several_);
    auto* row = new QHBoxLayout;
    row->addWidget(current_);
    row->addWidget(several_);
    row->addStretch();
    connect(current_, &QRadioButton::clicked, this, [this] { ScopeChosen(false); });
    connect(several_, &QRadioButton::clicked, this, [this] { ScopeChosen(true); });
    return row;
}

// The list's pieces in columns under their headings, the numbers to the right.
QTreeWidget* CorrectionDialog::SectionList() {
    list_ = new QTreeWidget(this);
    list_->setObjectName("CheckListBox1");
    list_->setMinimumHeight(160);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setColumnCount(4);
    list_->setHeaderLabels({QString::fromUtf8("№ участка"), QString::fromUtf8("сечение"),
                            QString::fromUtf8("скорость (м/с)"),
                            QString::fromUtf8("расход (м3/час)")});
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    for (int c : {2, 3})
        list_->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    for (const auto& cells : form_.cells) {
        auto* item = new QTreeWidgetItem(list_);
        for (int c = 0; c < 4; ++c) {
            item->setText(c, QString::fromStdString(cells[static_cast<std::size_t>(c)]));
            if (c >= 2) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    return list_;
}

QHBoxLayout* CorrectionDialog::ListButtons() {
    tickAll_ = new QPushButton(QString::fromUtf8("Выделить все"), this);
    tickAll_->setObjectName("TickAll");
    tickAll_->setToolTip(QString::fromUtf8("Выделить все участки"));
    untickAll_ = new QPushButton(QString::fromUtf8("Снять все      "), this);
    untickAll_->setObjectName("UntickAll");
    untickAll_->setToolTip(QString::fromUtf8("Снять выделение со всех участков"));
    auto* row = new QHBoxLayout;
    row->addWidget(tickAll_);
    row->addWidget(untickAll_);
    row->addStretch();
    connect(tickAll_, &QPushButton::clicked, this, [this] { TickAll(true); });
    connect(untickAll_, &QPushButton::clicked, this, [this] { TickAll(false); });
    return row;
}

QHBoxLayout* CorrectionDialog::DialogButtons() {
    auto* write = new QPushButton(QString::fromUtf8("Записать"), this);
    write->setObjectName("BitBtn1");
    write->setAutoDefault(false);
    auto* cancel = new QPushButton(QString::fromUtf8("Отмена"), this);
    cancel->setObjectName("Cancel");
    cancel->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(write);
    row->addWidget(cancel);
    connect(write, &QPushButton::clicked, this, &CorrectionDialog::Write);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return row;
}

// All three size edits are enabled, hidden or not; focus goes to the first one that is enabled and
// visible. For example, a rectangular line with Size focuses the width edit, because d is hidden,
// and Velocity focuses edit 3.
void CorrectionDialog::KindChosen(CorrectionKind kind) {
    form_.kind = kind;
    const bool size = kind == CorrectionKind::Size;
    for (int i = 0; i < 3; ++i) edits_[i]->setEnabled(size);
    edits_[3]->setEnabled(kind == CorrectionKind::Velocity);
    edits_[4]->setEnabled(kind == CorrectionKind::Flow);
    for (auto* e : edits_)
        if (e->isEnabled() && !e->isHidden()) {
            e->setFocus();
            e->selectAll();
            break;
        }
}

// Ticks stay as they are while the list is disabled, and Typed still reads them; only
// form_.several says whether they count.
void CorrectionDialog::ScopeChosen(bool several) {
    form_.several = several;
    for (QWidget* w : {static_cast<QWidget*>(list_), static_cast<QWidget*>(tickAll_),
                       static_cast<QWidget*>(untickAll_)})
        w->setEnabled(several);
}

void CorrectionDialog::TickAll(bool ticked) {
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        list_->topLevelItem(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

CorrectionForm CorrectionDialog::Typed() const {
    // interpretText commits text still being typed in a focused edit, so value() below sees it.
    for (auto* e : edits_) e->interpretText();
    CorrectionForm form = form_;
    form.d = edits_[0]->value();
    form.a = edits_[1]->value();
    form.b = edits_[2]->value();
    form.v = edits_[3]->value();
    form.flow = edits_[4]->value();
    // ticked is sized to form.lines, not to the list. For example, with 3 lines and 2 rows the
    // third stays false, and rows past the lines are ignored.
    form.ticked.assign(form.lines.size(), false);
    for (int i = 0; i < list_->topLevelItemCount() && i < static_cast<int>(form.ticked.size()); ++i)
        form.ticked[static_cast<std::size_t>(i)] =
            list_->topLevelItem(i)->checkState(0) == Qt::Checked;
    return form;
}

void CorrectionDialog::Write() {
    // form_ takes the typed values even when they are refused, so Form() shows what the user left.
    form_ = Typed();
    // A value the chosen kind refuses leaves the dialog open without a word.
    if (CorrectionAccepted(form_)) accept();
}

void CorrectionDialog::reject() {
    // Without AskWith there is no question and typed values are dropped. A Write answer whose
    // values are refused leaves the window open, as does any answer other than Write or Discard.
    const Closing closing =
        ui_ ? CorrectionDialogClosing(*ui_, windowTitle().toStdString(), shown_, Typed())
            : Closing::Discard;
    if (closing == Closing::Write) Write();
    if (closing == Closing::Discard) QDialog::reject();
}

}  // namespace kvilon
