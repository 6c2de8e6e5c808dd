/*
 * Maps each main tab to its caption and help topic, and runs the Session's start-up and those
 * parts of the main window that draw on several features at once. Start prepares folders and
 * settings, checks for the template, opens a scheme and sets the base of the edit history.
 * NetworkDiagram lays its colourings in a fixed order, and TabEntered and TabLeft keep the floors
 * form and the history in step.
 */
#include "session/session.hpp"

#include "diagram/leakage_colours.hpp"
#include "diagram/room_noise_colours.hpp"
#include "session/recent_schemes.hpp"
#include "workspace/calc_table_rules.hpp"
#include "workspace/leakage_part.hpp"
#include "workspace/materials.hpp"
#include "workspace/sections.hpp"

namespace kvilon {

namespace fs = std::filesystem;

namespace {

struct TabRow {
    MainTab tab;
    const char* caption;
    const char* topic;
};
constexpr TabRow kTabs[] = {
    {MainTab::Parameters, "Характеристики схемы", "main"},
    {MainTab::Floors, "Этажи", "shag2a"},
    {MainTab::Sections, "Участки", "shag2"},
    {MainTab::Resistances, "Местные сопротивления", "shag3"},
    {MainTab::CalculationTable, "Расчетная таблица", "shag4"},
    {MainTab::NetworkDiagram, "Схема сети", "main"},
};

// A tab missing from kTabs gets the first row's caption and topic.
const TabRow& RowOf(MainTab tab) {
    for (const auto& r : kTabs)
        if (r.tab == tab) return r;
    return kTabs[0];
}

}  // namespace

const char* TabCaption(MainTab tab) {
    return RowOf(tab).caption;
}

const char* TabTopic(MainTab tab) {
    return RowOf(tab).topic;
}

Session::Session(UserInterface& ui, fs::path programFolder) : c_(ui, std::move(programFolder)) {}

bool Session::Start(const std::optional<std::string>& schemeFromCommandLine) {
    const WorkspaceState& st = c_.ws.state;
    const fs::path& folder = st.programFolder;
    const UserFolders& user = st.user;
    std::error_code ec;
    // User folders get the materials and config files only when they lie outside the program
    // folder.
    if (!user.InProgramFolder()) {
        PrepareUserFolder(user.data, folder, {kMaterialsFile});
        PrepareUserFolder(user.config, folder, {kConfigFile});
    }
    // A failure to create the folder stays in ec and is not reported.
    fs::create_directories(ReportsFolder(st) / "TEMP", ec);
    // The state is reset before the live-results option and the recent list are read and before
    // any scheme loads.
    c_.ResetState();
    c_.run.Live().Switch(ReadLiveResultsOption(ConfigFolder(st)));
    c_.recent = ReadRecentSchemes(ConfigFolder(st));
    std::string last = ReadLastScheme(ConfigFolder(st));
    if (!fs::exists(folder / kTemplateFile, ec)) {
        c_.ui.ShowMessageBox(
            {"|В каталоге программы отсутствует файл blank.rtf !|Скопируйте его с дистрибутива и|"
             "перезапустите программу !|",
             button::kCancel, "Работа невозможна", Picture::Stop});
        return false;
    }
    if (schemeFromCommandLine) {
        files_.LoadSheme(*schemeFromCommandLine, true);
    } else if (!last.empty()) {
        // A remembered path that no longer exists falls back to the file of the same name in the
        // program folder, when that one exists.
        if (!fs::exists(last, ec) && fs::exists(folder / fs::path(last).filename(), ec))
            last = (folder / fs::path(last).filename()).string();
        files_.LoadSheme(last, false);
    }
    c_.Obnov();
    c_.ObnulEV();
    c_.ObnovEV();
    // With no base yet, AfterOpening with no previous file counts as another scheme: recalculation
    // is needed, kept flows are dropped and the listener's history is cleared.
    if (c_.base)
        c_.Rebase();  // the forms refilled after the scheme opened are no change
    else
        c_.AfterOpening({});
    return true;
}

MainView Session::View() const {
    const int kind = c_.ws.state.calcKind;
    const FirstTabLayout layout = FirstTabFor(kind);
    MainView v;
    v.tabArea = c_.document.TabAreaVisible();
    v.floorsTab = layout.floorsTab;
    v.compensation = layout.compensation;
    v.sectionColumns = VisibleSectionColumns(kind);
    v.calcColumns = VisibleCalcColumns(kind, c_.ws.extras.leakage.Active());
    return v;
}

Diagram Session::NetworkDiagram(const DiagramMetrics& metrics) const {
    const int kind = c_.ws.state.calcKind;
    DiagramOptions options;
    options.withResults = c_.ResultsCurrent();
    options.metrics = metrics;
    Diagram diagram = BuildDiagram(c_.ws.scheme, kind, options);
    MarkClosedEnds(diagram, ShutEnds(c_.ws.scheme.Shem, c_.ws.extras.closed));
    // The order is deviation, then leakage, then noise; each later colouring paints over the
    // earlier ones.
    if (DeviationColours()) ColourByDeviation(diagram, *c_.flows);
    if (LeakageColours())
        ColourByLeakage(diagram, c_.ws.scheme.Shem,
                        LeakageOf(c_.ws.scheme.Shem, c_.ws.extras.leakage, CalcKindOf(kind).supply),
                        CalcKindOf(kind).supply);
    if (NoiseColours())
        if (const CalculatedNoise noise = tools_.Noise(); noise.noise)
            ColourByRoomNoise(diagram, *noise.noise);
    return diagram;
}

PressureProfile Session::ProfileTo(std::optional<std::size_t> row) const {
    if (!c_.ResultsCurrent()) return {};
    return BuildProfile(c_.ws.scheme.Shem, row, c_.ws.state.calcKind);
}

void Session::TabEntered(MainTab tab) {
    c_.window.helpTopic = TabTopic(tab);
    if (tab == MainTab::CalculationTable && c_.ws.state.needsRecalc) c_.Calculate();
    if (tab == MainTab::Floors) {
        // The tab refilled from what is stored is not a change of the user's.
        c_.Checkpoint();
        c_.ObnulEV();
        c_.ObnovEV();
        c_.Rebase();
    }
}

void Session::TabLeft(MainTab tab) {
    if (tab == MainTab::Floors) {
        // ZapisEV writes the form back into the workspace first, so the checkpoint sees the floors
        // as edited.
        c_.ZapisEV();
        c_.Checkpoint();
    }
}

}  // namespace kvilon
