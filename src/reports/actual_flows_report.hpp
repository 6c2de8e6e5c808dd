#pragma once
// The full report's chapter of a solve: the operating point against the design need, what the
// solve had to say, and per section the design and actual flow, the deviation, the velocity
// and the loss. The chart of the fan's curve and the network's characteristic goes with the
// report's pictures at the end, painted by whoever can paint (FlowsChart).

#include <functional>
#include <optional>

#include "reports/documents.hpp"
#include "solve/actual_flows.hpp"
#include "support/report_stream.hpp"

namespace kvilon {

inline constexpr const char* kActualFlowsHeading = "Фактические расходы";

void ReportActualFlows(const ActualFlows& flows, ReportStream& report);

// The chart of a solve for the report's pictures: the fan's curve (none for natural
// ventilation) and the network's characteristic, the operating and the design point marked.
using FlowsChart = std::function<std::optional<ReportPicture>(const ActualFlows&)>;

}  // namespace kvilon
