#pragma once
// What the charts (the pressure profile, the fan against the network) share: the size they
// are drawn at in files and reports, their inks, the legend's entries, and the PNG or SVG file.

#include <QByteArray>
#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>

#include "support/safe_file.hpp"

namespace kvilon {

// The size a chart is drawn at in files and reports.
QSize ChartPictureSize();

// The ink of a chart's texts and axes, and of its grid lines.
inline const QColor kChartInk(40, 40, 40);
inline const QColor kChartGrid(222, 222, 222);

// How a legend entry shows its colour: a stroke, a filled bar, a dot.
enum class SwatchShape { Line, Bar, Dot };
// One legend entry with its swatch at `at`, on the text's base line, and the text after it.
void DrawLegendEntry(QPainter& p, QPointF at, const QColor& colour, const QString& text,
                     SwatchShape shape);
// The width of an entry of `text`, swatch included.
double LegendEntryWidth(const QFontMetricsF& fm, const QString& text);

// A chart painted into the rectangle it is given.
using ChartPaint = std::function<void(QPainter&, const QRectF&)>;
// The chart as PNG bytes of `size` (empty when it cannot be made).
QByteArray ChartPng(QSize size, const ChartPaint& paint);
// The chart's file at ChartPictureSize(): a PNG, or an SVG titled `title` when the name ends
// in .svg.
WriteResult WriteChartImage(const QString& path, const QString& title, const ChartPaint& paint);

}  // namespace kvilon
