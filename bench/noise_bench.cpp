// The noise of a scheme calculated on the spot, on generated networks of both shapes (long
// branches, a wide binary tree with an inlet on every section), with a room on every end
// section: the calculation, then the walk from the fan to every room.

#include <benchmark/benchmark.h>

#include "acoustics/scheme_noise.hpp"
#include "calculation/network.hpp"
#include "generated_network.hpp"

namespace {

using namespace kvilon;

NoiseInputs RoomsOnEveryEnd(const Workspace& ws) {
    NoiseInputs inputs;
    for (const ShemRecord& s : ws.scheme.Shem.rows)
        if (CarriesImbalance(s)) {
            RoomInput room;
            room.N_uch = s.N_uch;
            room.absorptionArea = 20;
            inputs.rooms.push_back(room);
        }
    return inputs;
}

void BM_Noise(benchmark::State& state) {
    const Workspace original = bench::NetworkOfShape(static_cast<int>(state.range(0)), 0,
                                                     static_cast<int>(state.range(1)));
    const NoiseInputs inputs = RoomsOnEveryEnd(original);
    std::size_t rooms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Workspace ws = original;
        state.ResumeTiming();
        const CalculatedNoise done = CalculateNoise(ws, inputs);
        if (!done.noise) state.SkipWithError("not calculated");
        rooms = done.noise ? done.noise->rooms.size() : 0;
    }
    state.counters["rooms"] = static_cast<double>(rooms);
}
// Sections x shape (0 long branches, 2 a wide binary tree); BM_QuietCalculation in the
// balance benchmark is the calculation alone.
BENCHMARK(BM_Noise)
    ->Args({2000, 0})
    ->Args({20000, 0})
    ->Args({100000, 0})
    ->Args({2000, 2})
    ->Args({20000, 2})
    ->Args({100000, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace
