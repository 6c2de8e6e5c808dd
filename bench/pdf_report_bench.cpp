// The full report of generated networks as PDF and, for comparison, as RTF: the records a
// calculation left open, with the diagram and the profile the window adds, written as
// "Печать расчета" writes them. Goals: 2,000 sections under 4 s and at most five times the
// CPU time of the RTF document; 20,000 under 40 s and 300 MB at the peak.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QGuiApplication>
#include <filesystem>

#include "calculation/pipeline.hpp"
#include "generated_network.hpp"
#include "paint/pdf_typesetter.hpp"
#include "paint/report_pictures.hpp"
#include "reports/calculation_reports.hpp"
#include "reports/pdf_report.hpp"

namespace {

using namespace kvilon;
using namespace kvilon::bench;
namespace fs = std::filesystem;

double PeakMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

// The report of `sections` into a file named *.`extension`, pictures and all.
void FullReport(benchmark::State& state, const char* extension) {
    Workspace ws = GeneratedNetwork(static_cast<int>(state.range(0)), 0);
    ws.state.programFolder = fs::path(KVILON_RESOURCES);
    ws.state.currentSchemeFile = "generated.sxm";
    CalcRig<CalculationReports> rig;
    CalcContext ctx = rig.Context(ws);
    if (RunCalculation(ctx).status != CalcOutcome::Calculated)
        state.SkipWithError("not calculated");
    const fs::path out = fs::temp_directory_path() / ("kvilon-bench-" + std::to_string(::getpid()) +
                                                      "." + extension);
    const PdfTypesetter typesetter;
    QuietUi ui;
    for (auto _ : state) {
        const ReportDocument doc = PrintFullReport(ws, rig.report, ui, out, &PaintReportPictures,
                                                   AfterWriting::Keep, &typesetter);
        if (!doc.Ok()) state.SkipWithError(doc.error.c_str());
    }
    state.counters["records"] = static_cast<double>(rig.report.Records().size());
    state.counters["file MB"] = static_cast<double>(fs::file_size(out)) / 1e6;
    state.counters["peak MB"] = PeakMegabytes();
    fs::remove(out);
}

void BM_FullReportRtf(benchmark::State& state) {
    FullReport(state, "rtf");
}
void BM_FullReportPdf(benchmark::State& state) {
    FullReport(state, "pdf");
}

BENCHMARK(BM_FullReportRtf)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullReportPdf)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
// Alone, for its time and its peak: --benchmark_filter=Pdf/20000
BENCHMARK(BM_FullReportPdf)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
