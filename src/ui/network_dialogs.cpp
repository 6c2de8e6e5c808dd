#include "ui/network_dialogs.hpp"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "session/dialog_closing.hpp"
#include "session/find_section.hpp"
#include "ui/scheme_grid.hpp"
#include "workspace/sections.hpp"

namespace kvilon {

namespace {

// "okButton" and "cancelButton" at the right, as the other dialogs have them.
QHBoxLayout* ButtonRow(QDialog* dialog, const char* ok) {
    auto* accept = new QPushButton(QString::fromUtf8(ok), dialog);
    accept->setObjectName("okButton");
    accept->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8("Отмена"), dialog);
    cancel->setObjectName("cancelButton");
    QObject::connect(accept, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(accept);
    row->addWidget(cancel);
    return row;
}

}  // namespace

RenumberDialog::RenumberDialog(const RenumberPlan& plan, QWidget* parent) : QDialog(parent) {
    setObjectName("RenumberDialog");
    setWindowTitle(QString::fromUtf8(kRenumberTitle));
    const auto lines = RenumberPreviewLines(plan);
    auto* rule = new QLabel(QString::fromStdString(lines.front()), this);
    rule->setObjectName("ruleLabel");

    auto* table = new QTableWidget(static_cast<int>(plan.numbers.size()), 2, this);
    table->setObjectName("renumberTable");
    table->setHorizontalHeaderLabels(
        {QString::fromUtf8("Номер участка"), QString::fromUtf8("Новый номер")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int row = 0; row < table->rowCount(); ++row) {
        const auto& [from, to] = plan.numbers[static_cast<std::size_t>(row)];
        for (int column = 0; column < 2; ++column) {
            auto* item = new QTableWidgetItem(QString::number(column == 0 ? from : to));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(row, column, item);
        }
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rule);
    layout->addWidget(table);
    layout->addLayout(ButtonRow(this, "Перенумеровать"));
    resize(360, 420);
}

namespace {

QTableWidget* PreviewTable(QWidget* parent, const char* name, const QStringList& titles, int rows) {
    auto* table = new QTableWidget(rows, static_cast<int>(titles.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(titles);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    return table;
}

}  // namespace

PastePreviewDialog::PastePreviewDialog(const PastePlan& plan, int kind, QWidget* parent)
    : QDialog(parent) {
    setObjectName("PastePreviewDialog");
    setWindowTitle(QString::fromUtf8(kPasteTitle));
    auto* summary = new QLabel(QString::fromStdString(PasteSummary(plan)), this);
    summary->setObjectName("pasteSummary");

    // The columns of the sections grid shown for the kind, after the line of the text.
    std::vector<const ShemColumn*> columns;
    QStringList titles{QString::fromUtf8("Строка")};
    for (int c : VisibleSectionColumns(kind)) {
        const ShemColumn& column = SectionGridColumns().at(static_cast<std::size_t>(c));
        if (column.kind != ShemColumn::Kind::Field) continue;
        columns.push_back(&column);
        titles << ColumnTitle(column);
    }
    auto* rows = PreviewTable(this, "pasteRows", titles, static_cast<int>(plan.sections.size()));
    const Table<ShemRecord> shem;
    for (std::size_t r = 0; r < plan.sections.size(); ++r) {
        const auto row = static_cast<int>(r);
        rows->setItem(row, 0, new QTableWidgetItem(QString::number(plan.lines.at(r))));
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const int field = shem.FieldIndex(columns[k]->field);
            if (field >= 0)
                rows->setItem(row, static_cast<int>(k + 1),
                              new QTableWidgetItem(
                                  FieldText(plan.sections[r], static_cast<std::size_t>(field))));
        }
    }
    rows->resizeColumnsToContents();

    auto* refused = PreviewTable(this, "refusedCells",
                                 {QString::fromUtf8("Строка"), QString::fromUtf8("Столбец"),
                                  QString::fromUtf8("Почему не вставляется")},
                                 static_cast<int>(plan.refused.size()));
    for (std::size_t r = 0; r < plan.refused.size(); ++r) {
        const RefusedCell& cell = plan.refused[r];
        const auto row = static_cast<int>(r);
        refused->setItem(row, 0, new QTableWidgetItem(QString::number(cell.line)));
        refused->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(cell.column)));
        refused->setItem(row, 2, new QTableWidgetItem(QString::fromStdString(cell.why)));
    }
    refused->resizeColumnsToContents();
    refused->horizontalHeader()->setStretchLastSection(true);
    auto* refusedLabel =
        new QLabel(QString::fromUtf8("Ячейки с ошибками (строки с ними не вставляются):"), this);
    refusedLabel->setVisible(!plan.refused.empty());
    refused->setVisible(!plan.refused.empty());

    QStringList noteLines;
    for (const auto& n : plan.notes) noteLines << QString::fromStdString(n);
    auto* notes = new QLabel(noteLines.join('\n'), this);
    notes->setObjectName("pasteNotes");
    notes->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(rows, 2);
    layout->addWidget(refusedLabel);
    layout->addWidget(refused, 3);
    layout->addWidget(notes);
    layout->addLayout(ButtonRow(this, "Вставить"));
    findChild<QPushButton*>("okButton")->setEnabled(!plan.sections.empty());
    resize(900, 560);
}

FindSectionDialog::FindSectionDialog(QWidget* parent, const char* title, const char* ok)
    : QDialog(parent) {
    setObjectName("FindSectionDialog");
    setWindowTitle(QString::fromUtf8(title));
    number_ = new QLineEdit(this);
    number_->setObjectName("findNumberEdit");
    number_->setValidator(new QIntValidator(0, 2147483647, number_));
    auto* label = new QLabel(QString::fromUtf8("Номер участка:"), this);
    label->setBuddy(number_);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(number_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(ButtonRow(this, ok));
}

QString FindSectionDialog::Typed() const {
    return number_->text();
}

SplitDialog::SplitDialog(std::int32_t number, const Split& plan, UserInterface& ui, QWidget* parent)
    : QDialog(parent), plan_(plan), ui_(ui) {
    setObjectName("SplitDialog");
    setWindowTitle(QString::fromUtf8(kSplitTitle));
    const QString kept = QString::fromUtf8("№ %1").arg(number);
    const QString added = QString::fromUtf8("№ %1").arg(plan.number);
    kept_ = new QDoubleSpinBox(this);
    kept_->setObjectName("keptLengthEdit");
    kept_->setDecimals(3);
    kept_->setRange(0, plan.length);
    kept_->setValue(plan.length / 2);
    shownLength_ = kept_->value();
    rest_ = new QLabel(this);
    rest_->setObjectName("restLengthLabel");
    const auto showRest = [this, added] {
        rest_->setText(QString::fromUtf8("Длина нового участка %1: %2 м")
                           .arg(added)
                           .arg(plan_.length - kept_->value(), 0, 'f', 3));
    };
    connect(kept_, &QDoubleSpinBox::valueChanged, this, showRest);
    showRest();
    auto* stay = new QRadioButton(
        QString::fromUtf8("Местные сопротивления остаются на участке %1").arg(kept), this);
    stay->setObjectName("resistancesStay");
    stay->setChecked(true);
    move_ = new QRadioButton(
        QString::fromUtf8("Местные сопротивления переходят на участок %1").arg(added), this);
    move_->setObjectName("resistancesMove");
    auto* label = new QLabel(QString::fromUtf8("Длина участка %1, м:").arg(kept), this);
    label->setBuddy(kept_);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(kept_);
    auto* flow = new QLabel(
        QString::fromUtf8("Собственного расхода у участка %1 нет: воздух поступает (забирается) "
                          "на участке %2 и проходит через оба.")
            .arg(added, kept),
        this);
    flow->setObjectName("splitFlowNote");
    flow->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(rest_);
    layout->addWidget(flow);
    layout->addWidget(stay);
    layout->addWidget(move_);
    layout->addLayout(ButtonRow(this, "Вставить"));
}

double SplitDialog::KeptLength() const {
    return kept_->value();
}

bool SplitDialog::ResistancesMove() const {
    return move_->isChecked();
}

void SplitDialog::accept() {
    if (const auto refusal = CheckSplit(plan_, KeptLength())) {
        ui_.ShowMessageBox({*refusal, button::kOkCyrillic, kSplitTitle, Picture::Stop});
        kept_->setFocus();
        return;
    }
    QDialog::accept();
}

void SplitDialog::reject() {
    const Closing closing = SplitDialogClosing(ui_, windowTitle().toStdString(), shownLength_,
                                               KeptLength(), ResistancesMove());
    if (closing == Closing::Write) accept();
    if (closing == Closing::Discard) QDialog::reject();
}

}  // namespace kvilon
