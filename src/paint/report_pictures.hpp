#pragma once
// The pictures the full report ends with: the network diagram and the pressure profile of
// the main line, as the calculated tables give them. Needs a QGuiApplication.

#include <optional>
#include <vector>

#include "diagram/fan_chart.hpp"

#include "reports/documents.hpp"

namespace kvilon {

std::vector<ReportPicture> PaintReportPictures(const Workspace& ws);
// The chart of the actual flows for the report's chapter of a solve.
ReportPicture FanChartPicture(const FanChart& chart);

}  // namespace kvilon
