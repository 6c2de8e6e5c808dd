#pragma once
// What the main window owns besides its widgets: the workspace, the values of the
// parameter and floor tabs, the calculation's record stream and results, and the
// document commands (New, Load, Save, Save as, Exit) with their prompts.

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calculation/pipeline.hpp"
#include "reports/calculation_reports.hpp"
#include "reports/documents.hpp"
#include "support/report_stream.hpp"
#include "support/results_list.hpp"
#include "workspace/user_interface.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

// How the first tab looks for a calculation kind.
struct FirstTabLayout {
    std::array<const char*, 4> captions{};
    std::array<const char*, 4> units{};
    std::array<bool, 4> visible{};
    std::array<int, 4> decimals{};
    bool densityButton = false;
    bool floorsTab = false;
    bool compensation = false;
};
FirstTabLayout FirstTabFor(int kind);

// The controls of the floors tab.
struct FloorsTab {
    struct Row {
        std::string name;
        std::string height;  // as the grid shows it
    };
    double storeys = 0;
    double chimney = 0, slab = 0, atticHeight = 0, basementHeight = 0, storeyHeight = 0;
    bool attic = false, basement = false, equalStoreys = false, deflector = false;
    double windSpeed = 0;
    int shape = -1;  // 0 round, 1 rectangular, -1 none chosen
    bool windEnabled = false;
    std::vector<Row> rows;
};

inline constexpr const char* kConfigFile = "ravo.cfg";
inline constexpr const char* kTemplateFile = "blank.rtf";
inline constexpr const char* kSchemeFilter = "Схемы вентиляции|*.sxm";

// The remembered path of the last scheme ("name_shema" in ravo.cfg).
std::string ReadLastScheme(const std::filesystem::path& programFolder);
bool WriteLastScheme(const std::filesystem::path& programFolder, const std::string& path);

class Session {
  public:
    Session(UserInterface& ui, std::filesystem::path programFolder);

    Workspace ws;
    std::array<double, 4> firstTab{};  // the values of the first tab's four fields
    FloorsTab floors;
    std::string lossSummary;
    bool tabAreaVisible = false;
    ReportStream report;
    ResultsList results;
    CalcValues values;
    CalculationReports reports;

    // Start-up: TEMP, the workspace reset, the template check and the last scheme (or the
    // one given on the command line). False when the program cannot work.
    bool Start(const std::optional<std::string>& schemeFromCommandLine = std::nullopt);

    bool LoadSheme(const std::string& path, bool reportErrors);
    void NewSheme();
    void Load();
    void Save();
    void SaveAs();
    // True when the program may close.
    bool Exit();
    std::string Title() const;

    // First tab and floors tab.
    void Obnov();
    void KindChange(int kind);
    void StoreFirstTab();
    void DensityButton();
    void ObnulEV();
    void ObnovEV();
    void NapolnSetkaEtaz();
    void ZapisEV();
    void FloorsEdited();
    void EditFloorHeight(std::size_t row);

    // The calculation with the current tables, as the "Расчет" button runs it.
    CalcOutcome Calculate();
    // "Печать" and "Печать расчета".
    void PrintShort();
    void PrintFull();

    // Entering a tab: recalculation or the floors refresh.
    void TabEntered(MainTab tab);
    void TabLeft(MainTab tab);

    UserInterface& ui() { return ui_; }

  private:
    // 1 save, 2 go on, 0 abandon; 2 when there is nothing to ask.
    int SavePrompt();
    bool WriteScheme();
    void ResetState();
    void CloseSchemeView();
    void EnsureParam();

    UserInterface& ui_;
};

}  // namespace kvilon
