#pragma once
// The "Фактические расходы" window without its window: the network solved against the
// scheme's fan curve (or at the fixed total flow without one) with its shut end sections, the
// table it shows, the operating point against the design need, and the chart.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "diagram/fan_chart.hpp"
#include "diagram/flow_deviation.hpp"
#include "solve/actual_flows.hpp"
#include "workspace/calc_table_rules.hpp"
#include "workspace/user_interface.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

inline constexpr const char* kActualFlowsTitle = "Фактические расходы";
// From this many sections on, the solves are shown in a progress window.
inline constexpr std::size_t kActualFlowsProgressFrom = 400;
struct ActualFlowsRow {
    std::int32_t N_uch = 0;
    bool end = false;  // may be shut
    bool closed = false;
    bool belowTransport = false;
    CellColour deviation = CellColour::Normal;  // end sections only
    // Number, design flow, actual flow, deviation, velocity, loss.
    std::array<std::string, 6> cells;
    std::string leak;  // the section's leakage, when the solve has any
};

inline constexpr std::array<const char*, 6> kActualFlowsColumns = {
    "№ уч.",         "Расход проектный, м3/ч", "Расход фактический, м3/ч",
    "Отклонение, %", "Скорость, м/с",          "Потери, Па"};
// After the others when some section leaks.
inline constexpr const char* kActualFlowsLeakColumn = "Утечка, м3/ч";

struct ActualFlowsRun {
    ActualFlows flows;
    bool withCurve = false;
    std::vector<ActualFlowsRow> rows;
    std::vector<std::string> summary;  // plain lines
    FanChart chart;
};

// The table of a solve: a row per section in table order. A solve without sections (the
// scheme refused, every end shut) still lists them with their shut marks and no values, so
// that the user can open an end again.
std::vector<ActualFlowsRow> ActualFlowsRows(const Table<ShemRecord>& shem, const ActualFlows& flows,
                                            const std::set<std::int32_t>& closed);

// Those of `closed` that are end sections of the scheme now (a section removed or given
// branches since it was shut is open).
std::set<std::int32_t> ShutEnds(const Table<ShemRecord>& shem,
                                const std::set<std::int32_t>& closed);

// The operating point beyond the curve's points, or within 5 % of its flow range from an end,
// is read where a catalogue's curve is least sure: said under the solve. Nothing inside.
std::optional<std::string> CurveEndWarning(const FanCurve& curve, double flow);

// What the "Вентилятор" dialog draws under the curve typed: the design point of the scheme
// calculated on a copy and the network's line through it (with the scheme's shut ends) up to a
// little beyond the scheme's curve. Nothing for natural ventilation or a scheme that does not
// calculate.
struct NetworkLine {
    std::optional<ChartPoint> design;
    std::vector<ChartPoint> network;
};
NetworkLine NetworkLineOf(const Workspace& ws);

// The solve with the scheme's curve and `closed`, the design point from the scheme calculated
// on a copy, and the chart's network line. Large networks step a progress window; a cancel
// leaves the chart's network line short.
ActualFlowsRun RunActualFlows(const Workspace& ws, const std::set<std::int32_t>& closed,
                              UserInterface& ui,
                              std::size_t progressFrom = kActualFlowsProgressFrom);

}  // namespace kvilon
