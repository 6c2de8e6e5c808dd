#pragma once
// What the main window works with besides its widgets: the workspace, the first-tab and
// floors forms, the scheme document and the calculation run. The windows show what it
// holds and forward the user's actions to it; they do not write its state.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acoustics/scheme_noise.hpp"
#include "diagram/network_diagram.hpp"
#include "diagram/pressure_profile.hpp"
#include "reports/actual_flows_report.hpp"
#include "resistances/kind.hpp"
#include "session/actual_flows_view.hpp"
#include "session/calculation_run.hpp"
#include "session/compensation.hpp"
#include "session/correction.hpp"
#include "session/edit_history.hpp"
#include "session/fan_catalogue.hpp"
#include "session/fan_form.hpp"
#include "session/first_tab.hpp"
#include "session/floors_form.hpp"
#include "session/network_balance.hpp"
#include "session/network_edits.hpp"
#include "session/recent_schemes.hpp"
#include "session/renumbering.hpp"
#include "session/scheme_document.hpp"
#include "session/section_clipboard.hpp"
#include "solve/actual_flows.hpp"
#include "workspace/user_interface.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

// The caption and help topic of a main-window tab.
const char* TabCaption(MainTab tab);
const char* TabTopic(MainTab tab);

// What the main window shows around its grids for the current scheme and kind.
struct MainView {
    bool tabArea = false;
    bool floorsTab = false;
    bool compensation = false;
    std::vector<int> sectionColumns;
    std::vector<int> calcColumns;
};

class Session {
  public:
    Session(UserInterface& ui, std::filesystem::path programFolder);

    // The user's own folders, before Start; without them the program folder keeps everything.
    void UseUserFolders(UserFolders folders) { ws_.state.user = std::move(folders); }
    // Start-up: TEMP, the workspace reset, the template check and the last scheme (or the
    // one given on the command line). False when the program cannot work.
    bool Start(const std::optional<std::string>& schemeFromCommandLine = std::nullopt);

    // The document commands (see SchemeDocument).
    bool LoadSheme(const std::string& path, bool reportErrors);
    void NewSheme();
    bool Load();  // true when a scheme was opened
    // Load of a file already chosen: from "Последние схемы", dropped on the window or passed
    // by a second start of the program. A recent scheme that is gone leaves the list.
    bool Open(const std::string& path);
    void Save();
    void SaveAs();
    // The schemes opened last, the latest first.
    const std::vector<std::string>& RecentSchemes() const { return recent_; }
    // The line a save leaves for the status bar, once ("" when none).
    std::string TakeStatus() { return document_.TakeStatus(); }
    bool Exit() { return document_.Exit(); }
    std::string Title() const { return document_.Title(); }

    // The first tab: its fields show the current values of the kind.
    FirstTabFields FirstTab() const { return FirstTabValues(ws_.state); }
    // An edit of a field: the four fields as shown are stored, unless a field changed to a
    // value no air can have (refused, false); see CheckFirstTab.
    bool StoreFirstTab(const FirstTabFields& shown);
    // A click in the kind selector: Param takes the kind; both tabs are refilled.
    void KindChange(int kind);
    // The density button, with the temperature field as shown: stored as typed, with the
    // density of air at it where the formula gives a positive one.
    void DensityButton(double temperature);

    // The floors tab.
    const FloorsForm& Floors() const { return floors_; }
    // A change of the storey count, a height, a check box or the wind speed.
    void FloorsEdited(const FloorFields& typed);
    void DeflectorShapeChosen(int shape);
    // "Ввод высот и участков" on a grid row.
    void EditFloorHeight(std::size_t row);
    // ObnulEV: the floors tab cleared and refilled from Param.
    void ObnulEV() { floors_.ObnulEV(ws_); }
    // ObnovEV: the wind speed enabled by the deflector box, the floors grid rebuilt.
    void ObnovEV() { floors_.ObnovEV(ws_.scheme.Etaz); }
    // ZapisEV: the floors tab stored into Param and Etaz.
    void ZapisEV() { floors_.ZapisEV(ws_); }

