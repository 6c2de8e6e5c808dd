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
    calculatedKind_ = outcome == CalcOutcome::Calculated ? ws_.state.calcKind : -1;
    // Natural ventilation has no main-line summary; the label keeps the last one.
    if (outcome == CalcOutcome::Calculated && !IsNaturalKind(ws_.state.calcKind))
        lossSummary_ = values_.summary;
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
    report_.Close();
    calculatedKind_ = -1;
    values_ = StoredCalcValues(ws_);
}

}  // namespace kvilon
