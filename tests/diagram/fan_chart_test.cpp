/*
 * Checks the fan chart: the network characteristic, the design point, axis ranges and the handling
 * of missing data. The Example fixture loads and calculates the office supply example, keeps its
 * design totals, and fits a falling fan curve around them. Solve then finds the actual operating
 * point on that curve, optionally with some ends shut. Tests derive chart inputs from those
 * results and compare them against the solved and design values.
 */
#include "diagram/fan_chart.hpp"

#include <gtest/gtest.h>

#include "calculation/calc_fixture.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

using testing::Calc;

// The office example calculated, and a falling curve through 1.2 times its design loss.
struct Example {
    Calc c{0};
    CalcValues design;
    std::optional<FanCurve> curve;

    // The constructor's order matters: the tables must be read and parameters taken before Run,
    // and the curve is built from the design values Run produces.
    Example() {
        EXPECT_TRUE(ReadTableSet(std::string(KVILON_EXAMPLES) + "/office-supply.sxm",
                                 c.ws.scheme.Tables()));
        ParametersFromParam(c.ws);
        EXPECT_EQ(c.Run(), CalcOutcome::Calculated);
        design = c.values;
        const double q = static_cast<double>(design.q_obsh);
        const double p = static_cast<double>(design.Poter);
        // The curve points sit at 0.4, 1 and 1.6 times the design flow, with pressures of 1.6, 1.2
        // and 0.5 times the design loss. The value() call throws if Make rejects the points.
        curve =
            FanCurve::Make({{0.4 * q, 1.6 * p, 2.0}, {q, 1.2 * p, 3.0}, {1.6 * q, 0.5 * p, 3.5}})
                .value();
    }
    ActualFlows Solve(std::set<std::int32_t> closed = {}) const {
        SolveRequest request;
        request.curve = curve;
        request.closed = std::move(closed);
        return SolveActualFlows(c.ws, request);
    }
};

// A row whose N_pred is empty or only spaces counts as an end. The function returns the first such
// N_uch, or 0 when there is none.
std::int32_t FirstEnd(const Workspace& ws) {
    for (const auto& s : ws.scheme.Shem.rows)
        if (s.N_pred.find_first_not_of(' ') == std::string::npos) return s.N_uch;
    return 0;
}

TEST(FanChart, TheNetworksCharacteristicRisesThroughTheOperatingPoint) {
    const Example e;
    const ActualFlows solved = e.Solve();
    ASSERT_EQ(solved.status, SolveStatus::Solved);
    // Sampled at the solved fan flow, the characteristic must return that same flow and be within
    // 0.1 of the solved fan pressure.
    const auto at = NetworkCharacteristic(e.c.ws, {}, {solved.fanFlow});
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0].flow, solved.fanFlow);
    EXPECT_NEAR(at[0].pressure, solved.fanPressure, 0.1);

    // With no design point, the flows must be kNetworkSamples values ending at 1.1 times the
    // curve's largest flow.
    const auto flows = CharacteristicFlows(e.curve, &solved, std::nullopt);
    ASSERT_EQ(flows.size(), static_cast<std::size_t>(kNetworkSamples));
    EXPECT_NEAR(flows.back(), 1.1 * e.curve->MaxFlow(), 1e-9);
    const auto open = NetworkCharacteristic(e.c.ws, {}, flows);
    ASSERT_EQ(open.size(), flows.size());
    EXPECT_GT(open[0].pressure, 0);
    // Pressure must be positive at the first sample and strictly rising after it.
    for (std::size_t i = 1; i < open.size(); ++i) EXPECT_GT(open[i].pressure, open[i - 1].pressure);

    // A shut end leaves the others to carry the same air: the network needs more at every flow.
    const auto shut = NetworkCharacteristic(e.c.ws, {FirstEnd(e.c.ws)}, flows);
    ASSERT_EQ(shut.size(), open.size());
    for (std::size_t i = 0; i < open.size(); ++i) EXPECT_GT(shut[i].pressure, open[i].pressure);
}

