// The whole calculation, trace lines included, on generated networks of growing size.

#include <benchmark/benchmark.h>

#include "calculation/pipeline.hpp"
#include "generated_network.hpp"

namespace {

using namespace kvilon;
using namespace kvilon::bench;

// The generated network of the arguments calculated over and over, each run on a fresh copy.
void Calculations(benchmark::State& state, const LeakageInput& leakage) {
    Workspace original = GeneratedNetwork(static_cast<int>(state.range(0)),
                                          static_cast<int>(state.range(1)), state.range(2) != 0);
    original.extras.leakage = leakage;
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

void BM_Calculation(benchmark::State& state) {
    Calculations(state, {});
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

// The same with the ducts leaking and the flows carrying the leakage: the trial
// run and the forecast come on top of the run itself, against BM_Calculation of the same
// arguments.
void BM_CalculationLeakageInFlows(benchmark::State& state) {
    // The generated trunk carries heads of tens of kPa, where class B would leak more than
    // the network carries: c is scaled down to leakage of a real network's order.
    Calculations(state, {.scheme = {"", 0.00003}, .sections = {}, .inFlows = true});
}
BENCHMARK(BM_CalculationLeakageInFlows)
    ->Args({2000, 0, 0})
    ->Args({20000, 0, 0})
    ->Args({20000, 4, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
