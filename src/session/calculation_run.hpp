#pragma once
// A calculation as both programs run it: what is stored before the run, how the window
// shows what the run had to tell, and what the run leaves for the printouts (the record
// stream, the working values).

#include <string>

#include "acoustics/scheme_noise.hpp"
#include "calculation/pipeline.hpp"
#include "reports/actual_flows_report.hpp"
#include "reports/calculation_reports.hpp"
#include "reports/documents.hpp"
#include "session/floors_form.hpp"
#include "session/live_results.hpp"
#include "session/window_state.hpp"
#include "support/report_stream.hpp"
#include "workspace/user_interface.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

// Before every calculation the floors tab is stored into Param and Etaz (ZapisEV): the tab
// as the user left it, or, without a window, as it shows right after the scheme was opened.
// So the desktop program and kvilon-calc calculate the same tables.
void PrepareCalculation(Workspace& ws, const FloorsForm& floors);
void PrepareCalculation(Workspace& ws);
// The scheme's noise with `inputs`, its calculation run on a copy: `ws` stays as it is.
CalculatedNoise NoiseOnACopy(const Workspace& ws, const FloorsForm& floors,
                             const NoiseInputs& inputs);

// What a run has to tell, shown as the desktop program shows it. A calculated run turns to
// the calculation table and shows its verdict there; a stopped one says why (the list of
// input errors, or a box framed by "|" as every box is), then turns to where to mend it.
void ShowCalcOutcome(UserInterface& ui, const CalcResult& result);

class CalculationRun {
  public:
    CalculationRun(Workspace& ws, WindowState& window, UserInterface& ui)
        : ws_(ws), window_(window), ui_(ui) {}

    // RunCalculation: "Расчет", or entering the calculation table while it is outdated.
    CalcOutcome Calculate(const FloorsForm& floors);
    // The same run with nothing shown: what it has to tell is left to the caller.
    CalcResult Run(const FloorsForm& floors);
    // Live results: every run, asked for or not, leaves its mark there.
    LiveResults& Live() { return live_; }
    const LiveResults& Live() const { return live_; }
    // "Печать": the short report of the tables as they are.
    void PrintShort();
    // "Печать расчета": the full report, calculating first when no record stream is open.
    void PrintFull(const FloorsForm& floors);
    // "Сохранить отчет как…": either report written to a file the user names (offered beside
    // the scheme, under its name), and not opened.
    void SaveShortAs();
    void SaveFullAs(const FloorsForm& floors);
    // "Сохранить отчет в PDF…": the same as PDF documents.
    void SaveShortPdf();
    void SaveFullPdf(const FloorsForm& floors);
    // The pictures the full report ends with (none without a painter).
    void SetReportPictures(ReportPictures pictures) { pictures_ = std::move(pictures); }
    // What writes PDF documents (none without a painter: a PDF then fails as a report does).
    void SetReportTypesetter(const ReportTypesetter* typesetter) { typesetter_ = typesetter; }
    // The chart of a solve among the full report's pictures (none without a painter).
    void SetFlowsChart(FlowsChart chart) { flowsChart_ = std::move(chart); }
    // The solve whose chapter the full report gets after its results; none for no chapter.
    void SetActualFlows(const ActualFlows* flows) { flows_ = flows; }

    // Another scheme was opened: its stored results stand for it until it is calculated
    // (stored zeros stand for nothing: they show as not calculated).
    void SchemeOpened();
    // A new empty scheme: the record stream of the old one does not belong to it.
    void SchemeCreated();
    // A scheme failed to open: the tables are empty, nothing of the old one is shown.
    void SchemeLost() { SchemeCreated(); }
    // The kind the tables hold the results of: the last run that calculated, while no other
    // scheme was opened since; -1 for none.
    int CalculatedKind() const { return calculatedKind_; }

    // The loss summary label of the calculation table: the summary of the last calculation
    // of this scheme. Empty after another scheme is opened or created, after a run that
    // stopped and after natural ventilation, which has no main line: a label left from
    // another scheme or run would be read as this one's loss.
    const std::string& LossSummary() const { return lossSummary_; }
    void ClearLossSummary() { lossSummary_.clear(); }
    // The tables were put back to an earlier state (undo, redo): what the last run showed
    // is no longer this scheme's, so it shows as not calculated until the next run.
    void TablesRestored() {
        lossSummary_.clear();
        calculatedKind_ = -1;
        resultsOutdated_ = true;
    }
    // The last run stopped (input checks, floors, heads): the tables still hold the values
    // of an earlier run, which the window must not pass off as this scheme's results. The
    // stored values themselves stay as the run left them.
    bool ResultsOutdated() const { return resultsOutdated_; }

  private:
    CalcContext Context() { return {ws_, report_, values_, reports_, true}; }
    void FullReport(const FloorsForm& floors, const std::filesystem::path& output,
                    AfterWriting after);

    Workspace& ws_;
    WindowState& window_;
    UserInterface& ui_;
    ReportStream report_;
    CalcValues values_;
    CalculationReports reports_;
    std::string lossSummary_;
    int calculatedKind_ = -1;
    ReportPictures pictures_;
    const ReportTypesetter* typesetter_ = nullptr;
    FlowsChart flowsChart_;
    const ActualFlows* flows_ = nullptr;
    bool resultsOutdated_ = false;
    LiveResults live_;
};

}  // namespace kvilon