// The design point must reproduce the calculation's total flow and main-line loss. An empty table,
// or one with all losses zeroed, must give no point.
TEST(FanChart, TheDesignPointIsTheTotalFlowAgainstTheMainLinesLoss) {
    const Example e;
    const auto point = DesignPoint(e.c.ws.scheme.Shem);
    ASSERT_TRUE(point);
    EXPECT_NEAR(point->flow, static_cast<double>(e.design.q_obsh), 1e-6);
    EXPECT_NEAR(point->pressure, static_cast<double>(e.design.Poter), 0.001);
    EXPECT_FALSE(DesignPoint({}));
    // A table without losses (not calculated) has no design point.
    Table<ShemRecord> bare = e.c.ws.scheme.Shem;
    for (auto& s : bare.rows) s.ptr = s.pmsi = s.poter = 0;
    EXPECT_FALSE(DesignPoint(bare));
}

TEST(FanChart, AxesFromZeroCoverWhatIsDrawn) {
    const Example e;
    const ActualFlows solved = e.Solve();
    const auto design = DesignPoint(e.c.ws.scheme.Shem);
    const FanChart chart = MakeFanChart(
        e.curve, &solved,
        NetworkCharacteristic(e.c.ws, {}, CharacteristicFlows(e.curve, &solved, design)), design);
    // The fan curve is drawn as kCurveSamples plus one points, spanning from its smallest to its
    // largest flow. Its three defining points are kept separately in fanPoints.
    ASSERT_EQ(chart.fan.size(), static_cast<std::size_t>(kCurveSamples + 1));
    EXPECT_EQ(chart.fan.front().flow, e.curve->MinFlow());
    EXPECT_EQ(chart.fan.back().flow, e.curve->MaxFlow());
    EXPECT_EQ(chart.fanPoints.size(), 3u);
    ASSERT_TRUE(chart.operating);
    EXPECT_TRUE(chart.operatingOnCurve);
    EXPECT_EQ(chart.operating->flow, solved.fanFlow);
    for (const ChartAxis* axis : {&chart.flow, &chart.pressure}) {
        EXPECT_EQ(axis->low, 0);
        EXPECT_TRUE(std::is_sorted(axis->ticks.begin(), axis->ticks.end()));
        EXPECT_GE(axis->ticks.size(), 3u);
    }
    EXPECT_GE(chart.flow.high, chart.network.back().flow);
    for (const ChartPoint& p : chart.fan) EXPECT_LE(p.pressure, chart.pressure.high);
    EXPECT_GE(chart.pressure.high, design->pressure);
}

TEST(FanChart, WhatIsNotKnownIsNotDrawn) {
    // With nothing known, the chart is empty. A failed solve still carries a fan flow of 100, but
    // it must not be drawn as an operating point.
    EXPECT_TRUE(MakeFanChart(std::nullopt, nullptr, {}, std::nullopt).Empty());
    ActualFlows failed;
    failed.status = SolveStatus::NoOperatingPoint;
    failed.fanFlow = 100;
    const FanChart chart = MakeFanChart(std::nullopt, &failed, {{0, 0}, {100, 50}}, std::nullopt);
    EXPECT_FALSE(chart.operating);
    EXPECT_TRUE(chart.fan.empty());
    // Even without a fan curve, the pressure axis must still cover the network line's 50.
    EXPECT_GE(chart.pressure.high, 50);
    EXPECT_TRUE(CharacteristicFlows(std::nullopt, nullptr, std::nullopt).empty());

    // The network's line climbing far beyond the fan is cut rather than flattening the fan.
    const auto curve = FanCurve::Make({{100, 500, {}}, {200, 400, {}}, {300, 200, {}}}).value();
    // The network rises to 20000 while the fan peaks at 500. The pressure axis must end between
    // 750 and 1000, that is, 1.5 to 2 times the fan's peak.
    const FanChart steep = MakeFanChart(curve, nullptr, {{0, 0}, {330, 20000}}, std::nullopt);
    EXPECT_GE(steep.pressure.high, 750);
    EXPECT_LE(steep.pressure.high, 1000);
}

}  // namespace
}  // namespace kvilon
