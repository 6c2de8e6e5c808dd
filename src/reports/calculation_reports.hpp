#pragma once
// The report parts of the calculations: the heading and input part and the results part
// of each calculation kind, the schedule of ducts (спецификация), the list of tables used and the
// bibliography. The calculation entries call them around their own lines; the short
// report uses the first two alone.

#include "calculation/pipeline.hpp"
#include "support/report_stream.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

class CalculationReports final : public CalcReports {
  public:
    void Heading(const Workspace& ws, const CalcValues& values, ReportStream& report) override;
    void Results(const Workspace& ws, const CalcValues& values, ReportStream& report) override;
    void TablesUsed(const Workspace& ws, ReportStream& report) override;
    void Bibliography(const Workspace& ws, ReportStream& report) override;

    // The record the list of tables used started at in the last run: where the chapters that
    // follow the results (the actual flows) are put in.
    std::size_t ResultsEnd() const { return resultsEnd_; }

  private:
    std::size_t resultsEnd_ = 0;
};

// The heading and input part of the calculation kind in ws.state.calcKind.
void ReportHeading(const Workspace& ws, ReportStream& report);
// The results part of the kind, ending with the schedule of ducts.
void ReportResults(const Workspace& ws, const CalcValues& values, ReportStream& report);

// Lengths and surface areas of the ducts by material and size, with material totals.
void ReportDuctSchedule(const Workspace& ws, ReportStream& report);
// The correction tables and the reference table of every element code in Mest.
void ReportTablesUsed(const Workspace& ws, ReportStream& report);
// At least one record of the code uses the table method (n = 0, "считать по таблице").
bool UsesTableMethod(const Table<MestRecord>& mest, int code);
void ReportBibliography(ReportStream& report);

// The title of a report of the calculation kind.
const char* ReportTitle(int calcKind);

}  // namespace kvilon
