/*
 * Forwards the calculation menu's commands to the shared SessionCore: the full reports, the live
 * results option, the CSV and Excel exports of the calculation table, and the correction of a row.
 * The full-report commands call the core's Checkpoint before the run's report and Rebase after it.
 * Both exports share one routine that offers a file beside the scheme, asks before overwriting and
 * reports a failed write in a box.
 */
#include "session/calculation_commands.hpp"

#include "reports/calc_table_csv.hpp"
#include "reports/calc_table_xlsx.hpp"
#include "session/file_dialogs.hpp"
#include "session/recent_schemes.hpp"

namespace kvilon {

namespace fs = std::filesystem;

// Checkpoint and Rebase bracket the report because the full report calculates first when no record
// stream is open, and so may change the tables.
void CalculationCommands::PrintFull() {
    c_.Checkpoint();
    c_.run.PrintFull(c_.floors);
    c_.Rebase();
}

void CalculationCommands::SaveFullReportAs() {
    c_.Checkpoint();
    c_.run.SaveFullAs(c_.floors);
    c_.Rebase();
}

void CalculationCommands::SaveFullReportPdf() {
    c_.Checkpoint();
    c_.run.SaveFullPdf(c_.floors);
    c_.Rebase();
}

// The option is written to the config folder whether it goes on or off; only turning it on records
// an empty change and calculates at once.
void CalculationCommands::SetLiveResults(bool on) {
    c_.run.Live().Switch(on);
    WriteLiveResultsOption(ConfigFolder(c_.ws.state), on);
    if (!on) return;
    c_.Record({});
    c_.CalculateLive();
}

void CalculationCommands::ExportCalcTable() {
    ExportCalcTableAs(".csv", "Таблицы CSV|*.csv", [this](const fs::path& file) {
        return WriteCalcTableCsv(c_.ws, CsvLocale::Russian, file);
    });
}

void CalculationCommands::ExportCalcTableXlsx() {
    ExportCalcTableAs(".xlsx", "Книги Excel|*.xlsx",
                      [this](const fs::path& file) { return WriteCalcTableXlsx(c_.ws, file); });
}

void CalculationCommands::ExportCalcTableAs(
    const std::string& extension, const std::string& filter,
    const std::function<WriteResult(const fs::path&)>& write) {
    const WorkspaceState& st = c_.ws.state;
    // Offered beside the scheme, under its name.
    const std::string name =
        st.currentSchemeFile.empty()
            ? ""
            : fs::path(st.currentSchemeFile).filename().replace_extension(extension).string();
    // substr(1) drops the leading dot, so ".csv" gives "csv" as the default extension; with no
    // scheme file the offered name is empty.
    auto path = AskSaveFileIn(st, c_.window, c_.ui, name, filter, extension.substr(1));
    if (!path || !OverwriteAgreed(c_.ui, *path)) return;
    // Only a failed write shows anything: a box with the file and WriteFailureLine's reason.
    if (const WriteResult written = write(*path); !written)
        c_.ui.ShowMessageBox(
            {"|Не удалось записать файл " + *path + " !|" + WriteFailureLine(written) +
                 "|Проверьте, что папка доступна для записи|и на диске есть место.|",
             button::kOkCyrillicWide, "Ошибка", Picture::Stop});
}

std::optional<CorrectionForm> CalculationCommands::Correction(
    std::optional<std::size_t> row) const {
    const auto& shem = c_.ws.scheme.Shem;
    if (shem.Empty()) return std::nullopt;
    // No row, or one out of range, opens the first row; e.g. row 7 of a 5-row Shem opens row 0.
    return OpenCorrection(shem, row && *row < shem.Size() ? *row : 0);
}

bool CalculationCommands::CorrectionWritten(std::size_t row, const CorrectionForm& form) {
    // Recalculates only when the correction was written; a refused form returns false with no
    // calculation.
    if (!WriteCorrection(c_.ws, row, form)) return false;
    c_.Calculate();
    return true;
}

}  // namespace kvilon
