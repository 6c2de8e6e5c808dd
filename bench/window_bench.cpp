// Recalculation from the calculation table of the desktop program: the calculation, the
// grids refilled and the results window built and shown (without waiting for the user);
// live results after an edit.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <filesystem>

#include "generated_network.hpp"
#include "resistances/element_write.hpp"
#include "session_access.hpp"
#include "ui/main_window.hpp"
#include "ui/results_window.hpp"
#include "ui/sections_tab.hpp"
#include "workspace/sections.hpp"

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
    Workspace& ws = MutableWorkspace(window.session());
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

// Live results: one section's length changed as its dialog changes it, then everything the
// window does until the screen is painted again (the calculation, the grids, the diagram),
// with the calculation table (0) or the diagram (1) in sight.
void BM_LiveUpdateAfterAnEdit(benchmark::State& state) {
    char folder[] = "/tmp/kvilon-bench-XXXXXX";
    if (!mkdtemp(folder)) return state.SkipWithError("no temporary folder");
    {
        ShowingUi ui;
        MainWindow window(folder, &ui);
        Workspace& ws = MutableWorkspace(window.session());
        ws = bench::GeneratedNetwork(static_cast<int>(state.range(0)), 0);
        ws.state.currentSchemeFile = "generated.sxm";
        window.resize(1024, 700);
        window.show();
        window.Refresh();
        window.ShowTab(state.range(1) ? MainTab::NetworkDiagram : MainTab::CalculationTable);
        window.findChild<QAction*>("actLiveResults")->trigger();
        QApplication::processEvents();
        auto* sections = static_cast<SectionsTab*>(window.TabPage(MainTab::Sections));
        const MaterialChoice materials = MaterialChoiceFrom(ws.Sher);
        const std::size_t row = ws.scheme.Shem.Size() / 2;
        SectionInput input =
            SectionInputFrom(ws.scheme.Shem.rows[row], materials, {}, ws.state.calcKind);
        for (auto _ : state) {
            input.length += 1;
            ChangeSection(ws, row, input, materials, MestSectionFields);
            emit sections->Changed();
            QApplication::processEvents();
        }
        if (window.session().Calc().LiveState().shown) state.SkipWithError("the live run failed");
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LiveUpdateAfterAnEdit)
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
