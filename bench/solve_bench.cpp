// The actual flows of generated networks, sized by their design calculation, at a fixed total
// flow 20 % above the design flows. All the air leaves at the branch ends and no loss is
// given in pascals: so every branch can be balanced, however long its way from the fan.

#include <benchmark/benchmark.h>

#include "generated_network.hpp"
#include "solve/actual_flows.hpp"

namespace {

using namespace kvilon;
using namespace kvilon::bench;

void BM_ActualFlows(benchmark::State& state) {
    Workspace ws = GeneratedNetwork(static_cast<int>(state.range(0)), 0);
    for (auto& s : ws.scheme.Shem.rows)
        if (!s.N_pred.empty()) s.Rash = 0;
    std::erase_if(ws.scheme.Mest.rows, [](const MestRecord& m) { return m.cod == 68; });
    double design = 0;
    for (const auto& s : ws.scheme.Shem.rows) design += s.Rash;
    ws.state.fanFlow = 1.2 * design;
    const SolveRequest request;
    int iterations = 0;
    for (auto _ : state) {
        const ActualFlows flows = SolveActualFlows(ws, request);
        if (flows.status != SolveStatus::Solved) state.SkipWithError("not solved");
        iterations = flows.iterations;
    }
    state.counters["steps"] = iterations;
}
BENCHMARK(BM_ActualFlows)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
