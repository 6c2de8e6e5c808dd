// The smaller-section search of one rectangular end section. The worst case: a start head
// so large that no size is kept and the search never stops early, so every width and height
// within the aspect ratio is evaluated.

#include <benchmark/benchmark.h>

#include "calculation/pipeline.hpp"
#include "generated_network.hpp"
#include "session/compensation.hpp"

namespace {

using namespace kvilon;

using SilentUi = bench::QuietUi;

CompensationInput RectSection(double napor1) {
    CompensationInput in;
    ShemRecord& s = in.section;
    s.N_uch = 1;
    s.Konfig = kRect;
    s.qi = 3000;
    s.Ke = 0.1;
    s.k1 = s.k2 = s.kp = s.ntr = 1;
    s.L_uch = 10;
    s.pmsi = 20;
    s.napor1 = napor1;
    in.ro = 1.2L;
    return in;
}

void BM_RectangularSearch(benchmark::State& state) {
    const CompensationInput in = RectSection(static_cast<double>(state.range(0)));
    SilentUi ui;
    for (auto _ : state) {
        const SectionSearch found = SearchRect(in, ui);
        benchmark::DoNotOptimize(found.candidates.size());
    }
}
// Start head: every size evaluated (1e9 Pa), and a usual one (300 Pa).
BENCHMARK(BM_RectangularSearch)->Arg(1000000000)->Arg(300)->Unit(benchmark::kMillisecond);

// A trunk of `trunk` sections, each fed by its own end section besides the next trunk
// section: half the network is end sections with excess head.
Workspace Comb(int trunk) {
    Workspace ws;
    ws.state.calcKind = 0;
    ws.state.airTemp = 20;
    ws.state.airDensity = 1.2;
    for (int i = 1; i <= 2 * trunk; ++i) {
        ShemRecord s;
        s.N_uch = i;
        const bool end = i > trunk;
        if (!end)
            s.N_pred = std::to_string(trunk + i) + (i < trunk ? "," + std::to_string(i + 1) : "");
        s.Rash = end ? 150 : 0;
        s.L_uch = 2 + i % 7;
        s.V_uch = 6;
        s.Mater = "сталь";
        s.Ke = 0.1;
        s.Konfig = i % 2 ? kRound : kRect;
        ws.scheme.Shem.rows.push_back(s);
    }
    return ws;
}

// "--all --way diaphragm": every end section, then one recalculation.
void BM_CompensateAllEnds(benchmark::State& state) {
    Workspace calculated = Comb(static_cast<int>(state.range(0)) / 2);
    bench::CalcRig<CalcReports> first;
    CalcContext firstRun = first.Context(calculated);
    if (RunCalculation(firstRun).status != CalcOutcome::Calculated)
        state.SkipWithError("not calculated");
    SilentUi ui;
    std::size_t ends = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Workspace ws = calculated;
        state.ResumeTiming();
        ends = CompensateAllEnds(ws, CompensationWay::Diaphragm, ui).size();
        bench::CalcRig<CalcReports> rig;
        CalcContext ctx = rig.Context(ws);
        if (RunCalculation(ctx).status != CalcOutcome::Calculated)
            state.SkipWithError("not recalculated");
    }
    state.counters["ends"] = static_cast<double>(ends);
}
BENCHMARK(BM_CompensateAllEnds)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The compensation window's noise column: every device way of one end section recalculated
// with its room's level, as the window computes it when the section is chosen.
void BM_NoiseOfWays(benchmark::State& state) {
    const int trunk = static_cast<int>(state.range(0)) / 2;
    Workspace ws = Comb(trunk);
    bench::CalcRig<CalcReports> first;
    CalcContext firstRun = first.Context(ws);
    if (RunCalculation(firstRun).status != CalcOutcome::Calculated)
        state.SkipWithError("not calculated");
    NoiseInputs inputs;
    inputs.rooms = {{.N_uch = trunk + 1, .absorptionArea = 30}};
    SilentUi ui;
    std::size_t ways = 0;
    for (auto _ : state) ways = NoiseOfWays(ws, static_cast<std::size_t>(trunk), inputs, ui).size();
    state.counters["ways"] = static_cast<double>(ways);
}
BENCHMARK(BM_NoiseOfWays)->Arg(50)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
