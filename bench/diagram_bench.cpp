// The diagram's layout of generated trees: numbered from the branch ends towards the fan as
// designers do, each section joining one of the next few, with results as a calculation
// leaves them (so the main line is found too).

#include <benchmark/benchmark.h>

#include <random>

#include "diagram/network_diagram.hpp"
#include "diagram/tree_layout.hpp"

namespace kvilon::bench {
namespace {

Scheme GeneratedTree(int sections) {
    std::mt19937 rng(2000);
    std::vector<std::string> lists(static_cast<std::size_t>(sections) + 1);
    for (int i = 1; i < sections; ++i) {
        const int next = i + 1 + static_cast<int>(rng() % std::min(5, sections - i));
        auto& list = lists[static_cast<std::size_t>(next)];
        list += (list.empty() ? "" : ",") + std::to_string(i);
    }
    Scheme scheme;
    for (int i = 1; i <= sections; ++i) {
        ShemRecord s;
        s.N_uch = i;
        s.N_pred = lists[static_cast<std::size_t>(i)];
        s.Rash = s.N_pred.empty() ? 150 : 0;
        s.Konfig = i % 2 ? kRound : kRect;
        s.D = 250;
        s.A = 300;
        s.B = 200;
        s.qi = 150.0 * i;
        s.vi = 4 + i % 10;
        s.poter = 1 + i % 7;
        scheme.Shem.rows.push_back(s);
        MestRecord m;
        m.N_uch = i;
        m.cod = 7 + i % 3;
        scheme.Mest.rows.push_back(m);
    }
    return scheme;
}

void BM_DiagramLayout(benchmark::State& state) {
    const Scheme scheme = GeneratedTree(static_cast<int>(state.range(0)));
    DiagramOptions options;
    options.withResults = state.range(1) != 0;
    for (auto _ : state) benchmark::DoNotOptimize(BuildDiagram(scheme, 0, options));
}
BENCHMARK(BM_DiagramLayout)
    ->ArgsProduct({{200, 2000}, {0, 1}})
    ->ArgNames({"sections", "results"})
    ->Unit(benchmark::kMillisecond);

// The tidy placement alone, on a tree of random shape.
void BM_PlaceTree(benchmark::State& state) {
    std::mt19937 rng(7);
    TreeShape tree;
    const auto n = static_cast<std::size_t>(state.range(0));
    tree.children.resize(n);
    for (std::size_t v = 1; v < n; ++v) tree.children[rng() % v].push_back(v);
    tree.roots = {0};
    for (auto _ : state) benchmark::DoNotOptimize(PlaceTree(tree));
}
BENCHMARK(BM_PlaceTree)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kvilon::bench
