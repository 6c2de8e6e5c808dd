#include "session/calculation_run.hpp"

#include "reports/documents.hpp"

namespace kvilon {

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
    if (!report_.IsOpen() && Calculate(floors) != CalcOutcome::Calculated) return;
    CalcContext ctx = Context();
    PrintFullReport(ctx, {}, pictures_);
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
