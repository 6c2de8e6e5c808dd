/*
 * Tests RunActualFlows on the office example with a fan curve added. It solves the flows with the
 * chosen end sections shut and returns a row per section, summary lines and the chart points.
 * CurveEndWarning is tested on its own against a three-point curve, and ShutEnds for which numbers
 * it keeps. Further cases cover the passport flow used when there is no curve, and progress
 * reporting with a cancel through a UI that records each ShowProgress call.
 */
#include "session/actual_flows_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "calculation/calc_fixture.hpp"
#include "fake_ui.hpp"
#include "support/text.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

using testing::Calc;

// The office example with a falling curve through 1.2 times its design loss.
Workspace OfficeWithCurve() {
    // The parameters are taken from Param before the copy, and the copy is taken before Run, so
    // the returned workspace has only what was read plus the curve. q and p are the design flow
    // and loss from the run.
    Calc c(0);
    EXPECT_TRUE(
        ReadTableSet(std::string(KVILON_EXAMPLES) + "/office-supply.sxm", c.ws.scheme.Tables()));
    ParametersFromParam(c.ws);
    Workspace ws = c.ws;
    EXPECT_EQ(c.Run(), CalcOutcome::Calculated);
    const double q = static_cast<double>(c.values.q_obsh);
    const double p = static_cast<double>(c.values.Poter);
    ws.extras.fanName = "ВР-80";
    // The middle point passes through the design flow at 1.2 times the design loss, and the curve
    // falls from 1.6p at 0.4q to 0.5p at 1.6q.
    ws.extras.fanCurve = {{0.4 * q, 1.6 * p, 2.0}, {q, 1.2 * p, 3.0}, {1.6 * q, 0.5 * p, 3.5}};
    return ws;
}

