// Recalculation from the calculation table of the desktop program: the calculation, the
// grids refilled and the results window built and shown (without waiting for the user).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>

#include "generated_network.hpp"
#include "ui/main_window.hpp"
#include "ui/results_window.hpp"

namespace {

using namespace kvilon;

struct ShowingUi final : NoWindows {
    void ShowResults(const ResultsList& results) override {
        ResultsWindow window(results);
        window.show();
        QApplication::processEvents();
    }
};

void BM_RecalculateFromTheTable(benchmark::State& state) {
    ShowingUi ui;
    MainWindow window(std::filesystem::temp_directory_path(), &ui);
    Workspace& ws = window.session().workspace();
    ws = bench::GeneratedNetwork(static_cast<int>(state.range(0)), 0);
    ws.state.currentSchemeFile = "generated.sxm";  // a scheme is open: the tabs show
    window.Refresh();
    window.show();
    window.ShowTab(MainTab::CalculationTable);
    auto* calculate = window.findChild<QPushButton*>("calculate");
    for (auto _ : state) {
        calculate->click();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RecalculateFromTheTable)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
