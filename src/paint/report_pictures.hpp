#pragma once
// The pictures the full report ends with: the network diagram and the pressure profile of
// the main line, as the calculated tables give them. Needs a QGuiApplication.

#include <QPainter>
#include <QRectF>
#include <functional>
#include <optional>
#include <vector>

#include "diagram/fan_chart.hpp"

#include "reports/documents.hpp"

namespace kvilon {

// A picture as the painter's own strokes: the PDF typesetter draws it as lines and text.
// `exposed` is the part of the picture (its pixels at 96 dpi) the page shows.
struct PaintedDrawing : ReportDrawing {
    std::function<void(QPainter&, const QRectF& exposed)> paint;
};

std::vector<ReportPicture> PaintReportPictures(const Workspace& ws);
// The chart of the actual flows for the report's chapter of a solve.
ReportPicture FanChartPicture(const FanChart& chart);

}  // namespace kvilon
