// The whole calculation, trace lines included, on generated networks of growing size.

#include <benchmark/benchmark.h>

#include "calculation/pipeline.hpp"
#include "generated_network.hpp"

namespace {

using namespace kvilon;
using namespace kvilon::bench;

void BM_Calculation(benchmark::State& state) {
    const Workspace original = GeneratedNetwork(
        static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        Workspace ws = original;
        state.ResumeTiming();
        CalcRig<CalcReports> rig;
        CalcContext ctx = rig.Context(ws);
        if (RunCalculation(ctx).status != CalcOutcome::Calculated)
            state.SkipWithError("not calculated");
        benchmark::DoNotOptimize(rig.report.Records().size());
    }
}
// Sections x calculation kind (0 design of ventilation, 4 check of ventilation) x a tee or
// node fitting at every junction (1) or none (0).
BENCHMARK(BM_Calculation)
    ->Args({200, 0, 0})
    ->Args({2000, 0, 0})
    ->Args({20000, 0, 0})
    ->Args({2000, 4, 0})
    ->Args({20000, 4, 0})
    ->Args({2000, 0, 1})
    ->Args({20000, 0, 1})
    ->Args({2000, 4, 1})
    ->Args({20000, 4, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
