#include "ui/main_window.hpp"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "paint/report_pictures.hpp"
#include "session/find_section.hpp"
#include "session/recent_schemes.hpp"
#include "ui/actual_flows_window.hpp"
#include "ui/balance_dialog.hpp"
#include "ui/button_keys.hpp"
#include "ui/calculation_tab.hpp"
#include "ui/diagram_tab.hpp"
#include "ui/floors_tab.hpp"
#include "ui/help_window.hpp"
#include "ui/info_windows.hpp"
#include "ui/materials_dialog.hpp"
#include "ui/network_dialogs.hpp"
#include "ui/noise_dialog.hpp"
#include "ui/parameters_tab.hpp"
#include "ui/resistances_tab.hpp"
#include "ui/sections_tab.hpp"
#include "ui/tab_page.hpp"
#include "ui/undo_history.hpp"
#include "workspace/materials.hpp"

// Resources of a static library are registered by hand.
static void InitUiResources() {
    Q_INIT_RESOURCE(ui);
    Q_INIT_RESOURCE(sketches);
}

namespace kvilon {

namespace {

// F1 in a dialog shows its own page while it is open, then the page of the work around it.
class TopicWhileOpen {
  public:
    TopicWhileOpen(Session& session, const char* topic)
        : session_(session), before_(session.HelpContext()) {
        session_.SetHelpContext(topic);
    }
    ~TopicWhileOpen() { session_.SetHelpContext(before_); }
    TopicWhileOpen(const TopicWhileOpen&) = delete;
    TopicWhileOpen& operator=(const TopicWhileOpen&) = delete;

