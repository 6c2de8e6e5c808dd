#include "ui/main_window.hpp"

#include <QAction>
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
#include <QTableWidget>
#include <QVBoxLayout>

#include "resistances/element_commands.hpp"
#include "resistances/element_write.hpp"
#include "ui/element_dialog.hpp"
#include "ui/frozen_column.hpp"
#include "ui/help_window.hpp"
#include "ui/info_windows.hpp"
#include "ui/materials_dialog.hpp"
#include "ui/parameters_tab.hpp"
#include "ui/scheme_grid.hpp"
#include "ui/section_dialog.hpp"
#include "ui/selection_dialog.hpp"
#include "ui/sketch_view.hpp"
#include "workspace/calc_table_rules.hpp"
#include "workspace/materials.hpp"
#include "workspace/sections.hpp"

// Resources of a static library are registered by hand.
static void InitUiResources() {
    Q_INIT_RESOURCE(ui);
    Q_INIT_RESOURCE(sketches);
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
    qApp->installEventFilter(this);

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
    action(nullptr, "О программе", "actAbout", [this] { ShowAboutBox(this); });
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
    resistances_ = new QTableWidget(0, 2, page);
    resistances_->setObjectName("resistancesList");
    resistances_->setHorizontalHeaderLabels({"№ участка", "Местное сопротивление"});
    resistances_->verticalHeader()->setVisible(false);
    resistances_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resistances_->setSelectionBehavior(QAbstractItemView::SelectRows);
    resistances_->setSelectionMode(QAbstractItemView::SingleSelection);
    resistances_->setColumnWidth(0, 80);
    resistances_->verticalHeader()->setDefaultSectionSize(resistances_->fontMetrics().height() + 6);
    resistances_->horizontalHeader()->setStretchLastSection(true);
    resistances_->installEventFilter(this);
    connect(resistances_, &QTableWidget::currentCellChanged, this,
            [this] { RefreshElementPanel(); });
    connect(resistances_, &QTableWidget::cellDoubleClicked, this, [this] { ChangeElement(); });
    resistances_->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (auto [text, slot] :
         {std::pair<const char*, void (MainWindow::*)()>{"Добавить", &MainWindow::AddElement},
          {"Изменить", &MainWindow::ChangeElement},
          {"Удалить", &MainWindow::DeleteElement}}) {
        auto* a = new QAction(QString::fromUtf8(text), resistances_);
        connect(a, &QAction::triggered, this, slot);
        resistances_->addAction(a);
    }

    auto* bevel = new QFrame(page);
    bevel->setFrameShape(QFrame::StyledPanel);
    elementSketch_ = new SketchView(bevel);
    auto* lines = new QVBoxLayout;
    for (int i = 0; i < 5; ++i) {
        elementLines_[i] = new QLabel(bevel);
        elementLines_[i]->setObjectName(QString("LabelP%1").arg(i + 1));
        lines->addWidget(elementLines_[i]);
    }
    lines->addStretch();
    auto* panel = new QHBoxLayout(bevel);
    panel->addWidget(elementSketch_, 0, Qt::AlignTop);
    panel->addLayout(lines, 1);

    auto* add = Button("Добавить  (Ins)", "addElement", page);
    auto* change = Button("Изменить (Enter)", "changeElement", page);
    auto* remove = Button("Удалить  (Del)", "deleteElement", page);
    auto* calc = Button("Расчет", "calculateResistances", page);
    connect(add, &QPushButton::clicked, this, &MainWindow::AddElement);
    connect(change, &QPushButton::clicked, this, &MainWindow::ChangeElement);
    connect(remove, &QPushButton::clicked, this, &MainWindow::DeleteElement);
    connect(calc, &QPushButton::clicked, this, &MainWindow::Calculate);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(change);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(calc);
    auto* left = new QVBoxLayout;
    left->addWidget(resistances_, 1);
    left->addWidget(bevel);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget* MainWindow::BuildCalculationTab() {
    auto* page = new QWidget(tabs_);
    calcModel_ = new SchemeGridModel(session_->ws, CalcTableColumns(), true, page);
    calcGrid_ = MakeSchemeGrid(calcModel_, page);
    calcGrid_->setObjectName("calculationGrid");
    calcGrid_->horizontalHeader()->setStyleSheet(
        "QHeaderView::section { background-color: #bff7f7; }");
    auto* frozen = new FrozenColumnView(calcGrid_);
    connect(calcModel_, &QAbstractItemModel::modelReset, frozen, &FrozenColumnView::Sync);
    calcGrid_->installEventFilter(this);
    connect(calcGrid_, &QTableView::doubleClicked, this, [this] { NotYet("Коррекция"); });
    auto* line = new QFrame(page);
    line->setFrameShape(QFrame::HLine);
    lossSummary_ = new QLabel(page);
    lossSummary_->setObjectName("lossSummary");
    QFont bold = lossSummary_->font();
    bold.setBold(true);
    lossSummary_->setFont(bold);
    auto* correction = Button("Коррекция", "correction", page);
    auto* print = Button("Печать", "print", page);
    auto* printFull = Button("Печать расчета", "printFull", page);
    auto* compensation = Button("Компенсация избыточного давления", "compensation", page);
    auto* calc = Button("Расчет", "calculate", page);
    compensationButton_ = compensation;
    connect(correction, &QPushButton::clicked, this, [this] { NotYet("Коррекция"); });
    connect(print, &QPushButton::clicked, this, &MainWindow::PrintShort);
    connect(printFull, &QPushButton::clicked, this, &MainWindow::PrintFull);
    connect(compensation, &QPushButton::clicked, this, &MainWindow::Compensation);
    connect(calc, &QPushButton::clicked, this, &MainWindow::Calculate);
    calcGrid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto menuAction = [this](const char* text, auto slot) {
        auto* a = new QAction(QString::fromUtf8(text), calcGrid_);
        connect(a, &QAction::triggered, this, slot);
        calcGrid_->addAction(a);
        return a;
    };
    menuAction("Коррекция", [this] { NotYet("Коррекция"); });
    menuAction("Печать кратко", [this] { PrintShort(); });
    menuAction("Печать расчета", [this] { PrintFull(); });
    compensationAction_ = menuAction("Компенсация изб.давления", [this] { Compensation(); });
    auto* buttons = new QHBoxLayout;
    for (auto* b : {correction, print, printFull, compensation}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(calc);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(calcGrid_);
    layout->addWidget(line);
    layout->addWidget(lossSummary_);
    layout->addSpacing(8);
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
    const int currentElement = resistances_->currentRow();
    const auto& mest = session_->ws.scheme.Mest.rows;
    resistances_->setRowCount(static_cast<int>(mest.size()));
    for (int i = 0; i < static_cast<int>(mest.size()); ++i) {
        auto* n = new QTableWidgetItem(QString::number(mest[static_cast<std::size_t>(i)].N_uch));
        n->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        resistances_->setItem(i, 0, n);
        resistances_->setItem(
            i, 1,
            new QTableWidgetItem(QString::fromStdString(mest[static_cast<std::size_t>(i)].name)));
    }
    if (!mest.empty())
        resistances_->setCurrentCell(
            std::clamp(currentElement, 0, static_cast<int>(mest.size()) - 1), 0);
    RefreshElementPanel();
    const bool compensation = FirstTabFor(kind).compensation;
    compensationButton_->setVisible(compensation);
    compensationAction_->setVisible(compensation);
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

void MainWindow::RefreshElementPanel() {
    const int row = CurrentElementRow();
    auto panel =
        ShowElementPanel(session_->ws.scheme.Mest,
                         row < 0 ? session_->ws.scheme.Mest.Size() : static_cast<std::size_t>(row));
    elementSketch_->SetPicture(panel.picture);
    for (int i = 0; i < 5; ++i) {
        elementLines_[i]->setText(QString::fromStdString(panel.lines[static_cast<std::size_t>(i)]));
        elementLines_[i]->setVisible(!panel.lines[static_cast<std::size_t>(i)].empty());
    }
}

int MainWindow::CurrentElementRow() const {
    const int row = resistances_->currentRow();
    if (row >= 0) return row;
    return session_->ws.scheme.Mest.Empty() ? -1 : 0;
}

void MainWindow::AddElement() {
    auto& ws = session_->ws;
    const int sectionRow = CurrentSectionRow();
    const std::int32_t current =
        sectionRow < 0 ? 0 : ws.scheme.Shem.rows[static_cast<std::size_t>(sectionRow)].N_uch;
    SelectionDialog selection(ws.scheme.Shem, *uiPort_, current, this);
    const int accepted = selection.exec();
    if (selection.ShemRow()) SelectSectionRow(*selection.ShemRow());
    if (accepted != QDialog::Accepted) return;
    const int code = Catalogue()[static_cast<std::size_t>(selection.Row())].code;
    if (const KindDescriptor* kind = FindKind(code)) {
        ElementCalculatorDialog dialog(ws, *uiPort_, *kind, QString::fromUtf8(kAddElementCaption),
                                       selection.Row(), selection.Section(), 0, this);
        dialog.exec();
        RefreshGrids();
        if (dialog.Written()) resistances_->setCurrentCell(static_cast<int>(*dialog.Written()), 0);
    } else if (code != 0) {
        uiPort_->ShowMessageBox(
            "|Расчет этого местного сопротивления|появится в следующей версии программы.|",
            "   Ок   ", "", 11, 10);
    }
    ws.state.needsRecalc = true;
}

void MainWindow::ChangeElement() {
    auto& ws = session_->ws;
    const int row = CurrentElementRow();
    if (row < 0) return;
    const auto& record = ws.scheme.Mest.rows[static_cast<std::size_t>(row)];
    const KindDescriptor* kind = FindKind(record.cod);
    if (!kind) {
        uiPort_->ShowMessageBox(
            "|Расчет этого местного сопротивления|появится в следующей версии программы.|",
            "   Ок   ", "", 11, 10);
        return;
    }
    ElementCalculatorDialog dialog(ws, *uiPort_, *kind,
                                   QString::fromStdString(ChangeElementCaption(record)), -1, 0,
                                   static_cast<std::size_t>(row), this);
    dialog.exec();
    RefreshGrids();
    if (dialog.Written()) resistances_->setCurrentCell(static_cast<int>(*dialog.Written()), 0);
    ws.state.needsRecalc = true;
}

void MainWindow::DeleteElement() {
    const int row = CurrentElementRow();
    if (row < 0) return;
    if (DeleteElementAsked(session_->ws, *uiPort_, static_cast<std::size_t>(row))) RefreshGrids();
}

void MainWindow::NotYet(const char* what) {
    uiPort_->ShowMessageBox(std::string("|") + what + " появится в следующей версии программы.|",
                            "   Ок   ", "", 11, 10);
}

void MainWindow::Compensation() {
    auto index = calcGrid_->currentIndex();
    const auto& rows = session_->ws.scheme.Shem.rows;
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= rows.size()) return;
    if (CompensationRequested(*uiPort_, rows[static_cast<std::size_t>(index.row())]))
        NotYet("Компенсация избыточного давления");
}

void MainWindow::PrintShort() {
    session_->PrintShort();
}

void MainWindow::PrintFull() {
    session_->PrintFull();
    RefreshGrids();
}

void MainWindow::Calculate() {
    session_->Calculate();
    RefreshGrids();
}

void MainWindow::ShowHelp() {
    ShowHelpTopic(this, QString::fromStdString(session_->ws.state.helpContext));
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
    if (tab == MainTab::Resistances && session_->tabAreaVisible) {
        if (key == Qt::Key_Delete || key == Qt::Key_F8) return DeleteElement();
        if (key == Qt::Key_Insert || key == Qt::Key_F7) return AddElement();
        if (key == Qt::Key_F4 || key == Qt::Key_Return || key == Qt::Key_Enter)
            return ChangeElement();
    }
    if (tab == MainTab::CalculationTable && (key == Qt::Key_Return || key == Qt::Key_Enter))
        return NotYet("Коррекция");
    QMainWindow::keyPressEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // F1 in any dialog of the program shows the topic of the work at hand.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        QWidget* active = QApplication::activeWindow();
        if (active && active != this && !active->inherits("kvilon::HelpWindow")) {
            ShowHelp();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (session_->Exit())
        event->accept();
    else
        event->ignore();
}

}  // namespace kvilon
