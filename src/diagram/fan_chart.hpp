#pragma once
// The chart of the fan against the network, as plain data: the fan's curve, the pressure the
// network needs against its total flow, the operating point where they meet and the design
// point, on axes from zero. One painter draws it in the window, in files and in the report.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "solve/actual_flows.hpp"
#include "solve/fan_curve.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

struct ChartPoint {
    double flow = 0;      // m3/h
    double pressure = 0;  // Pa
    bool operator==(const ChartPoint&) const = default;
};

struct ChartAxis {
    double low = 0, high = 1;
    std::vector<double> ticks;  // from low to high, round steps
    std::string caption;
};

struct FanChart {
    std::vector<ChartPoint> fan;        // the curve sampled between its first and last point
    std::vector<ChartPoint> fanPoints;  // the points it was given
    // Rising with the flow; above zero at the least flow where fixed losses in Pa are on the
    // way, so it is drawn from its first sample rather than from the origin.
    std::vector<ChartPoint> network;
    std::optional<ChartPoint> operating, design;
    bool operatingOnCurve = false;
    ChartAxis flow, pressure;
    std::string placeholder = "График появится после расчета фактических расходов";  // when empty
    bool Empty() const { return fan.empty() && network.empty() && !operating && !design; }
};

// The pressure the network needs at each total flow: the network solved at that fixed total
// flow with the same end sections shut, so that the characteristic carries what the operating
// point carries (λ of the flows' Reynolds numbers, tees' coefficients of their flow ratios)
// and passes through it. Flows the network cannot be solved at are left out. `step` is called
// after each solve; false stops there.
std::vector<ChartPoint> NetworkCharacteristic(const Workspace& ws,
                                              const std::set<std::int32_t>& closed,
                                              const std::vector<double>& flows,
                                              const std::function<bool()>& step = {});

// The design point: what the network needs at its design flows, the total flow and the main
// line's loss of a calculated table (not the fan's passport duty point, which is the fan's);
// nothing when the table holds no losses.
std::optional<ChartPoint> DesignPoint(const Table<ShemRecord>& calculated);

inline constexpr int kCurveSamples = 48;
inline constexpr int kNetworkSamples = 8;

// The flows the characteristic is solved at: evenly up to a little beyond everything shown.
std::vector<double> CharacteristicFlows(const std::optional<FanCurve>& curve,
                                        const ActualFlows* solved,
                                        const std::optional<ChartPoint>& design);

// The chart of what is known: any of the curve, the solve and the design point may be missing.
FanChart MakeFanChart(const std::optional<FanCurve>& curve, const ActualFlows* solved,
                      std::vector<ChartPoint> network, const std::optional<ChartPoint>& design);

}  // namespace kvilon
