#include "session/calculation_run.hpp"

#include "reports/documents.hpp"
#include "support/text.hpp"

namespace kvilon {
namespace {

// The box of a run that stopped at the floors or the heads.
Message StopBox(const CalcResult& result) {
    std::string text = Join(result.message, "|");
    if (result.status == CalcOutcome::Heads)
        return {"|" + text + "|", button::kOkCyrillic, "Ошибка", Picture::Stop};
    // The floors' boxes keep their own framing: the one sending to the sections ends with
    // an empty line, the one sending to the floors has none.
    if (result.tab == MainTab::Sections) text += "|";
    return {text, button::kCancel, "Ошибка", Picture::Stop};
}

}  // namespace

void ShowCalcOutcome(UserInterface& ui, const CalcResult& result) {
    if (result.status == CalcOutcome::Calculated) {
        if (result.tab) ui.SwitchToTab(*result.tab);
        ui.ShowResults(result.results);
        return;
    }
    if (!result.results.Lines().empty())
        ui.ShowResults(result.results);
    else if (!result.message.empty())
        ui.ShowMessageBox(StopBox(result));
    if (result.tab) ui.SwitchToTab(*result.tab);
}

void PrepareCalculation(Workspace& ws, const FloorsForm& floors) {
    floors.ZapisEV(ws);
}

void PrepareCalculation(Workspace& ws) {
    PrepareCalculation(ws, FloorsForm::Of(ws));
}

CalcOutcome CalculationRun::Calculate(const FloorsForm& floors) {
    PrepareCalculation(ws_, floors);
    CalcContext ctx = Context();
    const CalcResult result = RunCalculation(ctx);
    ShowCalcOutcome(ui_, result);
    const CalcOutcome outcome = result.status;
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
    if (!report_.IsOpen() && Calculate(floors) != CalcOutcome::Calculated) return;
    PrintFullReport(ws_, report_, ui_, {}, pictures_);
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