  private:
    Session& session_;
    std::string before_;
};

constexpr MainTab kTabOrder[] = {MainTab::Parameters,       MainTab::Floors,
                                 MainTab::Sections,         MainTab::Resistances,
                                 MainTab::CalculationTable, MainTab::NetworkDiagram};
}  // namespace

MainWindow::MainWindow(const std::filesystem::path& programFolder, UserInterface* ui,
                       QWidget* parent)
    : QMainWindow(parent), ui_(this), uiPort_(ui ? ui : &ui_) {
    InitUiResources();
    InstallButtonKeys();
    session_ = std::make_unique<Session>(*uiPort_, programFolder);
    session_->Calc().SetReportPictures(&PaintReportPictures);
    session_->Calc().SetFlowsChart([this](const ActualFlows&) -> std::optional<ReportPicture> {
        if (const FanChart* chart = session_->Tools().LastChart()) return FanChartPicture(*chart);
        return std::nullopt;
    });
    session_->Calc().SetReportTypesetter(typesetter_.get());
    ui_.onSwitchTab = [this](MainTab tab) { ShowTab(tab); };
    history_ = new UndoHistory(
        *session_, [this] { Refresh(); }, this);
    setMinimumSize(780, 570);
    setWindowIcon(QIcon(":/icons/kvilon.svg"));
    BuildMenu();

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("tabs");
    parameters_ = new ParametersTab(*session_, tabs_);
    floors_ = new FloorsTabWidget(*session_, tabs_);
    sections_ = new SectionsTab(*session_, tabs_);
    resistances_ = new ResistancesTab(*session_, *sections_, tabs_);
    calculation_ = new CalculationTab(*session_, tabs_);
    diagram_ = new DiagramTab(*session_, tabs_);
    auto* apart = new QAction(this);
    apart->setSeparator(true);
    // The section dialog, as a double click on the section opens it.
    auto* change = new QAction(QString::fromUtf8("Изменить участок..."), this);
    change->setObjectName("actChangeSection");
    connect(change, &QAction::triggered, this, [this] { sections_->ChangeSection(); });
    networkEdits_.prepend(change);
    diagram_->SetEditActions(QList<QAction*>(networkEdits_) << apart << copy_ << paste_);
    sections_->SetContextActions({copy_, paste_});
    connect(diagram_, &DiagramTab::EditMenuWanted, this, &MainWindow::EnableNetworkEdits);
    connect(diagram_, &DiagramTab::SectionDropped, this, [this](std::size_t row, std::size_t to) {
        if (session_->Edits().Reconnect(row, to)) RefreshGrids();
    });
    // The keys of the diagram, as the sections grid has Ins and Del; the Shift ones first, so
    // that keyPressEvent does not take them for the plain key.
    TabKeys(diagram_, {QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
            [this] { AddSectionAt(AddPlace::Branch); });
    TabKeys(diagram_, {QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
            [this] { RemoveSections(RemoveWhat::Branch); });
    TabKeys(diagram_, {Qt::Key_Insert}, [this] { AddSectionAt(AddPlace::After); });
    TabKeys(diagram_, {Qt::Key_Delete}, [this] { RemoveSections(RemoveWhat::Section); });
    calculationMenu_->addSeparator();
    saveReport_ = calculationMenu_->addMenu(calculation_->SaveReportMenu(calculationMenu_));
    savePdf_ = calculationMenu_->addMenu(
        calculation_->SaveReportMenu(calculationMenu_, CalculationTab::ReportFormat::Pdf));
    // The table's exports where an engineer looks for them first, too.
    exportCsv_ = calculationMenu_->addAction(QString::fromUtf8("Экспорт в CSV…"), this,
                                             [this] { session_->Calc().ExportCalcTable(); });
    exportCsv_->setObjectName("actExportCsv");
    exportXlsx_ = calculationMenu_->addAction(QString::fromUtf8("Экспорт в Excel (xlsx)…"), this,
                                              [this] { session_->Calc().ExportCalcTableXlsx(); });
    exportXlsx_->setObjectName("actExportXlsx");
    connect(parameters_, &ParametersTab::KindChanged, this, [this] { Refresh(); });
    connect(sections_, &SectionsTab::Changed, this, [this] { RefreshGrids(); });
    connect(resistances_, &ResistancesTab::Changed, this, [this] { RefreshGrids(); });
    connect(calculation_, &CalculationTab::Changed, this, [this] { RefreshGrids(); });
    connect(calculation_, &CalculationTab::ActualFlowsWanted, this, &MainWindow::ShowActualFlows);
    connect(calculation_, &CalculationTab::NoiseWanted, this, &MainWindow::ShowNoise);
    connect(sections_, &SectionsTab::CurrentRowChanged, this, [this](int row) {
        if (row >= 0) SelectSection(static_cast<std::size_t>(row), sections_);
    });
    connect(calculation_, &CalculationTab::CurrentRowChanged, this, [this](int row) {
        if (row >= 0) SelectSection(static_cast<std::size_t>(row), calculation_);
    });
    connect(diagram_, &DiagramTab::SectionClicked, this,
            [this](std::size_t row) { SelectSection(row, diagram_); });
    connect(diagram_, &DiagramTab::SectionDoubleClicked, this, [this](std::size_t row) {
        SelectSection(row, diagram_);
        sections_->ChangeSection();
    });
    connect(tabs_, &QTabWidget::currentChanged, this, &MainWindow::TabChanged);
    qApp->installEventFilter(this);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 10, 6, 6);
    layout->addWidget(tabs_);
    setCentralWidget(central);
    pathLabel_ = new QLabel(this);
    pathLabel_->setObjectName("schemePath");
    statusBar()->addWidget(pathLabel_, 1);
    setAcceptDrops(true);
}

MainWindow::~MainWindow() {
    // The history speaks to the session: it goes first.
    delete history_;
}

// Alt letters and the usual shortcuts, shown beside the items; no menu: on the menu bar.
QAction* MainWindow::MenuAction(QMenu* menu, const char* text, const char* name, QKeySequence keys,
                                std::function<void()> slot) {
    QAction* a = menu ? menu->addAction(QString::fromUtf8(text))
                      : menuBar()->addAction(QString::fromUtf8(text));
    a->setObjectName(name);
    a->setShortcut(keys);
    connect(a, &QAction::triggered, this, std::move(slot));
    return a;
}

void MainWindow::BuildMenu() {
    BuildSchemeMenu();
    BuildToolMenus();
}

void MainWindow::BuildSchemeMenu() {
    const auto action = [this](QMenu* menu, const char* text, const char* name, QKeySequence keys,
                               std::function<void()> slot) {
        return MenuAction(menu, text, name, keys, std::move(slot));
    };
    auto* scheme = menuBar()->addMenu("&Схема");
    action(scheme, "&Новая", "actNew", QKeySequence("Ctrl+N"), [this] {
        session_->Files().NewSheme();
        Refresh();
        diagram_->FitToWindow();
    });
    action(scheme, "&Загрузить", "actLoad", QKeySequence("Ctrl+O"),
           [this] { Opened(session_->Files().Load()); });
    recentMenu_ = scheme->addMenu(QString::fromUtf8(kRecentMenuTitle));
    recentMenu_->setObjectName("menuRecent");
    recentMenu_->setToolTipsVisible(true);
    connect(scheme, &QMenu::aboutToShow, this, &MainWindow::FillRecentMenu);
    action(scheme, "&Сохранить", "actSave", QKeySequence("Ctrl+S"), [this] {
        session_->Files().Save();
        history_->Saved();
        Refresh();
        ShowStatus();
    });
    action(scheme, "Сохранить &как...", "actSaveAs", QKeySequence("Ctrl+Shift+S"), [this] {
        session_->Files().SaveAs();
        history_->Saved();
        Refresh();
        ShowStatus();
    });
    scheme->addSeparator();
    scheme->addAction(history_->UndoAction());
    scheme->addAction(history_->RedoAction());
    scheme->addSeparator();
    // Only on the sections tab and the diagram: elsewhere the keys stay the fields' and grids'.
    // Not the platform's copy and paste keys, which add Shift+Insert, the diagram's own.
    copy_ = action(scheme, "Копи&ровать участки", "actCopySections", QKeySequence("Ctrl+C"),
                   [this] { CopySections(); });
    paste_ = action(scheme, "Вст&авить участки", "actPasteSections", QKeySequence("Ctrl+V"),
                    [this] { PasteSections(); });
    // The keys also when the window lost its activation (keyPressEvent).
    addActions({copy_, paste_});
    scheme->addSeparator();
    renumber_ =
        action(scheme, "Перенумеровать се&ть...", "actRenumber", {}, [this] { RenumberNetwork(); });
    find_ = action(scheme, "Найти &участок...", "actFindSection", QKeySequence::Find,
                   [this] { FindSection(); });
    addAction(find_);  // Ctrl+F also when the window lost its activation (keyPressEvent)
    scheme->addSeparator();
    const auto edit = [&](const char* text, const char* name, auto slot) {
        networkEdits_.append(action(scheme, text, name, {}, slot));
    };
    edit(kAddAfterTitle, "actAddAfter", [this] { AddSectionAt(AddPlace::After); });
    edit(kAddBranchTitle, "actAddBranch", [this] { AddSectionAt(AddPlace::Branch); });
    edit(kSplitTitle, "actSplit", [this] { SplitSection(); });
    edit(kRemoveSectionTitle, "actRemoveSection", [this] { RemoveSections(RemoveWhat::Section); });
    edit(kRemoveBranchTitle, "actRemoveBranch", [this] { RemoveSections(RemoveWhat::Branch); });
    edit("Присоединить к участку...", "actReconnect", [this] { ReconnectSection(); });
    connect(scheme, &QMenu::aboutToShow, this, &MainWindow::EnableNetworkEdits);
}

void MainWindow::BuildToolMenus() {
    const auto action = [this](QMenu* menu, const char* text, const char* name, QKeySequence keys,
                               std::function<void()> slot) {
        return MenuAction(menu, text, name, keys, std::move(slot));
    };
    auto* settings = menuBar()->addMenu("&Настройки");
    action(settings, "&Материалы воздуховодов", "actMaterials", {}, [this] {
        session_->SetHelpContext("sher");
        MaterialsDialog dialog(*uiPort_, MaterialsFolder(session_->workspace().state), this);
        dialog.exec();
        session_->SetHelpContext("");
    });
    // The same as the "Расчет" buttons of the tabs; only while a scheme is open.
    auto* calculation = menuBar()->addMenu("&Расчет");
    calculationMenu_ = calculation;
    calculate_ = action(calculation, "&Расчет", "actCalculate", QKeySequence(Qt::Key_F9), [this] {
        if (!session_->View().tabArea) return;
        session_->Calc().Calculate();
        RefreshGrids();
    });
    addAction(calculate_);  // F9 also when the window lost its activation (keyPressEvent)
    live_ = calculation->addAction(QString::fromUtf8(kLiveResultsTitle));
    live_->setObjectName("actLiveResults");
    live_->setCheckable(true);
    connect(live_, &QAction::triggered, this, [this](bool on) {
        session_->Calc().SetLiveResults(on);
        RefreshGrids();
    });
    action(calculation, "&Увязка сети подбором сечений…", "actBalance", {}, [this] {
        if (!session_->View().tabArea) return;
        if (BalanceNetworkAsked(*session_, this)) RefreshGrids();
    });
    action(calculation, "&Фактические расходы…", "actActualFlows", {},
           [this] { ShowActualFlows(); });
    action(calculation, "&Шум…", "actNoise", {}, [this] { ShowNoise(); });
    auto* help = menuBar()->addMenu("&Помощь");
    action(help, "&Содержание", "actHelp", {}, [this] {
        session_->SetHelpContext("main");
        ShowHelp();
    });
    // F1 on any tab: the topic of the tab.
    addAction(action(help, "Справка по &вкладке", "actTabHelp", QKeySequence(Qt::Key_F1), [this] {
        session_->SetHelpContext(TabTopic(CurrentTab()));
        ShowHelp();
    }));
    action(nullptr, "&О программе", "actAbout", {}, [this] { ShowAboutBox(this); });
    action(nullptr, "В&ыход", "actExit", {}, [this] { close(); });
}

void MainWindow::Opened(bool opened) {
    // The scheme opened is entered on the tab shown, as a click on the tab would: on the
    // calculation table it is calculated, not shown with the values it was stored with.
    if (opened) session_->TabEntered(CurrentTab());
    Refresh();
    diagram_->FitToWindow();
}

void MainWindow::OpenScheme(const std::string& path) {
    Opened(session_->Files().Open(path));
}

void MainWindow::OpenPassed(const QString& path) {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    const bool waiting = !passed_.isEmpty();
    passed_ = path;  // the latest of files passed meanwhile
    if (!waiting) OpenPassedWhenFree();
}

void MainWindow::OpenPassedWhenFree() {
    if (passed_.isEmpty()) return;
    // A dialog of this window works on the scheme: the file waits until it is closed.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        QTimer::singleShot(300, this, &MainWindow::OpenPassedWhenFree);
        return;
    }
    const std::string file = passed_.toStdString();
    passed_.clear();
    OpenScheme(file);
}

void MainWindow::FillRecentMenu() {
    recentMenu_->clear();
    const auto& recent = session_->Files().RecentSchemes();
    for (std::size_t i = 0; i < recent.size(); ++i) {
        const std::string path = recent[i];
        QAction* a = recentMenu_->addAction(QString::fromStdString(RecentMenuText(i, path)));
        a->setToolTip(QString::fromStdString(path));
        connect(a, &QAction::triggered, this, [this, path] { OpenScheme(path); });
    }
    recentMenu_->setEnabled(!recent.empty());
}

void MainWindow::ShowTitle() {
    setWindowTitle(QString::fromStdString(session_->Files().Title()));
    const WorkspaceState& state = session_->workspace().state;
    setWindowModified(state.schemeModified);
    const QString path = QString::fromStdString(state.currentSchemeFile);
    pathLabel_->setText(path);
    pathLabel_->setToolTip(path);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    std::vector<std::string> files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
    if (DroppedScheme(files)) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    std::vector<std::string> files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
    const auto scheme = DroppedScheme(files);
    if (!scheme) return;
    event->acceptProposedAction();
    // Not inside the drop: the save prompt is a dialog of its own.
    const std::string path = *scheme;
    QTimer::singleShot(0, this, [this, path] { OpenScheme(path); });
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
            return floors_;
        case MainTab::Sections:
            return sections_;
        case MainTab::Resistances:
            return resistances_;
        case MainTab::CalculationTable:
            return calculation_;
        case MainTab::NetworkDiagram:
            return diagram_;
    }
    return parameters_;
}

