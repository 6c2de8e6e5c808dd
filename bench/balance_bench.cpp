// The network balanced by its duct sizes, on generated networks of growing size and of both
// shapes (long branches, a wide binary tree): the velocity design's calculation, the search
// with its trial calculations, and the calculations of the sizes it checks. Beside it one
// quiet calculation of the same network, what the balance is measured against.

#include <benchmark/benchmark.h>

#include "generated_network.hpp"
#include "sizing/balance.hpp"

namespace {

using namespace kvilon;

void BM_Balance(benchmark::State& state) {
    const Workspace ws = bench::NetworkOfShape(static_cast<int>(state.range(0)), 0,
                                               static_cast<int>(state.range(1)));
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
// Sections x shape (0 long branches, 1 with a fitting at every junction, 2 a wide binary
// tree) x an energy price (1).
BENCHMARK(BM_Balance)
    ->Args({200, 0, 0})
    ->Args({2000, 0, 0})
    ->Args({20000, 0, 0})
    ->Args({100000, 0, 0})
    ->Args({2000, 1, 0})
    ->Args({20000, 1, 0})
    ->Args({2000, 2, 0})
    ->Args({20000, 2, 0})
    ->Args({100000, 2, 0})
    ->Args({2000, 0, 1})
    ->Args({20000, 0, 1})
    ->Unit(benchmark::kMillisecond);

void BM_QuietCalculation(benchmark::State& state) {
    const Workspace ws = bench::NetworkOfShape(static_cast<int>(state.range(0)), 0,
                                               static_cast<int>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        BalanceState s{ws, {}};
        state.ResumeTiming();
        if (CalculateQuietly(s).status != CalcOutcome::Calculated)
            state.SkipWithError("not calculated");
        benchmark::DoNotOptimize(s.values.Poter);
    }
}
BENCHMARK(BM_QuietCalculation)
    ->Args({2000, 0})
    ->Args({20000, 0})
    ->Args({100000, 0})
    ->Args({20000, 1})
    ->Args({2000, 2})
    ->Args({20000, 2})
    ->Args({100000, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace
