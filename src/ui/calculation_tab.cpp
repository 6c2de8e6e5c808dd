/*
 * Shows the session's calculation table in a SchemeGridModel grid with a FrozenColumnView kept in
 * step on every model reset, and routes each command (buttons, context menu, double-click, Enter)
 * to the session's Calc() or Tools() parts. Refresh rebuilds the whole tab from the session each
 * time: the outdated flag, rows, live-calculation panel and loss summary, with column visibility
 * and the compensation commands taken from the MainView. Commands that can alter results emit
 * Changed so the window refreshes every grid. Column fitting is put off while the tab is hidden
 * and done on the next showEvent; correction and compensation run modal dialogs on the current row
 * and write back only when accepted.
 */
#include "ui/calculation_tab.hpp"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/balance_dialog.hpp"
#include "ui/compensation_dialog.hpp"
#include "ui/correction_dialog.hpp"
#include "ui/frozen_column.hpp"
#include "ui/scheme_grid.hpp"
#include "ui/tab_page.hpp"
#include "workspace/calc_table_rules.hpp"

namespace kvilon {

CalculationTab::CalculationTab(Session& session, QWidget* parent)
    : QWidget(parent), session_(session) {
    model_ = new SchemeGridModel(session_.workspace(), CalcTableColumnList(), true, this);
    grid_ = MakeSchemeGrid(model_, this);
    grid_->setObjectName("calculationGrid");
    grid_->horizontalHeader()->setStyleSheet("QHeaderView::section { background-color: #bff7f7; }");
    auto* frozen = new FrozenColumnView(grid_);
    // Sync runs after each reset, so the frozen view follows whatever Refresh's reload brought in.
    connect(model_, &QAbstractItemModel::modelReset, frozen, &FrozenColumnView::Sync);
    // Correction works on the grid's current index rather than on the double-clicked index it is
    // given.
    connect(grid_, &QTableView::doubleClicked, this, [this] { Correction(); });
    // Starts hidden; Refresh shows it only when results are outdated and the live panel is not up.
    outdated_ = new QLabel(QString::fromUtf8(kResultsOutdatedLine), this);
    outdated_->setObjectName("resultsOutdated");
    outdated_->setStyleSheet("color: #c00000; font-weight: bold;");
    outdated_->setVisible(false);
    livePanel_ = new QFrame(this);
    livePanel_->setObjectName("livePanel");
    liveNote_ = new QLabel(QString::fromUtf8(kLastGoodNote), livePanel_);
    liveNote_->setObjectName("liveNote");
    liveNote_->setWordWrap(true);
    liveLines_ = new QListWidget(livePanel_);
    liveLines_->setObjectName("liveLines");
    liveLines_->setStyleSheet("QListWidget { color: #c00000; }");
    liveLines_->setFocusPolicy(Qt::NoFocus);
    // A few lines in sight; a long list of input errors scrolls.
    liveLines_->setMaximumHeight(liveLines_->fontMetrics().height() * 5 + 8);
    auto* liveLayout = new QVBoxLayout(livePanel_);
    liveLayout->setContentsMargins(0, 0, 0, 0);
    liveLayout->addWidget(liveLines_);
    liveLayout->addWidget(liveNote_);
    QFont boldNote = liveNote_->font();
    boldNote.setBold(true);
    liveNote_->setFont(boldNote);
    // With a Maximum vertical policy the panel never grows past its hint, leaving the spare height
    // to the grid, which has stretch 1.
    livePanel_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    livePanel_->setVisible(false);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    lossSummary_ = new QLabel(this);
    lossSummary_->setObjectName("lossSummary");
    QFont bold = lossSummary_->font();
    bold.setBold(true);
    lossSummary_->setFont(bold);
    auto* correction = TabButton("Коррекция", "correction", this);
    auto* print = TabButton("Печать", "print", this);
    auto* printFull = TabButton("Печать расчета", "printFull", this);
    auto* compensation = TabButton("Компенсация избыточного давления", "compensation", this);
    auto* calc = TabButton("Расчет", "calculate", this);
    // Kept so Refresh can hide the button together with the two compensation menu actions.
    compensationButton_ = compensation;
    connect(correction, &QPushButton::clicked, this, [this] { Correction(); });
    // The short printout emits no Changed, unlike PrintFull.
    connect(print, &QPushButton::clicked, this, [this] { session_.Calc().PrintShort(); });
    connect(printFull, &QPushButton::clicked, this, &CalculationTab::PrintFull);
    connect(compensation, &QPushButton::clicked, this, &CalculationTab::Compensation);
    connect(calc, &QPushButton::clicked, this, &CalculationTab::Calculate);
    BuildContextMenu();
    // An invalid current index gives row -1, which is passed on as it is.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit CurrentRowChanged(current.row()); });
    TabKeys(this, {Qt::Key_Return, Qt::Key_Enter}, [this] { Correction(); });

    auto* buttons = new QHBoxLayout;
    // The four commands sit on the left and "Расчет" alone on the right, after the stretch.
    for (auto* b : {correction, print, printFull, compensation}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(calc);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(outdated_);
    layout->addWidget(grid_, 1);
    layout->addWidget(livePanel_);
    layout->addWidget(line);
    layout->addWidget(lossSummary_);
    layout->addSpacing(8);
    layout->addLayout(buttons);
}

// The grid's context menu: the buttons' commands and the tools that start from the table.
void CalculationTab::BuildContextMenu() {
    // With ActionsContextMenu the grid's action list is the menu, so the order of the addAction
    // calls below is the menu order.
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Each action is parented to the grid and returned, so callers can name it or keep it for
    // Refresh.
    auto menuAction = [this](const char* text, auto slot) {
        auto* a = new QAction(QString::fromUtf8(text), grid_);
        connect(a, &QAction::triggered, this, slot);
        grid_->addAction(a);
        return a;
    };
    menuAction("Коррекция", [this] { Correction(); });
    menuAction("Печать кратко", [this] { session_.Calc().PrintShort(); });
    menuAction("Печать расчета", [this] { PrintFull(); });
    // Both save items open submenus from SaveReportMenu, one for RTF and one for PDF.
    auto* saveReport = new QAction(QString::fromUtf8("Сохранить отчет как…"), grid_);
    saveReport->setMenu(SaveReportMenu(grid_));
    grid_->addAction(saveReport);
    auto* savePdf = new QAction(QString::fromUtf8("Сохранить отчет в PDF…"), grid_);
    savePdf->setMenu(SaveReportMenu(grid_, ReportFormat::Pdf));
    grid_->addAction(savePdf);
    compensationAction_ = menuAction("Компенсация изб.давления", [this] { Compensation(); });
    compensateAllAction_ = menuAction("Компенсировать все концевые участки…", [this] {
        // The grids are refreshed only when CompensateAllEnds reports a change.
        if (session_.Tools().CompensateAllEnds()) emit Changed();
    });
    compensateAllAction_->setObjectName("compensateAll");
    menuAction("Увязка сети подбором сечений…", [this] {
        if (BalanceNetworkAsked(session_, this)) emit Changed();
    })->setObjectName("balanceNetwork");
    menuAction("Фактические расходы…", [this] {
        emit ActualFlowsWanted();
    })->setObjectName("actualFlows");
    menuAction("Шум…", [this] { emit NoiseWanted(); })->setObjectName("noise");
    menuAction("Экспорт в CSV…", [this] {
        session_.Calc().ExportCalcTable();
    })->setObjectName("exportCsv");
    menuAction("Экспорт в Excel (xlsx)…", [this] {
        session_.Calc().ExportCalcTableXlsx();
    })->setObjectName("exportXlsx");
}

void CalculationTab::Refresh(const MainView& view) {
    const bool outdated = session_.Calc().ResultsOutdated();
    const LivePanel& live = session_.Calc().LiveState();
    // The flag and rows are handed over before Reload, so the reload already shows them.
    model_->SetOutdated(outdated);
    model_->ShowRows(session_.Calc().CalcTableRows());
    model_->Reload();
    const auto& visible = view.calcColumns;
    // A column stays visible only if its index is in view.calcColumns; with four columns and {0,
    // 2}, columns 1 and 3 are hidden.
    for (int c = 0; c < model_->columnCount(); ++c)
        grid_->setColumnHidden(c, std::find(visible.begin(), visible.end(), c) == visible.end());
    // Fitting comes after the hiding so it works on the final set of columns.
    FitColumns();
    compensationButton_->setVisible(view.compensation);
    compensationAction_->setVisible(view.compensation);
    compensateAllAction_->setVisible(view.compensation);
    // The red outdated line and the live panel are never both shown; the panel takes precedence.
    outdated_->setVisible(outdated && !live.shown);
    liveLines_->clear();
    for (const std::string& text : live.lines) liveLines_->addItem(QString::fromStdString(text));
    liveNote_->setText(QString::fromStdString(live.note));
    livePanel_->setVisible(live.shown);
    lossSummary_->setText(QString::fromStdString(session_.Calc().LossSummary()));
}

void CalculationTab::FitColumns() {
    // A hidden tab records the fit as pending, and showEvent performs it later.
    fitPending_ = !isVisible();
    if (!fitPending_) FitColumnsToContents(grid_, *model_);
}

void CalculationTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (fitPending_) FitColumns();
}

void CalculationTab::SelectRow(std::size_t row) {
    // Setting the current index as well as the selection makes CurrentRow return this row and
    // fires currentRowChanged, which CurrentRowChanged forwards.
    grid_->selectRow(static_cast<int>(row));
    grid_->setCurrentIndex(model_->index(static_cast<int>(row), 0));
}

void CalculationTab::Calculate() {
    // Changed is emitted whatever the calculation's outcome.
    session_.Calc().Calculate();
    emit Changed();
}

void CalculationTab::PrintFull() {
    session_.Calc().PrintFull();
    emit Changed();
}

QMenu* CalculationTab::SaveReportMenu(QWidget* parent, ReportFormat format) {
    // The format picks the submenu's title, the object names and which session method each item
    // calls.
    const bool pdf = format == ReportFormat::Pdf;
    auto* menu = new QMenu(
        QString::fromUtf8(pdf ? "Сохранить отчет в PDF…" : "Сохранить отчет как…"), parent);
    menu->setObjectName(pdf ? "savePdfMenu" : "saveReportMenu");
    menu->addAction(QString::fromUtf8("Краткий отчет…"), this,
                    [this, pdf] {
                        if (pdf)
                            session_.Calc().SaveShortReportPdf();
                        else
                            session_.Calc().SaveShortReportAs();
                    })
        ->setObjectName(pdf ? "saveShortPdf" : "saveShortReport");
    menu->addAction(QString::fromUtf8("Отчет расчета…"), this,
                    [this, pdf] {
                        if (pdf)
                            session_.Calc().SaveFullReportPdf();
                        else
                            session_.Calc().SaveFullReportAs();
                        // Only the full-report items emit Changed; the short ones do not.
                        emit Changed();
                    })
        ->setObjectName(pdf ? "saveFullPdf" : "saveFullReport");
    return menu;
}

std::optional<std::size_t> CalculationTab::CurrentRow() const {
    const auto index = grid_->currentIndex();
    return index.isValid() ? std::optional<std::size_t>(index.row()) : std::nullopt;
}

void CalculationTab::Correction() {
    const auto row = CurrentRow();
    // Without a current row, nullopt is passed; an empty form means there is nothing to correct.
    auto form = session_.Calc().Correction(row);
    if (!form) return;
    CorrectionDialog dialog(*form, this);
    dialog.AskWith(session_.ui());
    if (dialog.exec() != QDialog::Accepted) return;
    // With no current row the correction is written for row 0.
    session_.Calc().CorrectionWritten(row.value_or(0), dialog.Form());
    emit Changed();
}

void CalculationTab::Compensation() {
    auto wizard = session_.Tools().Compensation(CurrentRow());
    if (!wizard) return;
    CompensationDialog dialog(*wizard, session_.ui(), this);
    // Short-circuiting means CompensationApplied runs only after the dialog is accepted.
    const bool applied = dialog.exec() == QDialog::Accepted &&
                         session_.Tools().CompensationApplied(*wizard, dialog.Selected());
    // The help context goes back to the table's topic whether or not anything was applied.
    session_.SetHelpContext(TabTopic(MainTab::CalculationTable));
    if (applied) emit Changed();
}

}  // namespace kvilon
