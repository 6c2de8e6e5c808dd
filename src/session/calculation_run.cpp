#include "session/calculation_run.hpp"

#include <optional>

#include "reports/documents.hpp"
#include "session/file_dialogs.hpp"
#include "session/scheme_document.hpp"

namespace kvilon {

namespace fs = std::filesystem;

void PrepareCalculation(Workspace& ws, const FloorsForm& floors) {
    floors.ZapisEV(ws);
}

void PrepareCalculation(Workspace& ws) {
    PrepareCalculation(ws, FloorsForm::Of(ws));
}

CalcOutcome CalculationRun::Calculate(const FloorsForm& floors) {
    PrepareCalculation(ws_, floors);
    CalcContext ctx = Context();
    const CalcOutcome outcome = RunCalculation(ctx);
    const bool calculated = outcome == CalcOutcome::Calculated;
    calculatedKind_ = calculated ? ws_.state.calcKind : -1;
    resultsOutdated_ = !calculated;
    lossSummary_ = calculated && !IsNaturalKind(ws_.state.calcKind) ? values_.summary : "";
    return outcome;
}

void CalculationRun::PrintShort() {
    PrintShortReport(ws_, values_, report_, ui_);
}

void CalculationRun::PrintFull(const FloorsForm& floors) {
    FullReport(floors, {}, AfterWriting::Open);
}

void CalculationRun::FullReport(const FloorsForm& floors, const fs::path& output,
                                AfterWriting after) {
    if (!report_.IsOpen() && Calculate(floors) != CalcOutcome::Calculated) return;
    CalcContext ctx = Context();
    PrintFullReport(ctx, output, pictures_, after);
}

namespace {

std::optional<fs::path> AskReportFile(WorkspaceState& st, UserInterface& ui, const char* suffix) {
    const std::string stem = st.currentSchemeFile.empty()
                                 ? std::string("Отчет")
                                 : fs::path(st.currentSchemeFile).stem().string();
    const auto path = AskSaveFileIn(st, ui, stem + suffix + ".rtf", "Документы RTF|*.rtf", "rtf");
    if (!path || !OverwriteAgreed(ui, *path)) return std::nullopt;
    return fs::path(*path);
}

}  // namespace

void CalculationRun::SaveShortAs() {
    if (const auto file = AskReportFile(ws_.state, ui_, "_кратко"))
        PrintShortReport(ws_, values_, report_, ui_, *file, AfterWriting::Keep);
}

void CalculationRun::SaveFullAs(const FloorsForm& floors) {
    if (const auto file = AskReportFile(ws_.state, ui_, ""))
        FullReport(floors, *file, AfterWriting::Keep);
}

void CalculationRun::SchemeOpened() {
    SchemeCreated();
    values_ = StoredCalcValues(ws_);
}

void CalculationRun::SchemeCreated() {
    report_.Close();
    calculatedKind_ = -1;
    resultsOutdated_ = false;
    lossSummary_.clear();
}

}  // namespace kvilon