    // The calculation and its printouts.
    CalcOutcome Calculate();
    void PrintShort() { run_.PrintShort(); }
    void PrintFull();
    // "Сохранить отчет как…" for the report of "Печать" and that of "Печать расчета".
    void SaveShortReportAs() { run_.SaveShortAs(); }
    void SaveFullReportAs();
    // "Сохранить отчет в PDF…", the same reports as PDF.
    void SaveShortReportPdf() { run_.SaveShortPdf(); }
    void SaveFullReportPdf();
    // The painter of the full report's pictures (the diagram and the pressure profile).
    void SetReportPictures(ReportPictures pictures) { run_.SetReportPictures(std::move(pictures)); }
    // What writes the PDF documents.
    void SetReportTypesetter(const ReportTypesetter* typesetter) {
        run_.SetReportTypesetter(typesetter);
    }

    // "Пересчитывать автоматически", remembered in the user's config folder. With it on,
    // every recorded change, undo and redo, and element dialog is followed by a calculation
    // that shows no window (see LiveResults); turning it on calculates at once.
    bool LiveResultsOn() const { return run_.Live().On(); }
    void SetLiveResults(bool on);
    // The panel under the calculation table and the rows the table shows.
    const LivePanel& LiveState() const { return run_.Live().Panel(); }
    const Table<ShemRecord>& CalcTableRows() {
        return run_.Live().Shown(ws_.scheme.Shem, ws_.state.calcKind);
    }

    // The last solve of "Фактические расходы" is kept, and gives the full report its chapter,
    // until the scheme is changed or another one opened.
    const std::optional<ActualFlows>& LastFlows() const { return flows_; }
    // The painter of the solve's chart among the full report's pictures.
    void SetFlowsChart(FlowsChart chart) { run_.SetFlowsChart(std::move(chart)); }

    // Undo history. The window is told of every change recorded and of a history that starts
    // anew (a scheme opened or created); it keeps the steps.
    struct EditListener {
        std::function<void(EditStep)> recorded;
        std::function<void()> cleared;
    };
    void SetEditListener(EditListener listener) { editListener_ = std::move(listener); }
    // Records what the user changed since the last record as one step. Called after every
    // command that may change the scheme; a calculation's results are not a change. `what`
    // names the step when the change alone does not say what it was. True when a step was
    // recorded (and, with live results on, calculated).
    bool Checkpoint(std::string what = {});
    // Undo and redo: a recorded state put back, the calculation outdated (calculated again
    // with live results on).
    void RestoreEdit(const SchemeState& state);

    // Add a local resistance of a catalogue code: its kind, or none (a group header opens
    // nothing; a kind not built yet says so).
    const KindDescriptor* KindToAdd(int code);
    // Change the element at `index`: its kind, or none (no element; a kind not built yet says so).
    const KindDescriptor* KindToChange(std::size_t index);
    // After an element dialog, closed either way: the calculation is outdated (calculated
    // again with live results on, whether or not the dialog changed anything).
    void ElementsEdited() {
        ws_.state.needsRecalc = true;
        if (!Checkpoint()) CalculateLive();
    }
    // "Коррекция" on a row of the calculation table: the dialog as it opens, or nothing
    // when Shem is empty.
    std::optional<CorrectionForm> Correction(std::optional<std::size_t> row);
    // The dialog closed by "Записать": the change written and the scheme recalculated.
    bool CorrectionWritten(std::size_t row, const CorrectionForm& form);
    // "Компенсация избыточного давления": the wizard for the row, or nothing when the
    // section needs none (the reason was shown).
    std::optional<CompensationWizard> Compensation(std::optional<std::size_t> row);
    // "Применить" with the selected list entry: written, then recalculated.
    bool CompensationApplied(const CompensationWizard& wizard, std::size_t selected);
    // "Компенсировать все концевые участки…": one way on every end section with excess
    // head, one recalculation, a report. True when the scheme changed.
    bool CompensateAllEnds();
    // "Увязка сети подбором сечений…" as it opens (F1 then shows "uvyazka"); the balance of
    // the form's values, for the preview;
    // nothing when a value is wrong (said in a message box).
    BalanceForm BalanceDialog() {
        ws_.state.helpContext = "uvyazka";
        return {};
    }
    std::optional<NetworkBalance> BalancePreview(const BalanceForm& form);
    // "Применить" on the preview: sizes fixed, devices added, recalculated; one step.
    bool BalanceApplied(const NetworkBalance& balance);
    // "Экспорт в CSV…": the calculation table as shown, to a file the user names.
    void ExportCalcTable();
    // The same as an Excel workbook, with the local resistances on a second sheet.
    void ExportCalcTableXlsx();
    // "Перенумеровать сеть" after its preview: one step of the history. The Shem row a
    // chosen row moved to.
    std::optional<std::size_t> Renumber(const RenumberPlan& plan,
                                        std::optional<std::size_t> chosenRow);