MainTab MainWindow::CurrentTab() const {
    QWidget* page = tabs_->currentWidget();
    for (MainTab t : kTabOrder)
        if (TabPage(t) == page) return t;
    return MainTab::Parameters;
}

void MainWindow::Refresh() {
    refreshing_ = true;
    const MainView view = session_->View();
    QWidget* current = tabs_->currentWidget();
    tabs_->clear();
    for (MainTab t : kTabOrder) {
        if (t == MainTab::Floors && !view.floorsTab) {
            TabPage(t)->hide();  // a page out of the tabs must not show over them
            continue;
        }
        tabs_->addTab(TabPage(t), QString::fromUtf8(TabCaption(t)));
    }
    if (current && tabs_->indexOf(current) >= 0) tabs_->setCurrentWidget(current);
    previousPage_ = tabs_->currentWidget();
    tabs_->setVisible(view.tabArea);
    calculate_->setEnabled(view.tabArea);
    live_->setChecked(session_->Calc().LiveResultsOn());
    renumber_->setEnabled(view.tabArea);
    find_->setEnabled(view.tabArea);
    saveReport_->setEnabled(view.tabArea);
    savePdf_->setEnabled(view.tabArea);
    exportCsv_->setEnabled(view.tabArea);
    exportXlsx_->setEnabled(view.tabArea);
    parameters_->Refresh();
    floors_->Refresh();
    RefreshGrids();
    refreshing_ = false;
}

