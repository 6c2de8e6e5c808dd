#include "ui/main_window.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/materials_dialog.hpp"
#include "ui/parameters_tab.hpp"
#include "ui/scheme_grid.hpp"
#include "ui/section_dialog.hpp"
#include "workspace/calc_table_rules.hpp"
#include "workspace/materials.hpp"
#include "workspace/sections.hpp"

// Resources of a static library are registered by hand.
static void InitUiResources() {
    Q_INIT_RESOURCE(ui);
}

namespace kvilon {

namespace {

const char* const kTabCaptions[] = {"Характеристики схемы", "Этажи", "Участки",
                                    "Местные сопротивления", "Расчетная таблица"};
const char* const kTabTopics[] = {"main", "shag2a", "shag2", "shag3", "shag4"};

QPushButton* Button(const char* text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

MainWindow::MainWindow(const std::filesystem::path& programFolder, UserInterface* ui,
                       QWidget* parent)
    : QMainWindow(parent), ui_(this), uiPort_(ui ? ui : &ui_) {
    InitUiResources();
    session_ = std::make_unique<Session>(*uiPort_, programFolder);
    ui_.onSwitchTab = [this](MainTab tab) { ShowTab(tab); };
    setMinimumSize(780, 570);
    setWindowIcon(QIcon(":/icons/kvilon.svg"));
    BuildMenu();

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("tabs");
    parameters_ = new ParametersTab(*session_, tabs_);
    floors_ = new FloorsTabWidget(*session_, tabs_);
    floorsPage_ = floors_;
    sectionsPage_ = BuildSectionsTab();
    resistancesPage_ = BuildResistancesTab();
    calculationPage_ = BuildCalculationTab();
    connect(parameters_, &ParametersTab::KindChanged, this, [this] { Refresh(); });
    connect(tabs_, &QTabWidget::currentChanged, this, &MainWindow::TabChanged);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 10, 6, 6);
    layout->addWidget(tabs_);
    setCentralWidget(central);
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildMenu() {
    auto action = [this](QMenu* menu, const char* text, const char* name, auto slot) {
        QAction* a = menu ? menu->addAction(QString::fromUtf8(text))
                          : menuBar()->addAction(QString::fromUtf8(text));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
    };
    auto* scheme = menuBar()->addMenu("Схема");
    action(scheme, "Новая", "actNew", [this] {
        session_->NewSheme();
        Refresh();
    });
    action(scheme, "Загрузить", "actLoad", [this] {
        session_->Load();
        Refresh();
    });
    action(scheme, "Сохранить", "actSave", [this] {
        session_->Save();
        Refresh();
    });
    action(scheme, "Сохранить как...", "actSaveAs", [this] {
        session_->SaveAs();
        Refresh();
    });
    auto* settings = menuBar()->addMenu("Настройки");
    action(settings, "Материалы воздуховодов", "actMaterials", [this] {
        session_->ws.state.helpContext = "sher";
        MaterialsDialog dialog(*uiPort_, session_->ws.state.programFolder, this);
        dialog.exec();
        session_->ws.state.helpContext.clear();
    });
    action(nullptr, "Помощь", "actHelp", [this] {
        session_->ws.state.helpContext = "main";
        ShowHelp();
    });
    action(nullptr, "О программе", "actAbout", [this] {
        uiPort_->ShowMessageBox("|КВИЛОН|версия 3.093|", "OK", "О программе", 11, 10);
    });
    action(nullptr, "Выход", "actExit", [this] { close(); });
}

QWidget* MainWindow::BuildSectionsTab() {
    auto* page = new QWidget(tabs_);
    sectionsModel_ = new SchemeGridModel(session_->ws, SectionGridColumns(), false, page);
    sectionsGrid_ = MakeSchemeGrid(sectionsModel_, page);
    sectionsGrid_->setObjectName("sectionsGrid");
    auto* add = Button("Добавить  (Ins)", "addSection", page);
    auto* change = Button("Изменить  (Enter)", "changeSection", page);
    auto* remove = Button("Удалить  (Del)", "deleteSection", page);
    connect(add, &QPushButton::clicked, this, &MainWindow::AddSection);
    connect(change, &QPushButton::clicked, this, &MainWindow::ChangeSection);
    connect(remove, &QPushButton::clicked, this, &MainWindow::DeleteSection);
    connect(sectionsGrid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        const auto& rows = session_->ws.scheme.Shem.rows;
        if (index.column() == 12) {
            if (index.row() >= 0 && static_cast<std::size_t>(index.row()) < rows.size())
                NumberingNote(*uiPort_, rows[static_cast<std::size_t>(index.row())]);
            return;
        }
        ChangeSection();
    });
    sectionsGrid_->installEventFilter(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(change);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(sectionsGrid_);
    layout->addLayout(buttons);
    return page;
}

QWidget* MainWindow::BuildResistancesTab() {
    auto* page = new QWidget(tabs_);
    resistances_ = new QListWidget(page);
    resistances_->setObjectName("resistancesList");
    auto* calc = Button("Расчет", "calculateResistances", page);
    connect(calc, &QPushButton::clicked, this, &MainWindow::Calculate);
    auto* right = new QVBoxLayout;
    right->addStretch();
    right->addWidget(calc);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(resistances_, 1);
    layout->addLayout(right);
    return page;
}

QWidget* MainWindow::BuildCalculationTab() {
    auto* page = new QWidget(tabs_);
    calcModel_ = new SchemeGridModel(session_->ws, CalcTableColumns(), true, page);
    calcGrid_ = MakeSchemeGrid(calcModel_, page);
    calcGrid_->setObjectName("calculationGrid");
    auto* line = new QFrame(page);
    line->setFrameShape(QFrame::HLine);
    lossSummary_ = new QLabel(page);
    lossSummary_->setObjectName("lossSummary");
    QFont bold = lossSummary_->font();
    bold.setBold(true);
    lossSummary_->setFont(bold);
    auto* calc = Button("Расчет", "calculate", page);
    connect(calc, &QPushButton::clicked, this, &MainWindow::Calculate);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(calc);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(calcGrid_);
    layout->addWidget(line);
    layout->addWidget(lossSummary_);
    layout->addLayout(buttons);
    return page;
}

bool MainWindow::Start(const std::optional<std::string>& scheme) {
    const bool ok = session_->Start(scheme);
    Refresh();
    return ok;
}

QWidget* MainWindow::TabPage(MainTab tab) const {
    switch (tab) {
        case MainTab::Parameters:
            return parameters_;
        case MainTab::Floors:
            return floorsPage_;
        case MainTab::Sections:
            return sectionsPage_;
        case MainTab::Resistances:
            return resistancesPage_;
        case MainTab::CalculationTable:
            return calculationPage_;
    }
    return parameters_;
}

MainTab MainWindow::CurrentTab() const {
    QWidget* page = tabs_->currentWidget();
    for (MainTab t : {MainTab::Parameters, MainTab::Floors, MainTab::Sections, MainTab::Resistances,
                      MainTab::CalculationTable})
        if (TabPage(t) == page) return t;
    return MainTab::Parameters;
}

void MainWindow::Refresh() {
    refreshing_ = true;
    setWindowTitle(QString::fromStdString(session_->Title()));
    const bool floorsShown = session_->ws.state.calcKind == 2;
    QWidget* current = tabs_->currentWidget();
    tabs_->clear();
    for (MainTab t : {MainTab::Parameters, MainTab::Floors, MainTab::Sections, MainTab::Resistances,
                      MainTab::CalculationTable}) {
        if (t == MainTab::Floors && !floorsShown) {
            TabPage(t)->hide();  // a page out of the tabs must not show over them
            continue;
        }
        tabs_->addTab(TabPage(t), QString::fromUtf8(kTabCaptions[static_cast<int>(t)]));
    }
    if (current && tabs_->indexOf(current) >= 0) tabs_->setCurrentWidget(current);
    previousPage_ = tabs_->currentWidget();
    tabs_->setVisible(session_->tabAreaVisible);
    parameters_->Refresh();
    floors_->Refresh();
    RefreshGrids();
    refreshing_ = false;
}

void MainWindow::RefreshGrids() {
    const int kind = session_->ws.state.calcKind;
    sectionsModel_->Reload();
    calcModel_->Reload();
    const auto visible = VisibleSectionColumns(kind);
    for (int c = 0; c < sectionsModel_->columnCount(); ++c)
        sectionsGrid_->setColumnHidden(
            c, std::find(visible.begin(), visible.end(), c) == visible.end());
    const auto calcVisible = VisibleCalcColumns(kind);
    for (int c = 0; c < calcModel_->columnCount(); ++c)
        calcGrid_->setColumnHidden(
            c, std::find(calcVisible.begin(), calcVisible.end(), c) == calcVisible.end());
    resistances_->clear();
    for (const auto& m : session_->ws.scheme.Mest.rows)
        resistances_->addItem(QString("%1\t%2").arg(m.N_uch).arg(QString::fromStdString(m.name)));
    lossSummary_->setText(QString::fromStdString(session_->lossSummary));
}

void MainWindow::TabChanged(int) {
    if (refreshing_) return;
    QWidget* page = tabs_->currentWidget();
    if (previousPage_ == floorsPage_ && page != floorsPage_) session_->TabLeft(MainTab::Floors);
    previousPage_ = page;
    const MainTab tab = CurrentTab();
    session_->ws.state.helpContext = kTabTopics[static_cast<int>(tab)];
    session_->TabEntered(tab);
    if (tab == MainTab::Floors) floors_->Refresh();
    RefreshGrids();
}

void MainWindow::ShowTab(MainTab tab) {
    QWidget* page = TabPage(tab);
    if (tabs_->indexOf(page) >= 0) tabs_->setCurrentWidget(page);
}

int MainWindow::CurrentSectionRow() const {
    auto index = sectionsGrid_->currentIndex();
    return index.isValid() ? index.row() : (session_->ws.scheme.Shem.Empty() ? -1 : 0);
}

void MainWindow::SelectSectionRow(std::size_t row) {
    sectionsGrid_->selectRow(static_cast<int>(row));
    sectionsGrid_->setCurrentIndex(sectionsModel_->index(static_cast<int>(row), 0));
}

void MainWindow::AddSection() {
    auto& ws = session_->ws;
    auto materials = MaterialChoiceFrom(LoadMaterials(ws.state.programFolder));
    std::vector<std::string> floors;
    for (const auto& e : ws.scheme.Etaz.rows) floors.push_back(e.n_etaz);
    SectionDialog dialog(ws.state.calcKind, true, materials, floors,
                         NewSectionInput(ws.state.calcKind), this);
    if (dialog.exec() != QDialog::Accepted) return;
    std::size_t row = kvilon::AddSection(ws, dialog.Input(), materials);
    RefreshGrids();
    SelectSectionRow(row);
}

void MainWindow::ChangeSection() {
    auto& ws = session_->ws;
    const int row = CurrentSectionRow();
    if (row < 0) return;
    auto materials = MaterialChoiceFrom(LoadMaterials(ws.state.programFolder));
    std::vector<std::string> floors;
    for (const auto& e : ws.scheme.Etaz.rows) floors.push_back(e.n_etaz);
    const auto input = SectionInputFrom(ws.scheme.Shem.rows[static_cast<std::size_t>(row)],
                                        materials, floors, ws.state.calcKind);
    SectionDialog dialog(ws.state.calcKind, false, materials, floors, input, this);
    if (dialog.exec() != QDialog::Accepted) return;
    std::size_t at =
        kvilon::ChangeSection(ws, static_cast<std::size_t>(row), dialog.Input(), materials);
    RefreshGrids();
    SelectSectionRow(at);
}

void MainWindow::DeleteSection() {
    const int row = CurrentSectionRow();
    if (row < 0) return;
    if (!DeleteSectionAsked(session_->ws, *uiPort_, static_cast<std::size_t>(row))) return;
    RefreshGrids();
    if (!session_->ws.scheme.Shem.Empty())
        SelectSectionRow(std::min<std::size_t>(static_cast<std::size_t>(row),
                                               session_->ws.scheme.Shem.Size() - 1));
}

void MainWindow::Calculate() {
    session_->Calculate();
    RefreshGrids();
}

void MainWindow::ShowHelp() {
    uiPort_->ShowMessageBox("|Справка: раздел \"" + session_->ws.state.helpContext + "\"|",
                            "   Ок   ", "Помощь", 11, 10);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    const MainTab tab = CurrentTab();
    const int key = event->key();
    if (key == Qt::Key_F1) {
        session_->ws.state.helpContext = kTabTopics[static_cast<int>(tab)];
        ShowHelp();
        return;
    }
    if (tab == MainTab::Sections && session_->tabAreaVisible) {
        if (key == Qt::Key_Delete || key == Qt::Key_F8) return DeleteSection();
        if (key == Qt::Key_Insert || key == Qt::Key_F7) return AddSection();
        if (key == Qt::Key_F4 || key == Qt::Key_Return || key == Qt::Key_Enter)
            return ChangeSection();
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (session_->Exit())
        event->accept();
    else
        event->ignore();
}

}  // namespace kvilon
