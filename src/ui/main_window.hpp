#pragma once
// The main window: the menu and the six tabs, one widget each; it forwards everything to
// the session.

#include <QKeySequence>
#include <QMainWindow>
#include <functional>
#include <memory>

#include "paint/pdf_typesetter.hpp"
#include "session/session.hpp"
#include "ui/qt_user_interface.hpp"

class QAction;
class QLabel;
class QTabWidget;

namespace kvilon {

class CalculationTab;
class DiagramTab;
class FloorsTabWidget;
class ParametersTab;
class ResistancesTab;
class SectionsTab;
class UndoHistory;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // `ui` replaces the real message boxes and file dialogs (tests); null: real windows.
    explicit MainWindow(const std::filesystem::path& programFolder, UserInterface* ui = nullptr,
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    Session& session() { return *session_; }
    UserInterface& ui() { return *uiPort_; }
    // Start-up; false when the program cannot work (the window then closes).
    bool Start(const std::optional<std::string>& scheme);
    // Everything shown again from the session: title, tabs, forms and grids.
    void Refresh();
    void ShowTab(MainTab tab);
    QWidget* TabPage(MainTab tab) const;
    UndoHistory& history() { return *history_; }
    // The scheme of `path` opened as "Загрузить" opens the file chosen: from "Последние
    // схемы" or dropped on the window.
    void OpenScheme(const std::string& path);
    // A file a second start of the program passed: the window comes to the front and opens
    // it once no dialog of its own is open.
    void OpenPassed(const QString& path);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void BuildMenu();
    void BuildSchemeMenu();
    void BuildToolMenus();  // settings, calculation, help, about, exit
    QAction* MenuAction(QMenu* menu, const char* text, const char* name, QKeySequence keys,
                        std::function<void()> slot);
    // The title with the scheme's name and its changed mark, the full path below.
    void ShowTitle();
    void FillRecentMenu();
    // After Загрузить or Open: the tab shown entered, as a click on it would.
    void Opened(bool opened);
    void OpenPassedWhenFree();
    void TabChanged(int index);
    MainTab CurrentTab() const;
    void RefreshGrids();
    void ShowHelp();
    // The line the last save left, in the status bar.
    void ShowStatus();
    // A section chosen in one view is shown chosen in the others.
    void SelectSection(std::size_t row, QWidget* from);
    void RenumberNetwork();
    void FindSection();
    // "Фактические расходы…": the window over the scheme, the grids refreshed after it.
    void ShowActualFlows();
    // "Шум…": the dialog over the scheme, the grids refreshed after it.
    void ShowNoise();
    // The diagram's edits of the network on the section chosen.
    void AddSectionAt(AddPlace place);
    void RemoveSections(RemoveWhat what);
    void ReconnectSection();
    void SplitSection();
    // Those edits are offered while a section is chosen.
    void EnableNetworkEdits();
    // "Копировать участки": the sections chosen on the sections tab or the diagram, with
    // their local resistances, on the clipboard in our format and as rows for spreadsheets.
    void CopySections();
    // "Вставить участки": our format pasted at once, a spreadsheet's rows after a preview.
    void PasteSections();

    QtUserInterface ui_;
    UserInterface* uiPort_;
    // Before the session, which writes with it.
    std::unique_ptr<PdfTypesetter> typesetter_ = std::make_unique<PdfTypesetter>();
    std::unique_ptr<Session> session_;
    QTabWidget* tabs_ = nullptr;
    ParametersTab* parameters_ = nullptr;
    FloorsTabWidget* floors_ = nullptr;
    SectionsTab* sections_ = nullptr;
    ResistancesTab* resistances_ = nullptr;
    CalculationTab* calculation_ = nullptr;
    DiagramTab* diagram_ = nullptr;
    UndoHistory* history_ = nullptr;
    QWidget* previousPage_ = nullptr;
    QAction* calculate_ = nullptr;
    QAction* live_ = nullptr;
    QAction* renumber_ = nullptr;
    QAction* find_ = nullptr;
    QList<QAction*> networkEdits_;
    QAction* copy_ = nullptr;
    QAction* paste_ = nullptr;
    QMenu* calculationMenu_ = nullptr;
    QAction* saveReport_ = nullptr;
    QAction* savePdf_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QLabel* pathLabel_ = nullptr;
    QString passed_;  // waits for the dialog open to close
    QAction* exportCsv_ = nullptr;
    QAction* exportXlsx_ = nullptr;
    bool refreshing_ = false;
    bool selecting_ = false;
};

}  // namespace kvilon