void MainWindow::RefreshGrids() {
    // Every command that changed the scheme ends in a refill of the grids.
    session_->Edits().Checkpoint();
    ShowTitle();
    const MainView view = session_->View();
    sections_->Refresh(view);
    calculation_->Refresh(view);
    resistances_->Refresh();
    diagram_->Refresh();
    // The grids were refilled: the section chosen stays chosen in all three.
    if (const auto row = diagram_->SelectedRow()) SelectSection(*row, diagram_);
    EnableNetworkEdits();
}

void MainWindow::EnableNetworkEdits() {
    const bool open = session_->View().tabArea;
    const bool chosen = open && diagram_->SelectedRow();
    for (QAction* a : networkEdits_) a->setEnabled(chosen);
    const MainTab tab = CurrentTab();
    const bool sectionsShown = open && (tab == MainTab::Sections || tab == MainTab::NetworkDiagram);
    copy_->setEnabled(
        sectionsShown &&
        (tab == MainTab::Sections ? !session_->workspace().scheme.Shem.Empty() : chosen));
    paste_->setEnabled(sectionsShown);
}

void MainWindow::CopySections() {
    std::vector<std::size_t> rows;
    if (CurrentTab() == MainTab::Sections)
        rows = sections_->SelectedRows();
    else if (const auto row = diagram_->SelectedRow())
        rows.push_back(*row);
    if (rows.empty()) return;
    const auto copied = kvilon::CopySections(session_->workspace().scheme, rows);
    auto* both = new QMimeData;
    both->setText(QString::fromStdString(copied.table));
    both->setData(kSectionsMimeType, QByteArray::fromStdString(copied.own));
    QGuiApplication::clipboard()->setMimeData(both);
}

