#pragma once
// Draws the chart of the fan against the network: the curve, the network's characteristic,
// the operating and the design point, on the chart's own axes.

#include <QByteArray>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>

#include "diagram/fan_chart.hpp"
#include "paint/chart_picture.hpp"

namespace kvilon {

void PaintFanChart(QPainter& painter, const FanChart& chart, const QRectF& area);
// The picture as PNG bytes (empty when it cannot be made).
QByteArray FanChartPng(const FanChart& chart, QSize size = ChartPictureSize());
// A PNG, or an SVG when the name ends in .svg.
WriteResult WriteFanChartImage(const FanChart& chart, const QString& path);

}  // namespace kvilon
