// The network balanced by its duct sizes, on generated networks of growing size: the
// velocity design's calculation, the search with its trial calculations, and the last
// calculation at the chosen sizes.

#include <benchmark/benchmark.h>

#include "generated_network.hpp"
#include "sizing/balance.hpp"

namespace {

using namespace kvilon;

void BM_Balance(benchmark::State& state) {
    const Workspace ws =
        bench::GeneratedNetwork(static_cast<int>(state.range(0)), 0, state.range(1) != 0);
    BalanceOptions options;
    if (state.range(2) != 0) options.energy = EnergyPrice{6, 4000, 15, 0.6};
    std::size_t beyond = 0;
    for (auto _ : state) {
        const BalancePlan plan = PlanBalance(ws, options);
        if (plan.status == BalancePlan::Status::Invalid) state.SkipWithError("not balanced");
        beyond = plan.beyondTolerance.size();
        benchmark::DoNotOptimize(plan.sizes.data());
    }
    state.counters["ends_beyond"] = static_cast<double>(beyond);
}
// Sections x a tee or node fitting at every junction (1) or none (0) x an energy price (1).
BENCHMARK(BM_Balance)
    ->Args({200, 0, 0})
    ->Args({2000, 0, 0})
    ->Args({200, 1, 0})
    ->Args({2000, 1, 0})
    ->Args({2000, 0, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
