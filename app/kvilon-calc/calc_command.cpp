/*
 * Runs the scheme calculation from the command line and prints its answer as text, JSON, a trace
 * or CSV, and can also save the scheme and write CSV, XLSX and report files. CalcCommand loads the
 * scheme, applies the leakage options and runs a HeadlessRun. It saves before printing, and it
 * writes files only for a calculated scheme. StopLines, Stopped and CalcStatusName give the shared
 * wording of a stopped calculation, which the balance command also uses. ReportCommand writes the
 * short report from the values already stored in the scheme, without calculating.
 */
#include "calc_command.hpp"

#include <filesystem>
#include <iostream>
#include <optional>

#include "calculation/pipeline.hpp"
#include "reports/calc_table_csv.hpp"
#include "reports/calc_table_xlsx.hpp"
#include "reports/calculation_reports.hpp"
#include "reports/documents.hpp"
#include "reports/noise_report.hpp"
#include "reports/pdf_report.hpp"
#include "session/calculation_run.hpp"
#include "session/scheme_document.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"
#include "workspace/leakage_part.hpp"
#include "workspace/scheme_json.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

namespace fs = std::filesystem;

}  // namespace

// A value outside the four listed outcomes also reads "invalid", through the return after the
// switch.
const char* CalcStatusName(CalcOutcome o) {
    switch (o) {
        case CalcOutcome::Calculated:
            return "calculated";
        case CalcOutcome::Invalid:
            return "invalid";
        case CalcOutcome::Floors:
            return "floors";
        case CalcOutcome::Heads:
            return "heads";
    }
    return "invalid";
}

namespace {

// One line per report record: the band, then its cells separated by tabs.
void PrintTrace(const ReportStream& report) {
    for (const auto& r : report.Records()) {
        std::string line(r.Band());
        // Cells follow the band, each after a tab, so a record with no cells prints its band
        // alone.
        for (std::size_t i = 0; i < r.CellCount(); ++i) line += "\t" + std::string(r.Cell(i));
        std::cout << line << "\n";
    }
}

// Fixed-width text table of the scheme rows: titles are padded to their column widths and cells
// are right-aligned. The last column shows grav_p for kinds IsNaturalKind accepts and nev for all
// others.
void PrintTable(const Workspace& ws) {
    const bool natural = IsNaturalKind(ws.state.calcKind);
    struct Column {
        const char* title;
        int width;
    };
    std::vector<Column> cols = {
        {"№", 6},       {"Пред.", 12},   {"Расход", 12}, {"Сечение", 11},    {"v", 8},
        {"Трение", 11}, {"М/сопр.", 11}, {"Потери", 11}, {"Напор нач.", 11}, {"Напор кон.", 11}};
    cols.push_back(natural ? Column{"Грав.давл.", 11} : Column{"Невязка", 9});
    std::string head;
    for (const auto& c : cols) head += PadLeft(c.title, c.width) + " ";
    std::cout << Trim(head) << "\n";
    for (const auto& s : ws.scheme.Shem.rows) {
        // A round section shows D alone; any other shows A x B, for example 300x200.
        std::string size = s.Konfig == kRound ? FormatPlain(0, s.D)
                                              : FormatPlain(0, s.A) + "x" + FormatPlain(0, s.B);
        std::vector<std::string> cells = {
            std::to_string(s.N_uch),
            Trim(s.N_pred),
            FormatGrouped(3, 0, s.qi),
            size,
            FormatGrouped(2, 0, s.vi),
            FormatGrouped(3, 0, s.ptr),
            FormatGrouped(3, 0, s.pmsi),
            FormatGrouped(3, 0, s.poter),
            FormatGrouped(3, 0, s.napor1),
            FormatGrouped(3, 0, s.napor),
            natural ? FormatGrouped(3, 0, s.grav_p) : FormatGrouped(1, 0, s.nev)};
        std::string line;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            std::string c = cells[i];
            std::size_t w = static_cast<std::size_t>(cols[i].width);
            // Padding counts characters rather than bytes, so the multi-byte Cyrillic text lines
            // up; a cell wider than its column is not cut and shifts the rest of its line.
            if (CharCount(c) < w) c = std::string(w - CharCount(c), ' ') + c;
            line += c + " ";
        }
        // Trim drops the separator left after the last cell.
        std::cout << Trim(line) << "\n";
    }
}

