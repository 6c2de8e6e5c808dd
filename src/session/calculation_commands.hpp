#pragma once
// The calculation and what comes of it: the run, live results, the reports and exports of the
// calculation table, and the correction of a row.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "session/correction.hpp"
#include "session/session_core.hpp"

namespace kvilon {

class CalculationCommands {
  public:
    explicit CalculationCommands(SessionCore& core) : c_(core) {}

    CalcOutcome Calculate() { return c_.Calculate(); }
    void PrintShort() { c_.run.PrintShort(); }
    void PrintFull();
    // "Сохранить отчет как…" for the report of "Печать" and that of "Печать расчета".
    void SaveShortReportAs() { c_.run.SaveShortAs(); }
    void SaveFullReportAs();
    // "Сохранить отчет в PDF…", the same reports as PDF.
    void SaveShortReportPdf() { c_.run.SaveShortPdf(); }
    void SaveFullReportPdf();
    // The painter of the full report's pictures (the diagram and the pressure profile).
    void SetReportPictures(ReportPictures pictures) {
        c_.run.SetReportPictures(std::move(pictures));
    }
    // What writes the PDF documents.
    void SetReportTypesetter(const ReportTypesetter* typesetter) {
        c_.run.SetReportTypesetter(typesetter);
    }
    // The painter of the solve's chart among the full report's pictures.
    void SetFlowsChart(FlowsChart chart) { c_.run.SetFlowsChart(std::move(chart)); }

    // "Пересчитывать автоматически", remembered in the user's config folder. With it on,
    // every recorded change, undo and redo, and element dialog is followed by a calculation
    // that shows no window (see LiveResults); turning it on calculates at once.
    bool LiveResultsOn() const { return c_.run.Live().On(); }
    void SetLiveResults(bool on);
    // The panel under the calculation table and the rows the table shows.
    const LivePanel& LiveState() const { return c_.run.Live().Panel(); }
    const Table<ShemRecord>& CalcTableRows() {
        return c_.run.Live().Shown(c_.ws.scheme.Shem, c_.ws.state.calcKind);
    }
    const std::string& LossSummary() const { return c_.run.LossSummary(); }
    // The last calculation stopped: the table shows values that are not this scheme's.
    bool ResultsOutdated() const { return c_.run.ResultsOutdated(); }

    // "Экспорт в CSV…": the calculation table as shown, to a file the user names.
    void ExportCalcTable();
    // The same as an Excel workbook, with the local resistances on a second sheet.
    void ExportCalcTableXlsx();

    // "Коррекция" on a row of the calculation table: the dialog as it opens, or nothing
    // when Shem is empty.
    std::optional<CorrectionForm> Correction(std::optional<std::size_t> row) const;
    // The dialog closed by "Записать": the change written and the scheme recalculated.
    bool CorrectionWritten(std::size_t row, const CorrectionForm& form);

  private:
    // Asks for a file beside the scheme (its name with `extension`) and writes the table there.
    void ExportCalcTableAs(const std::string& extension, const std::string& filter,
                           const std::function<WriteResult(const std::filesystem::path&)>& write);

    SessionCore& c_;
};

}  // namespace kvilon
