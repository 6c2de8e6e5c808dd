// The full report of generated networks: the calculation with every report part, and the
// document written through the template.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "calculation/pipeline.hpp"
#include "generated_network.hpp"
#include "reports/calculation_reports.hpp"
#include "reports/documents.hpp"

namespace {

using namespace kvilon;
using namespace kvilon::bench;
namespace fs = std::filesystem;

// The blank RTF template the document is filled through, taken from the resources folder the build
// names.
const fs::path kTemplate = fs::path(KVILON_RESOURCES) / "blank.rtf";

// The process id keeps runs started at once from sharing a file; each benchmark writes this same
// file on every pass and removes it at the end.
fs::path Output() {
    return fs::temp_directory_path() / ("kvilon-bench-" + std::to_string(::getpid()) + ".rtf");
}

// The document alone, from the stream a calculation left open.
void BM_FullReportDocument(benchmark::State& state) {
    // Long branches of kind 0, with no fittings at the junctions.
    Workspace ws = GeneratedNetwork(static_cast<int>(state.range(0)), 0);
    CalcRig<CalculationReports> rig;
    CalcContext ctx = rig.Context(ws);
    // The records stay in the rig after the calculation; the document is written from them on
    // every pass, and they are counted after the loop.
    const ReportStream& report = rig.report;
    // The calculation runs once, before the loop, so only the writing is timed.
    if (RunCalculation(ctx).status != CalcOutcome::Calculated)
        state.SkipWithError("not calculated");
    const fs::path out = Output();
    for (auto _ : state)
        if (const auto written = WriteReportDocument(report.Records(), kTemplate, out); !written)
            state.SkipWithError(written.error().c_str());
    state.counters["records"] = static_cast<double>(report.Records().size());
    // The size is that of the document the last pass wrote.
    state.counters["MB"] = static_cast<double>(fs::file_size(out)) / 1e6;
    fs::remove(out);
}

// What the user waits for after "Печать расчета" with no calculation yet.
void BM_CalculationAndFullReport(benchmark::State& state) {
    // Built once; each pass copies it with the timing paused, so every pass starts from the same
    // network.
    const Workspace original = GeneratedNetwork(static_cast<int>(state.range(0)), 0);
    const fs::path out = Output();
    for (auto _ : state) {
        state.PauseTiming();
        Workspace ws = original;
        // Replaces the folder GeneratedNetwork sets, while timing is still paused.
        ws.state.programFolder = fs::path(KVILON_RESOURCES);
        state.ResumeTiming();
        // A new rig on every pass, so the report stream and values start empty and their setup is
        // timed with the calculation.
        CalcRig<CalculationReports> rig;
        CalcContext ctx = rig.Context(ws);
        if (RunCalculation(ctx).status != CalcOutcome::Calculated)
            state.SkipWithError("not calculated");
        QuietUi ui;
        // The report with its default arguments.
        if (!PrintFullReport(ws, rig.report, ui, out).Ok()) state.SkipWithError("no report");
    }
    fs::remove(out);
}

BENCHMARK(BM_FullReportDocument)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculationAndFullReport)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
