// The smaller-section search of one rectangular end section. The worst case: a start head
// so large that no size is kept and the search never stops early, so every width and height
// within the aspect ratio is evaluated.

#include <benchmark/benchmark.h>

#include "session/compensation.hpp"

namespace {

using namespace kvilon;

class SilentUi final : public UserInterface {
  public:
    int ShowMessageBox(const std::string&, const std::string&, const std::string&, int,
                       int) override {
        return 1;
    }
    void ShowResults(const ResultsList&) override {}
    void SwitchToTab(MainTab) override {}
    bool OpenDocument(const std::filesystem::path&) override { return true; }
};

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

}  // namespace
