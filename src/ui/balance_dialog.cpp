#include "ui/balance_dialog.hpp"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "session/dialog_closing.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"

namespace kvilon {

namespace {

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

QTableWidget* PreviewGrid(QWidget* parent, const char* name) {
    auto* table = new QTableWidget(parent);
    table->setObjectName(name);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    return table;
}

void Fill(QTableWidget* table, int row, int column, const std::string& text, bool number) {
    auto* item = new QTableWidgetItem(Text(text));
    item->setToolTip(item->text());  // a device's name may be longer than its column
    item->setTextAlignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    table->setItem(row, column, item);
}

}  // namespace

BalanceDialog::BalanceDialog(Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
    setObjectName("BalanceDialog");
    setWindowTitle(QString::fromUtf8(kBalanceTitle));
    const BalanceForm form = shown_ = session_.Tools().BalanceDialog();
    auto field = [this](const char* name, const std::string& text) {
        auto* edit = new QLineEdit(Text(text), this);
        edit->setObjectName(name);
        edit->setMaximumWidth(90);
        return edit;
    };
    tolerance_ = field("toleranceEdit", form.tolerance);
    price_ = field("priceEdit", form.price);
    hours_ = field("hoursEdit", form.hours);
    years_ = field("yearsEdit", form.years);
    efficiency_ = field("efficiencyEdit", form.efficiency);
    ductPrice_ = field("ductPriceEdit", form.ductPrice);
    ductPrice_->setPlaceholderText(Text(FormatPlain(0, BalanceOptions{}.ductPrice)));
    way_ = new QComboBox(this);
    way_->setObjectName("wayCombo");
    way_->addItems({QString::fromUtf8("диафрагма"), QString::fromUtf8("дроссель-клапан"),
                    QString::fromUtf8("шибер")});
    auto* inputs = new QGridLayout;
    auto put = [&](int row, int column, const char* label, QWidget* w) {
        auto* l = new QLabel(QString::fromUtf8(label), this);
        l->setBuddy(w);
        inputs->addWidget(l, row, column * 2);
        inputs->addWidget(w, row, column * 2 + 1);
    };
    put(0, 0, "Допустимая &невязка, %:", tolerance_);
    put(0, 1, "&Цена энергии, руб/кВт·ч:", price_);
    put(0, 2, "&Часов в год:", hours_);
    put(1, 0, "&Устройство:", way_);
    put(1, 1, "&Лет службы:", years_);
    put(1, 2, "&КПД вентилятора (0..1):", efficiency_);
    put(2, 1, "Цена &воздуховода, руб/м2:", ductPrice_);
    auto* preview = new QPushButton(QString::fromUtf8("&Рассчитать"), this);
    preview->setObjectName("previewButton");
    inputs->addWidget(preview, 0, 6, 3, 1);
    inputs->setColumnStretch(7, 1);

    sections_ = PreviewGrid(this, "balanceTable");
    const BalanceCells& titles = BalanceColumnTitles();
    sections_->setColumnCount(static_cast<int>(titles.size()));
    // Titles on two lines keep the number columns narrow, so the device fits whole.
    for (std::size_t c = 0; c < titles.size(); ++c) {
        QString title = Text(titles[c]);
        if (const auto space = title.indexOf(' '); space > 0) title[space] = '\n';
        sections_->setHorizontalHeaderItem(static_cast<int>(c), new QTableWidgetItem(title));
    }
    sections_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    sections_->horizontalHeader()->setStretchLastSection(true);

    totals_ = PreviewGrid(this, "totalsTable");
    totals_->setColumnCount(3);
    totals_->setHorizontalHeaderLabels(
        {QString::fromUtf8("Итоги"), QString::fromUtf8("Было"), QString::fromUtf8("Стало")});
    totals_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    totals_->verticalHeader()->setDefaultSectionSize(totals_->fontMetrics().height() + 8);
    totals_->setFixedHeight(190);
    message_ = new QLabel(this);
    message_->setObjectName("balanceMessage");
    message_->setWordWrap(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(totals_, 1);
    bottom->addWidget(message_, 1);

    apply_ = new QPushButton(QString::fromUtf8("&Применить"), this);
    apply_->setObjectName("applyButton");
    auto* cancel = new QPushButton(QString::fromUtf8("Отмена"), this);
    cancel->setObjectName("cancelButton");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply_);
    buttons->addWidget(cancel);
    connect(preview, &QPushButton::clicked, this, &BalanceDialog::Preview);
    connect(apply_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addWidget(sections_, 1);
    layout->addLayout(bottom);
    layout->addLayout(buttons);
    resize(980, 640);
    Preview();
}

BalanceForm BalanceDialog::Form() const {
    BalanceForm form;
    form.tolerance = tolerance_->text().toStdString();
    form.price = price_->text().toStdString();
    form.hours = hours_->text().toStdString();
    form.years = years_->text().toStdString();
    form.efficiency = efficiency_->text().toStdString();
    form.ductPrice = ductPrice_->text().toStdString();
    form.way = static_cast<std::size_t>(std::max(0, way_->currentIndex()));
    return form;
}

void BalanceDialog::Preview() {
    const BalanceForm form = previewedForm_ = Form();
    previewed_ = session_.Tools().BalancePreview(form);
    sections_->setRowCount(0);
    totals_->setRowCount(0);
    const bool ok = previewed_ && previewed_->status != BalancePlan::Status::Invalid;
    apply_->setEnabled(ok);
    message_->setText(previewed_ ? Text(previewed_->message) : QString());
    if (!ok) return;
    const auto rows = BalanceRowCells(*previewed_);
    sections_->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            Fill(sections_, static_cast<int>(r), static_cast<int>(c), rows[r][c],
                 c + 1 < rows[r].size());
    const auto totals = BalanceTotalCells(*previewed_, !Trim(form.price).empty());
    totals_->setRowCount(static_cast<int>(totals.size()));
    for (std::size_t r = 0; r < totals.size(); ++r)
        for (std::size_t c = 0; c < 3; ++c)
            Fill(totals_, static_cast<int>(r), static_cast<int>(c), totals[r][c], c > 0);
    // Every total in sight, the roubles too: the list is short.
    int height = totals_->horizontalHeader()->height() + 2 * totals_->frameWidth();
    for (int r = 0; r < totals_->rowCount(); ++r) height += totals_->rowHeight(r);
    totals_->setFixedHeight(std::max(height, 120));
}

void BalanceDialog::reject() {
    switch (
        BalanceDialogClosing(session_.ui(), shown_, previewedForm_, apply_->isEnabled(), Form())) {
        case BalanceClosing::Preview:
            Preview();
            return;
        case BalanceClosing::Apply:
            accept();
            return;
        case BalanceClosing::Discard:
            QDialog::reject();
            return;
        case BalanceClosing::Stay:
            return;
    }
}

bool BalanceNetworkAsked(Session& session, QWidget* parent) {
    const std::string topic = session.HelpContext();
    BalanceDialog dialog(session, parent);
    const bool applied = dialog.exec() == QDialog::Accepted && dialog.Previewed() &&
                         session.Tools().BalanceApplied(*dialog.Previewed());
    session.SetHelpContext(topic);
    return applied;
}

}  // namespace kvilon
