// The full report of generated networks as PDF: the records laid out in the template's look
// and painted, from the stream a calculation left open.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "calculation/pipeline.hpp"
#include "generated_network.hpp"
#include "paint/pdf_typesetter.hpp"
#include "reports/calculation_reports.hpp"
#include "reports/pdf_report.hpp"

namespace {

using namespace kvilon;
using namespace kvilon::bench;
namespace fs = std::filesystem;

void BM_FullReportPdf(benchmark::State& state) {
    Workspace ws = GeneratedNetwork(static_cast<int>(state.range(0)), 0);
    CalcRig<CalculationReports> rig;
    CalcContext ctx = rig.Context(ws);
    if (RunCalculation(ctx).status != CalcOutcome::Calculated)
        state.SkipWithError("not calculated");
    const fs::path blank = fs::path(KVILON_RESOURCES) / "blank.rtf";
    const fs::path out =
        fs::temp_directory_path() / ("kvilon-bench-" + std::to_string(::getpid()) + ".pdf");
    const PdfTypesetter typesetter;
    std::string error;
    for (auto _ : state)
        if (!WritePdfReport(rig.report.Records(), blank, out, &typesetter, &error))
            state.SkipWithError(error.c_str());
    ReportLook look;
    ReportPages pages;
    std::ifstream in(blank, std::ios::binary);
    if (ReadReportLook(std::string(std::istreambuf_iterator<char>(in), {}), look) &&
        LayOutReport(rig.report.Records(), look, {}, typesetter, pages))
        state.counters["pages"] = static_cast<double>(pages.pages.size());
    state.counters["records"] = static_cast<double>(rig.report.Records().size());
    state.counters["MB"] = static_cast<double>(fs::file_size(out)) / 1e6;
    fs::remove(out);
}

BENCHMARK(BM_FullReportPdf)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