    // The diagram's edits of the network, each one step of the history named in the menu.
    // The section dialog's values when adding come from the caller; the rest ask through
    // the port. The Shem row to show chosen afterwards, or nothing when nothing changed.
    std::size_t AddSectionAt(const SectionAddition& plan, AddPlace place, const SectionInput& typed,
                             const MaterialChoice& materials);
    bool Remove(std::size_t row, RemoveWhat what);
    bool Reconnect(std::size_t row, std::string_view typedTarget);
    bool Reconnect(std::size_t row, std::size_t targetRow);
    std::size_t Split(std::size_t row, const kvilon::Split& plan, double keptLength,
                      bool resistancesMove);

    // "Вставить участки" (after the preview of a spreadsheet's rows): one step of the
    // history; a refusal and the notes said through the port. The Shem row of the first
    // section pasted, or nothing when nothing was.
    std::optional<std::size_t> Paste(const PastePlan& plan);

    // The "Вентилятор" dialog as it opens on the scheme's curve (F1 then shows "fakt"), and
    // its "Записать".
    FanForm FanDialog() {
        ws_.state.helpContext = "fakt";
        return FanFormOf(ws_.extras.fanName, ws_.extras.fanCurve);
    }
    bool WriteFan(const FanForm& form);
    // The ducts' airtightness of the first tab (and the sections' own classes): one step of
    // the history; false when nothing changed.
    bool WriteLeakage(const LeakageInput& leakage);
    const LeakageInput& Leakage() const { return ws_.extras.leakage; }
    // Closing it (Отмена, Escape) with a curve typed and not written asks whether to write
    // it; false keeps the dialog open.
    bool FanDialogMayClose(const FanForm& form) {
        return !FanFormEdited(ws_.extras, form) ||
               MayCloseUnwritten(ui_, kFanUnwrittenQuestion, kFanDialogTitle,
                                 [&] { return WriteFan(form); });
    }
    // The "Шум" dialog's data: the scheme's own, or none kept (a part that did not read was
    // said and left out when the scheme opened).
    NoiseInputs NoiseData() const;
    // Its "Записать": the data kept in the side file, one step of the history; false when
    // nothing changed.
    bool WriteNoise(const NoiseInputs& inputs);
    // The scheme's noise as kvilon-calc computes it, on a copy: the tables stay as they are.
    CalculatedNoise Noise() const { return NoiseOf(NoiseData()); }
    // The same with other sound data (the dialog's, not yet written).
    CalculatedNoise NoiseOf(const NoiseInputs& inputs) const;
    // "Импорт из CSV…": the points of the file the user chooses.
    std::optional<FanForm> ImportFan() { return AskImportFanCsv(ws_.state, ui_); }
    // The user's catalogue of fans, read now.
    FanCatalogue OpenFanCatalogue() { return FanCatalogue(MaterialsFolder(ws_.state), ui_); }
    // "Фактические расходы": the network solved with the scheme's curve and the end sections
    // `closed`, which become the scheme's shut ones. The diagram may colour by this solve
    // until the scheme changes.
    ActualFlowsRun SolveActual(const std::set<std::int32_t>& closed);
    // The window opening: its help topic, and the solve with the scheme's shut end sections.
    ActualFlowsRun OpenActualFlows();
    bool HasSolve() const { return flows_.has_value(); }
    // The chart of the window's last solve while it is kept (the report's chapter shows it).
    // Natural ventilation has no fan chart.
    const FanChart* LastChart() const {
        return flows_ && chart_ && !chart_->Empty() ? &*chart_ : nullptr;
    }
    void SetDeviationColours(bool on) { deviationColours_ = on; }
    bool DeviationColours() const { return deviationColours_ && flows_; }
    // The end sections whose room is over its limit coloured (the scheme's noise computed for
    // every diagram); this colouring wins over the deviation's.
    void SetNoiseColours(bool on) { noiseColours_ = on; }
    // The sections coloured by their leakage per metre while the tables hold current results
    // and some section has an airtightness class; over the deviation's, under the noise's.
    void SetLeakageColours(bool on) { leakageColours_ = on; }
    bool HasLeakage() const { return ws_.extras.leakage.Active(); }
    bool LeakageColours() const { return leakageColours_ && HasLeakage() && ResultsCurrent(); }
    bool HasNoiseData() const { return ws_.extras.noise.has_value(); }
    bool NoiseColours() const { return noiseColours_ && HasNoiseData(); }