// True if any line starts with start; rfind from position 0 tests only the prefix.
bool Says(const std::vector<std::string>& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

TEST(ActualFlowsView, ARunShowsEverySectionTheOperatingPointAndTheDesignNeed) {
    const Workspace ws = OfficeWithCurve();
    FakeUserInterface ui;
    const auto& shem = ws.scheme.Shem.rows;
    // An end section is one with an empty N_pred; the test assumes the example has at least one.
    const auto end = std::find_if(shem.begin(), shem.end(),
                                  [](const ShemRecord& s) { return Trim(s.N_pred).empty(); });
    const ActualFlowsRun run = RunActualFlows(ws, {end->N_uch}, ui);
    ASSERT_EQ(run.flows.status, SolveStatus::Solved) << Join(run.summary, "\n");
    EXPECT_TRUE(run.withCurve);
    ASSERT_EQ(run.rows.size(), shem.size());
    for (std::size_t i = 0; i < shem.size(); ++i) {
        EXPECT_EQ(run.rows[i].N_uch, shem[i].N_uch);
        EXPECT_EQ(run.rows[i].end, Trim(shem[i].N_pred).empty());
    }
    // The shut end shows flow "0" and the state "закрыт", and is not coloured as a deviation.
    const ActualFlowsRow& shut = run.rows[static_cast<std::size_t>(end - shem.begin())];
    EXPECT_TRUE(shut.closed);
    EXPECT_EQ(shut.cells[2], "0");
    EXPECT_EQ(shut.cells[3], "закрыт");
    EXPECT_EQ(shut.deviation, CellColour::Normal);

    EXPECT_TRUE(Says(run.summary, "Характеристика вентилятора \"ВР-80\": 3 точек"));
    EXPECT_TRUE(Says(run.summary, "Проектная потребность: расход "));
    // The results window adds the fan's reserve: the line says so, lest the two look apart.
    const auto need = std::find_if(run.summary.begin(), run.summary.end(), [](const auto& l) {
        return l.rfind("Проектная потребность", 0) == 0;
    });
    EXPECT_NE(need->find(" Па (без запаса; в результатах расчета с запасом 10 %: "),
              std::string::npos)
        << *need;
    // The operating point lies near the middle of the curve, so no edge warning is written.
    EXPECT_FALSE(Says(run.summary, "Внимание: рабочая точка"));
    EXPECT_TRUE(Says(run.summary, "Рабочая точка вентилятора: расход "));
    EXPECT_TRUE(Says(run.summary, "Мощность на валу: "));
    ASSERT_TRUE(run.chart.operating && run.chart.design);
    EXPECT_EQ(run.chart.network.size(), static_cast<std::size_t>(kNetworkSamples));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST(ActualFlowsView, AnOperatingPointAtOrBeyondTheCurvesEndsIsSaid) {
    // From the cases on this 1000 to 3000 curve: 1100 gets no warning but 1099 does, 2950 is near
    // the end, and anything past 3000 or below 1000 is outside the curve.
    const FanCurve curve = *FanCurve::Make({{1000, 900, {}}, {2000, 800, {}}, {3000, 500, {}}});
    const struct {
        double flow;
        const char* warning;  // its beginning; empty for none
    } cases[] = {
        {2000, ""},
        {1100, ""},
        {1099, "Внимание: рабочая точка лежит у края характеристики"},
        {2950, "Внимание: рабочая точка лежит у края характеристики"},
        {3000.5,
         "Внимание: рабочая точка лежит за пределами характеристики вентилятора (1000 - 3000 "
         "м3/ч)."},
        {900, "Внимание: рабочая точка лежит за пределами"},
    };
    for (const auto& c : cases) {
        const auto warning = CurveEndWarning(curve, c.flow);
        // An empty expected text means no warning at all.
        EXPECT_EQ(warning.has_value(), *c.warning != 0) << c.flow;
        if (warning) {
            EXPECT_EQ(warning->rfind(c.warning, 0), 0u) << *warning;
        }
    }
}

// With every end shut the solve is refused, yet each section still gets a row marked closed with
// an empty flow cell, and no network curve is drawn.
TEST(ActualFlowsView, ARefusedSolveStillListsTheEndsToOpen) {
    const Workspace ws = OfficeWithCurve();
    std::set<std::int32_t> ends;
    for (const auto& s : ws.scheme.Shem.rows)
        if (Trim(s.N_pred).empty()) ends.insert(s.N_uch);
    FakeUserInterface ui;
    const ActualFlowsRun run = RunActualFlows(ws, ends, ui);
    EXPECT_EQ(run.flows.status, SolveStatus::Invalid);
    EXPECT_TRUE(Says(run.summary, "Все концевые участки закрыты."));
    ASSERT_EQ(run.rows.size(), ws.scheme.Shem.Size());
    for (const ActualFlowsRow& row : run.rows) {
        EXPECT_EQ(row.closed, ends.count(row.N_uch) > 0);
        EXPECT_EQ(row.cells[2], "");
    }
    EXPECT_TRUE(run.chart.network.empty());
    // Only the ends of the scheme as it is now are shut: not a number gone, not a junction.
    const auto junction = std::find_if(ws.scheme.Shem.rows.begin(), ws.scheme.Shem.rows.end(),
                                       [](const ShemRecord& s) { return !Trim(s.N_pred).empty(); });
    // ShutEnds keeps only numbers that are ends of this scheme: 9999 is in no row, and a junction
    // is not an end.
    EXPECT_EQ(ShutEnds(ws.scheme.Shem, {*ends.begin(), 9999, junction->N_uch}),
              (std::set<std::int32_t>{*ends.begin()}));
}

TEST(ActualFlowsView, WithoutACurveTheTotalFlowIsThePassportOne) {
    Workspace ws = OfficeWithCurve();
    ws.extras.fanCurve.clear();
    // With no curve, the total flow is ws.state.fanFlow.
    ws.state.fanFlow = 2000;
    FakeUserInterface ui;
    const ActualFlowsRun run = RunActualFlows(ws, {}, ui);
    ASSERT_EQ(run.flows.status, SolveStatus::Solved);
    EXPECT_FALSE(run.withCurve);
    EXPECT_NEAR(run.flows.fanFlow, 2000, 1e-6);
    EXPECT_TRUE(Says(run.summary, "Общий расход принят равным паспортной производительности"));
    EXPECT_TRUE(run.chart.fan.empty());
    EXPECT_TRUE(run.chart.operating);
}

// Answers "cancel" at the progress step numbered `cancelAt`.
struct CancellingUi : FakeUserInterface {
    int cancelAt = 0;
    std::vector<int> modes;
    bool ShowProgress(int mode, int position, int, const std::string&, bool) override {
        modes.push_back(mode);
        return !(mode == 0 && position == cancelAt);
    }
};

TEST(ActualFlowsView, LargeNetworksShowProgressAndACancelCutsTheChartShort) {
    const Workspace ws = OfficeWithCurve();
    CancellingUi ui;
    ui.cancelAt = 4;  // after the solve, the design point and two flows of the characteristic
    // The final 0 makes this small network show progress; the default argument in the later call
    // shows none.
    const ActualFlowsRun run = RunActualFlows(ws, {}, ui, 0);
    EXPECT_EQ(run.flows.status, SolveStatus::Solved);
    EXPECT_EQ(run.chart.network.size(), 2u);  // two flows
    // The window opens with mode 1 and closes with -1 even after a cancel, with six calls in all.
    EXPECT_EQ(ui.modes.front(), 1);
    EXPECT_EQ(ui.modes.back(), -1);
    EXPECT_EQ(ui.modes.size(), 6u);

    CancellingUi quiet;
    RunActualFlows(ws, {}, quiet);  // a small network needs no progress window
    EXPECT_TRUE(quiet.modes.empty());
}

}  // namespace
}  // namespace kvilon
