#pragma once
// The main window: menu, five tabs and the keys of each tab; it forwards everything to
// the session.

#include <QMainWindow>
#include <array>
#include <memory>

#include "session/session.hpp"
#include "ui/qt_user_interface.hpp"

class QLabel;
class QListWidget;
class QTableWidget;
class QTabWidget;
class QTableView;

namespace kvilon {

class FloorsTabWidget;
class ParametersTab;
class SchemeGridModel;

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
    void Refresh();

    // The commands of the sections tab (also used by tests).
    void AddSection();
    void ChangeSection();
    void DeleteSection();
    void ShowTab(MainTab tab);
    // The commands of the local-resistance tab.
    void AddElement();
    void ChangeElement();
    void DeleteElement();
    QWidget* TabPage(MainTab tab) const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildMenu();
    QWidget* BuildSectionsTab();
    QWidget* BuildResistancesTab();
    QWidget* BuildCalculationTab();
    void TabChanged(int index);
    MainTab CurrentTab() const;
    int CurrentSectionRow() const;
    void SelectSectionRow(std::size_t row);
    void RefreshGrids();
    void ShowHelp();
    void Calculate();
    void RefreshElementPanel();
    int CurrentElementRow() const;
    void Compensation();
    void NotYet(const char* what);
    void PrintShort();
    void PrintFull();

    QtUserInterface ui_;
    UserInterface* uiPort_;
    std::unique_ptr<Session> session_;
    QTabWidget* tabs_ = nullptr;
    ParametersTab* parameters_ = nullptr;
    FloorsTabWidget* floors_ = nullptr;
    QWidget* floorsPage_ = nullptr;
    QWidget* sectionsPage_ = nullptr;
    QWidget* resistancesPage_ = nullptr;
    QWidget* calculationPage_ = nullptr;
    SchemeGridModel* sectionsModel_ = nullptr;
    SchemeGridModel* calcModel_ = nullptr;
    QTableView* sectionsGrid_ = nullptr;
    QTableView* calcGrid_ = nullptr;
    QTableWidget* resistances_ = nullptr;
    class SketchView* elementSketch_ = nullptr;
    std::array<QLabel*, 5> elementLines_{};
    QWidget* compensationButton_ = nullptr;
    QAction* compensationAction_ = nullptr;
    QLabel* lossSummary_ = nullptr;
    QWidget* previousPage_ = nullptr;
    bool refreshing_ = false;
};

}  // namespace kvilon
