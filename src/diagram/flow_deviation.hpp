#pragma once
// How far a solved end section's actual flow is from its design flow, and the diagram's end
// sections coloured by it as the calculation table colours its warnings.

#include <cstdint>
#include <optional>
#include <set>

#include "diagram/network_diagram.hpp"
#include "solve/actual_flows.hpp"
#include "workspace/calc_table_rules.hpp"

namespace kvilon {

// Within this deviation an end section gets about the air it was designed for.
inline constexpr double kDeviationTolerance = 10;  // %

// The actual flow against the design flow, in %; nothing without a design flow.
std::optional<double> DeviationPercent(double design, double actual);
// Too much air yellow, too little red, within the tolerance plain.
CellColour DeviationColour(std::optional<double> percent);

// The end sections of the diagram filled by their deviation in `solved` (the calculation
// table's marks give way), and the legend saying so. Sections the solve does not know (added
// since) and shut ones are left plain.
void ColourByDeviation(Diagram& diagram, const ActualFlows& solved);

// The end sections shut in the actual flows crossed at their free end, with a legend line.
void MarkClosedEnds(Diagram& diagram, const std::set<std::int32_t>& closed);
inline constexpr const char* kClosedLegend = "концевой участок закрыт (фактические расходы)";

// The legend's lines for the fills (yellow, red) replaced by `entries`: one colouring at a time.
void ReplaceFillLegend(Diagram& diagram, std::vector<LegendEntry> entries);

}  // namespace kvilon
