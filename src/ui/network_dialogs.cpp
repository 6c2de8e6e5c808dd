#include "ui/network_dialogs.hpp"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "session/find_section.hpp"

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

}  // namespace kvilon
