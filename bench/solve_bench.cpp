// The actual flows of generated networks, sized by their design calculation. Long branches
// joined to a trunk, at a fixed total flow 20 % above the design flows, all the air leaving at
// the branch ends; and a wide binary tree with given losses on every section, on a curve
// through 1.1 times its design point. Beside each, one calculation of the same network.

#include <benchmark/benchmark.h>

#include "generated_network.hpp"
#include "solve/actual_flows.hpp"

namespace {

using namespace kvilon;
using namespace kvilon::bench;

Workspace LongBranches(int sections) {
    Workspace ws = GeneratedNetwork(sections, 0);
    for (auto& s : ws.scheme.Shem.rows)
        if (!s.N_pred.empty()) s.Rash = 0;
    std::erase_if(ws.scheme.Mest.rows, [](const MestRecord& m) { return m.cod == 68; });
    double design = 0;
    for (const auto& s : ws.scheme.Shem.rows) design += s.Rash;
    ws.state.fanFlow = 1.2 * design;
    return ws;
}

// The tree and a curve through 1.1 times its design flow and loss.
std::pair<Workspace, SolveRequest> WideTree(int sections) {
    std::pair<Workspace, SolveRequest> made{BinaryTreeNetwork(sections, 0), {}};
    Workspace copy = made.first;
    CalcRig<CalcReports> rig;
    rig.report.DiscardRecords(true);
    auto ctx = rig.Context(copy);
    RunCalculation(ctx);
    const double q = static_cast<double>(rig.values.q_obsh);
    const double p = static_cast<double>(rig.values.Poter);
    made.second.curve =
        FanCurve::Make(
            {{0.5 * q, 1.4 * 1.1 * p, {}}, {1.1 * q, 1.1 * p, {}}, {1.6 * q, 0.5 * p, {}}})
            .value();
    return made;
}

void Solve(benchmark::State& state, const Workspace& ws, const SolveRequest& request) {
    int iterations = 0;
    for (auto _ : state) {
        const ActualFlows flows = SolveActualFlows(ws, request);
        if (flows.status != SolveStatus::Solved) state.SkipWithError("not solved");
        iterations = flows.iterations;
    }
    state.counters["steps"] = iterations;
}

void BM_ActualFlows(benchmark::State& state) {
    Solve(state, LongBranches(static_cast<int>(state.range(0))), {});
}
BENCHMARK(BM_ActualFlows)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ActualFlowsWideTree(benchmark::State& state) {
    const auto [ws, request] = WideTree(static_cast<int>(state.range(0)));
    Solve(state, ws, request);
}
// At 100,000 sections the tree's root would carry more than the largest standard duct takes
// below 300 m/s.
BENCHMARK(BM_ActualFlowsWideTree)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// One calculation of each shape, the yardstick of the solve's cost.
void BM_OneCalculation(benchmark::State& state) {
    const Workspace ws = state.range(1) ? BinaryTreeNetwork(static_cast<int>(state.range(0)), 0)
                                        : LongBranches(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Workspace copy = ws;
        CalcRig<CalcReports> rig;
        rig.report.DiscardRecords(true);
        auto ctx = rig.Context(copy);
        benchmark::DoNotOptimize(RunCalculation(ctx));
    }
}
BENCHMARK(BM_OneCalculation)->Args({20000, 0})->Args({100000, 0})->Args({20000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