void MainWindow::PasteSections() {
    const QMimeData* held = QGuiApplication::clipboard()->mimeData();
    std::string text;
    if (held && held->hasFormat(kSectionsMimeType))
        text = held->data(kSectionsMimeType).toStdString();
    else if (held)
        text = held->text().toStdString();
    auto& ws = session_->workspace();
    const auto materials = MaterialChoiceFrom(LoadMaterials(MaterialsFolder(ws.state), *uiPort_));
    const PastePlan plan = PlanPaste(ws, text, diagram_->SelectedRow(), materials);
    if (plan.fromSpreadsheet && !plan.refusal) {
        const TopicWhileOpen topic(*session_, "kopir");
        PastePreviewDialog preview(plan, ws.state.calcKind, this);
        if (preview.exec() != QDialog::Accepted) return;
    }
    const auto row = session_->Edits().Paste(plan);
    if (!row) return;
    diagram_->SelectRow(row);
    RefreshGrids();
}

void MainWindow::AddSectionAt(AddPlace place) {
    const auto selected = diagram_->SelectedRow();
    if (!selected) return;
    const auto row = sections_->AddSectionAt(*selected, place);
    if (!row) return;
    diagram_->SelectRow(row);
    RefreshGrids();
}

void MainWindow::RemoveSections(RemoveWhat what) {
    const auto selected = diagram_->SelectedRow();
    if (!selected || !session_->Edits().Remove(*selected, what)) return;
    diagram_->SelectRow(std::nullopt);
    RefreshGrids();
}

void MainWindow::SplitSection() {
    const auto selected = diagram_->SelectedRow();
    if (!selected) return;
    const auto& shem = session_->workspace().scheme.Shem;
    const Split plan = PlanSplit(session_->workspace().scheme, *selected);
    if (plan.refusal) {
        uiPort_->ShowMessageBox({*plan.refusal, button::kOkCyrillic, kSplitTitle, Picture::Stop});
        return;
    }
    const TopicWhileOpen topic(*session_, "setka");
    SplitDialog dialog(shem.rows[*selected].N_uch, plan, *uiPort_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    diagram_->SelectRow(
        session_->Edits().Split(*selected, plan, dialog.KeptLength(), dialog.ResistancesMove()));
    RefreshGrids();
}

void MainWindow::ReconnectSection() {
    const auto selected = diagram_->SelectedRow();
    if (!selected) return;
    const TopicWhileOpen topic(*session_, "setka");
    FindSectionDialog dialog(this, kReconnectTitle, "Присоединить");
    if (dialog.exec() != QDialog::Accepted) return;
    if (!session_->Edits().Reconnect(*selected, dialog.Typed().toStdString())) return;
    RefreshGrids();
}

void MainWindow::SelectSection(std::size_t row, QWidget* from) {
    if (selecting_ || row >= session_->workspace().scheme.Shem.Size()) return;
    selecting_ = true;
    if (from != sections_) sections_->SelectRow(row);
    if (from != calculation_) calculation_->SelectRow(row);
    if (from != diagram_) diagram_->SelectRow(row);
    selecting_ = false;
    EnableNetworkEdits();
}

void MainWindow::RenumberNetwork() {
    const auto plan = RenumberToPreview(session_->workspace(), *uiPort_);
    if (!plan) return;
    const TopicWhileOpen topic(*session_, "setka");
    RenumberDialog preview(*plan, this);
    if (preview.exec() != QDialog::Accepted) return;
    const auto selected = diagram_->SelectedRow();
    const auto row = session_->Edits().Renumber(*plan, selected);
    // The section chosen stays chosen under its new number.
    if (selected) diagram_->SelectRow(row);
    RefreshGrids();
}

void MainWindow::ShowActualFlows() {
    if (!session_->View().tabArea) return;
    const std::string topic = session_->HelpContext();
    ActualFlowsWindow window(*session_, this);
    window.exec();
    session_->SetHelpContext(topic);
    RefreshGrids();  // the diagram may colour by the solve
}

void MainWindow::ShowNoise() {
    if (!session_->View().tabArea) return;
    const std::string topic = session_->HelpContext();
    NoiseDialog dialog(*session_, this);
    dialog.exec();
    session_->SetHelpContext(topic);
    RefreshGrids();  // the diagram colours by the rooms' limits
}

void MainWindow::FindSection() {
    const TopicWhileOpen topic(*session_, "setka");
    FindSectionDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    const auto row =
        FindSectionAsked(session_->workspace().scheme.Shem, dialog.Typed().toStdString(), *uiPort_);
    if (!row) return;
    // Tabs without sections turn to the sections grid, so that the section is seen chosen.
    const MainTab tab = CurrentTab();
    if (tab == MainTab::Parameters || tab == MainTab::Floors) ShowTab(MainTab::Sections);
    SelectSection(*row, nullptr);
}

void MainWindow::TabChanged(int) {
    if (refreshing_) return;
    QWidget* page = tabs_->currentWidget();
    if (previousPage_ == floors_ && page != floors_) session_->TabLeft(MainTab::Floors);
    previousPage_ = page;
    const MainTab tab = CurrentTab();
    session_->TabEntered(tab);
    if (tab == MainTab::Floors) floors_->Refresh();
    RefreshGrids();
}

void MainWindow::ShowTab(MainTab tab) {
    QWidget* page = TabPage(tab);
    if (tabs_->indexOf(page) >= 0) tabs_->setCurrentWidget(page);
}

void MainWindow::ShowStatus() {
    // A save needs no answer: it is said where the eye passes, for a few seconds.
    if (const std::string text = session_->Files().TakeStatus(); !text.empty())
        statusBar()->showMessage(QString::fromStdString(text), 5000);
}

void MainWindow::ShowHelp() {
    ShowHelpTopic(this, QString::fromStdString(session_->HelpContext()));
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Keys the shortcuts did not take arrive here: those of a window that is not active
    // (without a window manager nothing gives it the focus back after a dialog) and those
    // pressed with Shift or Ctrl, which act as the plain key does.
    QList<QAction*> actions = this->actions();
    if (tabs_->isVisible()) actions += tabs_->currentWidget()->actions();
    for (QAction* a : actions)
        for (const QKeySequence& keys : a->shortcuts()) {
            // A shortcut made with Ctrl (Ctrl+F) wants it; a plain key takes any.
            const Qt::KeyboardModifiers wanted = keys[0].keyboardModifiers();
            const bool fits =
                wanted == Qt::NoModifier || (event->modifiers() & ~Qt::KeypadModifier) == wanted;
            if (a->isEnabled() && keys[0].key() == event->key() && fits) return a->trigger();
        }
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
    if (session_->Files().Exit())
        event->accept();
    else
        event->ignore();
}

}  // namespace kvilon