// The lines of a results list, or none.
void Lines(JsonWriter& w, const ResultsList* results) {
    w.BeginArray();
    // A null list still writes an empty array, so the "errors" and "verdict" keys are always
    // present.
    if (results)
        for (const auto& l : results->Lines()) {
            w.BeginObject();
            w.Key("text");
            w.String(l.text);
            w.Key("red");
            w.Boolean(l.red);
            w.EndObject();
        }
    w.EndArray();
}

}  // namespace

// An empty --leakage leaves extras untouched and returns 0. A valid class is set on the scheme,
// and Replace(kLeakagePartName) makes a later save write it in place of the side file's leakage
// part.
int GivenLeakage(const Invocation& given, SchemeExtras& extras) {
    const std::string text = given.Value("--leakage");
    if (text.empty()) return 0;
    const auto a = ParseAirtightness(text);
    if (!a)
        return Fail(std::string("--leakage: ожидается класс герметичности ") +
                    kAirtightnessChoices);
    extras.leakage.scheme = *a;
    extras.Replace(kLeakagePartName);
    return 0;
}

void WriteLeakageJson(JsonWriter& w, const Workspace& ws, const SchemeLeakage& leakage) {
    // The class and c come from the input kept in ws.extras; the per-section figures come from the
    // computed leakage.
    const LeakageInput& input = ws.extras.leakage;
    w.BeginObject();
    w.Key("class");
    w.String(AirtightnessText(input.scheme));
    w.Key("c");
    w.Number(input.scheme.c);
    w.Key("in_flows");
    w.Boolean(input.inFlows);
    w.Key("sections");
    w.BeginArray();
    const auto& rows = ws.scheme.Shem.rows;
    // Section i is paired with row i by position, and the loop stops at the shorter of the two, so
    // extra entries on either side are dropped instead of indexed past the end.
    for (std::size_t i = 0; i < rows.size() && i < leakage.sections.size(); ++i) {
        const SectionLeakage& l = leakage.sections[i];
        w.BeginObject();
        w.Key("N_uch");
        w.Integer(rows[i].N_uch);
        w.Key("c");
        w.Number(l.c);
        w.Key("surface");
        w.Number(static_cast<double>(l.surface));
        w.Key("p_leak");
        w.Number(static_cast<double>(l.pressure));
        w.Key("leak");
        w.Number(static_cast<double>(l.leak));
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

// Only an Invalid outcome is described by its results list, caption first and then each line's
// text without its red mark; the floors and heads outcomes give their message lines as they are.
std::vector<std::string> StopLines(const CalcResult& result) {
    if (result.status != CalcOutcome::Invalid) return result.message;
    std::vector<std::string> lines = {result.results.Caption()};
    for (const auto& l : result.results.Lines()) lines.push_back(l.text);
    return lines;
}

void PrintStopReason(const CalcResult& result) {
    for (const std::string& line : StopLines(result)) std::cout << line << "\n";
}

// Both branches return kExitStopped; under --json the lines become one newline-joined "message"
// beside the status word.
int Stopped(const CalcResult& result, bool json) {
    if (!json) {
        PrintStopReason(result);
        return kExitStopped;
    }
    PrintJsonAnswer([&](JsonWriter& w) {
        w.BeginObject();
        w.Key("status");
        w.String(CalcStatusName(result.status));
        w.Key("message");
        w.String(Join(StopLines(result), "\n"));
        w.EndObject();
    });
    return kExitStopped;
}

namespace {

int ReportFailure(const ReportDocument& doc) {
    // Goes through Fail, so the report error becomes a JSON refusal when --json is set and nothing
    // has been printed yet.
    return Fail("не могу создать отчет: " + doc.error);
}

}  // namespace

// The calculation's answer as JSON.
void PrintCalcJson(const Workspace& ws, const CalcResult& result, const CalcValues& values) {
    // Written as it goes: a large scheme never stands in memory as a document.
    PrintJsonAnswer([&](JsonWriter& w) {
        // Key order: kind, status, errors, message, totals, the optional leakage object, summary,
        // verdict, then the scheme tables.
        w.BeginObject();
        w.Key("kind");
        w.Integer(ws.state.calcKind);
        w.Key("status");
        w.String(CalcStatusName(result.status));
        w.Key("errors");
        // "errors" holds the results lines only for an Invalid outcome, and "verdict" holds them
        // only for a calculated one, so the same list never appears under both keys.
        Lines(w, result.status == CalcOutcome::Invalid ? &result.results : nullptr);
        w.Key("message");
        w.String(Join(result.message, "\n"));
        w.Key("totals");
        w.BeginObject();
        w.Key("q_obsh");
        w.Number(static_cast<double>(values.q_obsh));
        w.Key("q_vent");
        w.Number(static_cast<double>(values.q_vent));
        w.Key("Poter");
        w.Number(static_cast<double>(values.Poter));
        // leak, q_with_leak and the "leakage" object are written only while leakage is active, so
        // a scheme without leakage has none of these keys.
        if (values.leakage.Active()) {
            w.Key("leak");
            w.Number(static_cast<double>(values.leakage.total));
            w.Key("q_with_leak");
            w.Number(static_cast<double>(values.q_with_leak));
        }
        w.EndObject();
        if (values.leakage.Active()) {
            w.Key("leakage");
            WriteLeakageJson(w, ws, values.leakage);
        }
        w.Key("summary");
        w.String(values.summary);
        w.Key("verdict");
        Lines(w, result.status == CalcOutcome::Calculated ? &result.results : nullptr);
        // The scheme tables are written as keys of the open top-level object, after verdict.
        WriteSchemeTables(w, ws.scheme);
        w.EndObject();
    });
}

int CalcCommand(const Invocation& given) {
    const std::string& path = given.arguments[0];
    const std::string reportFile = given.Value("--report"), csvFile = given.Value("--csv");
    const std::string xlsxFile = given.Value("--xlsx");
    const bool json = given.Has("--json"), trace = given.Has("--trace"), save = given.Has("--save");
    // An empty --csv-locale value gives the Russian CSV locale, and any other value gives the C
    // locale.
    const CsvLocale csvLocale =
        given.Value("--csv-locale").empty() ? CsvLocale::Russian : CsvLocale::C;
    // The CSV on standard output takes the place of the table.
    const bool csvOut = csvFile == "-";
    // Checked before any file is touched, since CSV on standard output would mix with the JSON or
    // the trace.
    if (csvOut && (json || trace)) return Fail("--csv -: не вместе с --json и --trace");

    FileLock lock;
    // The same order as the balance command: lock, check the targets, then read, with a suspect
    // file refused when it will be overwritten.
    if (save && !HoldScheme(path, lock)) return kExitFailed;
    if (save && SchemeTargetRefused(path)) return kExitFailed;
    // When the CSV goes to standard output, its target is tested as an empty string and skipped,
    // so "-" is never checked as a file; any read-only target fails before the calculation runs.
    for (const std::string& target : {reportFile, csvOut ? std::string() : csvFile, xlsxFile})
        if (!target.empty() && ReadOnlyTarget(target)) return kExitFailed;
    Workspace ws;
    if (!LoadScheme(path, ws, SchemeReading::AsOpened, save ? IfSuspect::Refuse : IfSuspect::Warn))
        return kExitFailed;
    // The class from --leakage is set before the run, so the calculation uses it.
    if (const int refused = GivenLeakage(given, ws.extras)) return refused;
    if (given.Has("--leakage-in-flows")) ws.extras.leakage.inFlows = true;

    HeadlessRun run(ws);
    // Report records are kept only when --trace or --report will read them.
    run.report.DiscardRecords(!trace && reportFile.empty());
    const CalcResult result = run.Run();
    const CalcOutcome outcome = result.status;
    const ReportStream& report = run.report;
    const CalcValues& values = run.values;
    const ResultsList& results = result.results;
    const bool calculated = outcome == CalcOutcome::Calculated;

    // The save does not depend on the outcome, so a stopped calculation's scheme is saved too, and
    // a failed save exits before anything is printed.
    if (save)
        if (const int saved = SavePair(path, &ws.scheme, ws.extras); saved != kExitOk) return saved;
    if (trace) PrintTrace(report);
    if (json) {
        PrintCalcJson(ws, result, values);
    } else if (!trace && !(csvOut && calculated)) {
        if (!calculated) {
            PrintStopReason(result);
        } else {
            for (const auto& l : results.Lines()) std::cout << l.text << "\n";
            std::cout << "\n";
            PrintTable(ws);
            if (!values.summary.empty()) std::cout << "\n" << values.summary << "\n";
        }
    }
    // Flushed so that the printed answer is out before the files are written.
    std::cout.flush();
    // CSV, XLSX and the report are produced only for a calculated scheme; a stopped one skips them
    // and exits with kExitStopped.
    if (calculated && csvOut) {
        std::cout << CalcTableCsv(ws, csvLocale);
    } else if (calculated && !csvFile.empty()) {
        if (const WriteResult written = WriteCalcTableCsv(ws, csvLocale, csvFile); !written)
            return WriteFailed("не удалось записать файл: ", csvFile, written);
    }
    if (calculated && !xlsxFile.empty()) {
        if (const WriteResult written = WriteCalcTableXlsx(ws, xlsxFile); !written)
            return WriteFailed("не удалось записать файл: ", xlsxFile, written);
    }
    if (calculated && !reportFile.empty()) {
        NoWindows ui;
        // The noise chapter when the side file keeps sound data, at the duty "noise" takes.
        ReportStream noiseRecords;
        noiseRecords.StartReportStream();
        if (const auto inputs = KeptNoiseInputs(ws.extras)) {
            const CalculatedNoise noise = NoiseOfCalculated(ws, values, *inputs);
            ReportNoise(*noise.noise, noise.duty, *inputs, noiseRecords);
        }
        const ReportChapter chapter{run.reports.ResultsEnd(), noiseRecords.Records(), {}};
        const ReportDocument doc =
            PrintFullReport(ws, report, ui, reportFile, ReportPicturesOfCli(), AfterWriting::Open,
                            IsPdfFile(reportFile) ? ReportTypesetterOfCli() : nullptr,
                            chapter.records.empty() ? nullptr : &chapter);
        if (!doc.Ok()) return ReportFailure(doc);
    }
    return calculated ? kExitOk : kExitStopped;
}

int ReportCommand(const Invocation& given) {
    // The target is checked against the report operation's own placeholder for its second
    // argument, so a refusal names the same form as the usage text.
    const char* forms = OperationNamed("report").arguments[1];
    if (const std::string why = TargetRefusal("ОТЧЕТ", forms, given.arguments[1]); !why.empty())
        return Fail(why);
    if (ReadOnlyTarget(given.arguments[1])) return kExitFailed;
    Workspace ws;
    if (!LoadScheme(given.arguments[0], ws, SchemeReading::AsOpened)) return kExitFailed;
    ReportStream report;
    NoWindows ui;
    const std::string& file = given.arguments[1];
    const ReportDocument doc =
        PrintShortReport(ws, StoredCalcValues(ws), report, ui, file, AfterWriting::Open,
                         IsPdfFile(file) ? ReportTypesetterOfCli() : nullptr);
    return doc.Ok() ? kExitOk : ReportFailure(doc);
}

}  // namespace kvilon
