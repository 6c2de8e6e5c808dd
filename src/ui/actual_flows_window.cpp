#include "ui/actual_flows_window.hpp"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/fan_chart_view.hpp"
#include "ui/marked_cell_delegate.hpp"

namespace kvilon {

namespace {

constexpr int kShutColumn = 0;
constexpr int kDeviationColumn = 4;
constexpr int kVelocityColumn = 5;

QBrush Mark(CellColour colour) {
    switch (colour) {
        case CellColour::Yellow:
            return QColor(Qt::yellow);
        case CellColour::Red:
            return QColor(Qt::red);
        case CellColour::Normal:
            break;
    }
    return {};
}

}  // namespace

ActualFlowsWindow::ActualFlowsWindow(Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
    setObjectName("ActualFlowsWindow");
    setWindowTitle(QString::fromUtf8(kActualFlowsTitle));

    summary_ = new QLabel(this);
    summary_->setObjectName("actualSummary");
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    table_ = new QTableWidget(0, 1 + static_cast<int>(kActualFlowsColumns.size()), this);
    table_->setObjectName("actualFlows");
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table_->horizontalHeader()->setMinimumHeight(60);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(22);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setItemDelegate(new MarkedCellDelegate(table_));

    chart_ = new FanChartView(this);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(table_);
    split->addWidget(chart_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* solve = new QPushButton("Пересчитать", this);
    solve->setObjectName("solveAgain");
    solve->setToolTip("Рассчитать снова с отмеченными закрытыми участками");
    auto* close = new QPushButton("Закрыть", this);
    close->setObjectName("closeButton");
    connect(solve, &QPushButton::clicked, this, &ActualFlowsWindow::Solve);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(
        "Концевые участки закрываются флажком в первом столбце; затем \"Пересчитать\".", this));
    buttons->addStretch();
    buttons->addWidget(solve);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    resize(1000, 640);

    run_ = session_.Tools().OpenActualFlows();
    Show();
}

std::set<std::int32_t> ActualFlowsWindow::Ticked() const {
    std::set<std::int32_t> ticked;
    for (int r = 0; r < table_->rowCount(); ++r) {
        const QTableWidgetItem* box = table_->item(r, kShutColumn);
        if (box && (box->flags() & Qt::ItemIsUserCheckable) && box->checkState() == Qt::Checked)
            ticked.insert(run_.rows[static_cast<std::size_t>(r)].N_uch);
    }
    return ticked;
}

void ActualFlowsWindow::Solve() {
    run_ = session_.Tools().SolveActual(Ticked());
    Show();
    emit Solved();
}

void ActualFlowsWindow::Show() {
    QStringList lines;
    for (const auto& line : run_.summary) lines << QString::fromStdString(line);
    summary_->setText(lines.join('\n'));
    // A word a line in the headings, so that the columns stay as narrow as their numbers.
    QStringList headers{"Закрыт"};
    for (const char* c : kActualFlowsColumns) headers << QString::fromUtf8(c).replace(' ', '\n');
    if (run_.flows.leakage) headers << QString::fromUtf8(kActualFlowsLeakColumn).replace(' ', '\n');
    table_->setColumnCount(static_cast<int>(headers.size()));
    table_->setHorizontalHeaderLabels(headers);
    table_->setRowCount(static_cast<int>(run_.rows.size()));
    for (int r = 0; r < table_->rowCount(); ++r) {
        const ActualFlowsRow& row = run_.rows[static_cast<std::size_t>(r)];
        auto* box = new QTableWidgetItem;
        if (row.end) {
            box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            box->setCheckState(row.closed ? Qt::Checked : Qt::Unchecked);
        } else {
            box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        table_->setItem(r, kShutColumn, box);
        auto number = [&](const std::string& text, std::size_t column) {
            auto* item = new QTableWidgetItem(QString::fromStdString(text));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(r, static_cast<int>(column), item);
        };
        for (std::size_t c = 0; c < row.cells.size(); ++c) number(row.cells[c], c + 1);
        if (run_.flows.leakage) number(row.leak, row.cells.size() + 1);
        table_->item(r, kDeviationColumn)->setBackground(Mark(row.deviation));
        if (row.belowTransport)
            table_->item(r, kVelocityColumn)->setBackground(Mark(CellColour::Red));
    }
    table_->resizeColumnsToContents();
    chart_->SetChart(run_.chart);
}

}  // namespace kvilon
