#pragma once
// The calculation pipeline shared by the five calculation entries: input checks, flows,
// duct sizes, the friction chain, local resistances, heads and the verdict blocks.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calculation/leakage.hpp"
#include "calculation/network.hpp"
#include "support/report_stream.hpp"
#include "support/results_list.hpp"
#include "workspace/main_tab.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

// Working values of a run, read afterwards by the reports and the compensation.
struct CalcValues {
    long double q_obsh = 0;
    long double q_vent = 0;
    long double Nu = 0;
    long double Poter = 0;
    long double finalStartHead = 0;  // the head the walk from the fan (or the roof) started at
    long double headReserve = 0;     // per cent, check of mechanical ventilation
    std::string summary;             // the loss summary label of the calculation table
    SchemeLeakage leakage;           // none when no section has an airtightness class
    long double q_with_leak = 0;     // the fan's required flow with the leakage
    // With the leakage in the flows: how far the run's total leakage is from what its flows
    // carried (a share), and what the verdict and the report say instead of that the flows
    // carry it when they do not (empty when they do).
    long double leakageMoved = 0;
    std::string leakageUnsettled;
    std::filesystem::path reportFile;
};

// The report parts a calculation writes around its own lines (headings, input tables,
// results, schedule of ducts, tables used, bibliography). The reports module provides them.
class CalcReports {
  public:
    virtual ~CalcReports() = default;
    virtual void Heading(const Workspace&, const CalcValues&, ReportStream&) {}
    virtual void Results(const Workspace&, const CalcValues&, ReportStream&) {}
    virtual void TablesUsed(const Workspace&, ReportStream&) {}
    virtual void Bibliography(const Workspace&, ReportStream&) {}
};

// Everything one run works with.
struct CalcContext {
    Workspace& ws;
    ReportStream& report;
    CalcValues& values;
    CalcReports& reports;
    bool respectFixMarks = true;
    // Added to each section's flow (Shem rows): the leakage beyond it. Empty: none.
    std::span<const long double> leakageFlows = {};
    // The run of the in-flows iteration this is, from 1 (0: none), and what its flows carry in
    // all; a run with no flows given there carries none, its leakage having outgrown them.
    int leakageRun = 0;
    long double leakageCarried = 0;
};

enum class CalcOutcome {
    Calculated,  // the verdict is ready
    Invalid,     // the input checks failed
    Floors,      // natural ventilation: floors missing or not given
    Heads,       // the heads could not be propagated
};

// What a run has to tell, as data: the desktop program shows it in its windows, kvilon-calc
// prints it. The run itself shows nothing.
struct CalcResult {
    CalcOutcome status = CalcOutcome::Invalid;
    // The input errors (some red) or the verdict, with the results window's look; empty when
    // the run stopped at the floors or the heads.
    ResultsList results;
    // Why the run stopped at the floors or the heads, line by line.
    std::vector<std::string> message;
    // The tab the main window turns to: the calculation table, or where to mend the input.
    std::optional<MainTab> tab;
};

// The dispatch by calcKind. Clears needsRecalc afterwards. When the scheme's flows carry its
// leakage, trial runs find it first: each carries what the one before leaked, until the
// total changes by less than 0.1 %.
CalcResult RunCalculation(CalcContext& ctx);
// CalculateQuietly (calculation/quiet_run.hpp) runs it with no report kept.

// Shared steps (used by the entries; exposed for tests).
// The input errors in red with the failure look; an empty list lets the run go on.
ResultsList ValidateScheme(const CalcContext& ctx);
inline const std::vector<std::string> kHeadsFailure = {
    "Не удалось рассчитать напоры в узлах участков!", "Проверьте правильность ввода схемы."};

// "," + number for each matching section, in table order, without the first comma.
template <class Pred>
std::string SectionNumbers(const Table<ShemRecord>& shem, Pred matches) {
    std::string list;
    for (const auto& s : shem.rows)
        if (matches(s)) list += "," + std::to_string(s.N_uch);
    return list.empty() ? list : list.substr(1);
}

}  // namespace kvilon