    MainView View() const;
    // The diagram of the scheme; with the results while the tables hold those of a
    // calculation of the current kind made after the last edit.
    Diagram NetworkDiagram(const DiagramMetrics& metrics) const;
    // The pressure profile to the section of a Shem row (the main line without one), under the
    // same rule: empty unless the tables hold the current calculation's results.
    PressureProfile ProfileTo(std::optional<std::size_t> row) const;
    const std::string& LossSummary() const { return run_.LossSummary(); }
    // The last calculation stopped: the table shows values that are not this scheme's.
    bool ResultsOutdated() const { return run_.ResultsOutdated(); }
    // Entering a tab: its help topic, the recalculation or the floors refresh.
    void TabEntered(MainTab tab);
    // Leaving the floors tab stores it.
    void TabLeft(MainTab tab);
    const std::string& HelpContext() const { return ws_.state.helpContext; }
    void SetHelpContext(std::string topic) { ws_.state.helpContext = std::move(topic); }

    // For the core's own operations on the tables (sections, elements, grids).
    Workspace& workspace() { return ws_; }
    const Workspace& workspace() const { return ws_; }
    UserInterface& ui() { return ui_; }

  private:
    // Asks for a file beside the scheme (its name with `extension`) and writes the table there.
    void ExportCalcTableAs(const std::string& extension, const std::string& filter,
                           const std::function<WriteResult(const std::filesystem::path&)>& write);
    void ResetState();
    // The scheme open goes first in the recent list.
    void NoteRecent();
    // Records the change since the last record as a step, without a live calculation.
    bool Record(std::string what);
    // With live results on and a scheme open: the calculation run without a window.
    void CalculateLive();
    // A change made by `change` (false: none) recorded as one step named `step`.
    bool Step(const char* step, const std::function<bool()>& change);
    // The tables hold the results of a calculation of the kind shown, made after the last edit.
    bool ResultsCurrent() const;
    // The state now is where the next step starts from, without a step of its own.
    void Rebase();
    // After a document command: a history that starts anew when another scheme is open.
    void AfterOpening(const std::string& fileBefore);
    // The kept solve replaced (none: dropped), and the full report told.
    void KeepFlows(std::optional<ActualFlows> flows);
    // Obnov: the first tab refreshed from Param.
    void Obnov() { kvilon::Obnov(ws_, floors_); }

    UserInterface& ui_;
    Workspace ws_;
    FloorsForm floors_;
    CalculationRun run_;
    SchemeDocument document_;
    EditListener editListener_;
    std::shared_ptr<const SchemeState> base_;
    std::vector<std::string> recent_;
    std::optional<ActualFlows> flows_;
    std::optional<FanChart> chart_;
    bool deviationColours_ = false;
    bool noiseColours_ = false;
    bool leakageColours_ = false;
};

}  // namespace kvilon
