/*
 * Builds the data for the chart of the fan against the network. NetworkCharacteristic solves a
 * copy of the workspace at each requested total flow. DesignPoint takes the main line's loss from
 * a calculated table. CharacteristicFlows spreads the sample flows, and MakeFanChart gathers the
 * curve samples, the operating and design points and both axes. The expected order is
 * CharacteristicFlows, then NetworkCharacteristic on those flows, then MakeFanChart with the
 * points it returns. TopFlow is shared by the sampling and the flow axis, so both start from the
 * same largest flow.
 */
#include "diagram/fan_chart.hpp"

#include <algorithm>
#include <cmath>

#include "calculation/network.hpp"
#include "diagram/pressure_profile.hpp"

namespace kvilon {

std::vector<ChartPoint> NetworkCharacteristic(const Workspace& ws,
                                              const std::set<std::int32_t>& closed,
                                              const std::vector<double>& flows,
                                              const std::function<bool()>& step) {
    std::vector<ChartPoint> points;
    // The workspace is copied once so each solve can set its own fan flow without touching the
    // caller's. The one request, carrying the closed set, is reused for every flow.
    Workspace at = ws;
    SolveRequest request;
    request.closed = closed;
    for (double flow : flows) {
        // The negated test also drops NaN along with zero and negative flows.
        if (!(flow > 0)) continue;
        at.state.fanFlow = flow;
        const ActualFlows solved = SolveActualFlows(at, request);
        // A failed solve is skipped rather than ending the loop, so the result can hold fewer
        // points than there are flows.
        if (solved.status == SolveStatus::Solved) points.push_back({flow, solved.fanPressure});
        // The callback runs after every flow, solved or not. An empty function never stops the
        // loop.
        if (step && !step()) break;
    }
    return points;
}

std::optional<ChartPoint> DesignPoint(const Table<ShemRecord>& calculated) {
    // The heads from 0 at the fan: the deepest one is the main line's loss.
    Table<ShemRecord> shem = calculated;
    // The table is copied because PropagateHeads writes heads into its rows. An empty table or a
    // failed propagation gives no point.
    if (shem.Empty() || !PropagateHeads(shem, 0)) return std::nullopt;
    const auto end = MainLineEnd(shem);
    if (!end) return std::nullopt;
    // fabs keeps the loss positive whatever sign the deepest head carries.
    const double loss = std::fabs(shem.rows[*end].napor);
    const auto line = LineFromRoot(shem, *end);
    // The flow is that of the first section on the root-to-end line. An empty line leaves it 0,
    // which the next check turns into no point.
    const double flow = line.empty() ? 0 : std::fabs(shem.rows[line.front()].qi);
    if (!(loss > 0) || !(flow > 0)) return std::nullopt;
    return ChartPoint{flow, loss};
}

namespace {

// The largest flow the chart shows, before the margin.
double TopFlow(const std::optional<FanCurve>& curve, const ActualFlows* solved,
               const std::optional<ChartPoint>& design) {
    // Starts at 0 and keeps the largest of the curve's top flow, a positive solved fan flow and
    // the design flow. It stays 0 when none of them is known.
    double top = 0;
    if (curve) top = curve->MaxFlow();
    if (solved && solved->fanFlow > 0) top = std::max(top, solved->fanFlow);
    if (design) top = std::max(top, design->flow);
    return top;
}

ChartAxis Axis(double high, std::string caption) {
    ChartAxis axis;
    // A non-positive top falls back to 1 so AxisTicks gets a real range. Low and high are then
    // read from the first and last tick, so the axis ends on round values rather than on the given
    // top.
    axis.ticks = AxisTicks(0, high > 0 ? high : 1, 6);
    axis.low = axis.ticks.front();
    axis.high = axis.ticks.back();
    axis.caption = std::move(caption);
    return axis;
}

}  // namespace

std::vector<double> CharacteristicFlows(const std::optional<FanCurve>& curve,
                                        const ActualFlows* solved,
                                        const std::optional<ChartPoint>& design) {
    // The top is 10 % past everything shown. For a top of 1000 it becomes 1100, giving 8 flows of
    // 137.5, 275, …, 1100. Zero itself is never sampled because i starts at 1.
    const double top = TopFlow(curve, solved, design) * 1.1;
    std::vector<double> flows;
    if (!(top > 0)) return flows;
    for (int i = 1; i <= kNetworkSamples; ++i) flows.push_back(top * i / kNetworkSamples);
    return flows;
}

FanChart MakeFanChart(const std::optional<FanCurve>& curve, const ActualFlows* solved,
                      std::vector<ChartPoint> network, const std::optional<ChartPoint>& design) {
    FanChart chart;
    if (curve) {
        for (int i = 0; i <= kCurveSamples; ++i) {
            // With 48 samples this gives 49 points, from MinFlow to MaxFlow inclusive.
            const double q =
                curve->MinFlow() + (curve->MaxFlow() - curve->MinFlow()) * i / kCurveSamples;
            chart.fan.push_back({q, curve->Pressure(q)});
        }
        for (const FanPoint& p : curve->Points()) chart.fanPoints.push_back({p.flow, p.pressure});
    }
    // The operating point where the network's flows were found; without a curve the network
    // still has a point at the fixed total flow.
    if (solved && solved->status == SolveStatus::Solved) {
        chart.operating = ChartPoint{solved->fanFlow, solved->fanPressure};
        chart.operatingOnCurve = solved->onCurve;
    }
    // The points are sorted by flow so the line runs left to right whatever order they arrived in.
    std::sort(network.begin(), network.end(),
              [](const ChartPoint& a, const ChartPoint& b) { return a.flow < b.flow; });
    chart.network = std::move(network);
    chart.design = design;

    double topFlow = TopFlow(curve, solved, design), topPressure = 0;
    for (const auto* line : {&chart.fan, &chart.fanPoints})
        for (const ChartPoint& p : *line) topPressure = std::max(topPressure, p.pressure);
    for (const auto& p : {chart.operating, chart.design})
        if (p) topPressure = std::max(topPressure, p->pressure);
    // The network's line may climb far beyond the fan: it is cut at the top rather than
    // flattening everything else.
    double networkTop = 0;
    for (const ChartPoint& p : chart.network) networkTop = std::max(networkTop, p.pressure);
    // For example, with the fan and points peaking at 400 Pa and the network reaching 900,
    // min(900, 600) caps the axis at 600. If the network peaks at 300, the axis stays at 400. When
    // nothing else has a pressure, the network's own peak is used.
    topPressure = topPressure > 0 ? std::max(topPressure, std::min(networkTop, 1.5 * topPressure))
                                  : networkTop;
    // Both axes get 5 % headroom before AxisTicks rounds them.
    chart.flow = Axis(topFlow * 1.05, "L, м3/ч");
    chart.pressure = Axis(topPressure * 1.05, "P, Па");
    return chart;
}

}  // namespace kvilon
