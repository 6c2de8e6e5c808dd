/*
 * Paints the fan chart into a rectangle of a QPainter: a legend at the top that wraps into rows,
 * then a plot box below it with grid, tick labels and captions, then the network and fan
 * polylines, the fan's own points and the design and operating dots, all clipped to the plot. Plot
 * turns chart values into pixels from each axis's low and high bounds, and every drawing step goes
 * through it. An empty chart shows only its placeholder text, centred and wrapped. The PNG and
 * file helpers pass PaintFanChart to the chart-picture functions, which supply the painter and the
 * area.
 */
#include "paint/fan_chart_painter.hpp"

#include <QFontMetricsF>
#include <QPolygonF>
#include <algorithm>

#include "diagram/pressure_profile.hpp"
#include "paint/chart_picture.hpp"
#include "paint/diagram_painter.hpp"

namespace kvilon {

namespace {

const QColor kFan(20, 60, 165);
const QColor kNetwork(200, 90, 20);
const QColor kOperating(200, 20, 30);
const QColor kDesign(20, 130, 60);
// Margins in pixels between the area and the plot box; kLeft also leaves room for the pressure
// labels, and DrawAxes uses it to place the pressure caption near the area's left edge.
constexpr double kLeft = 64, kRight = 20, kBottom = 44;

// Values of the chart's axes to pixels of its plot.
struct Plot {
    const FanChart& chart;
    QRectF box;
    // A linear map from each axis's low..high range onto the box, with y flipped because pixels
    // grow downward. Example: flow 0..10 on a box with left 64 and width 200 puts flow 5 at x =
    // 164.
    QPointF At(double flow, double pressure) const {
        const auto& x = chart.flow;
        const auto& y = chart.pressure;
        return {box.left() + (flow - x.low) / (x.high - x.low) * box.width(),
                box.bottom() - (pressure - y.low) / (y.high - y.low) * box.height()};
    }
    QPointF At(const ChartPoint& p) const { return At(p.flow, p.pressure); }
};

// The spacing between the first two ticks, given to TickText with each tick of that axis; 1 when
// the axis has fewer than two ticks.
double Step(const ChartAxis& axis) {
    return axis.ticks.size() > 1 ? axis.ticks[1] - axis.ticks[0] : 1;
}

// Each pressure tick gets a horizontal grid line with its label to the left, and each flow tick
// gets a vertical line with its label under the box. The two axis lines and the captions come
// last, so they lie over the grid.
void DrawAxes(QPainter& p, const Plot& plot) {
    const QFontMetricsF fm(p.font());
    const QRectF& box = plot.box;
    for (double t : plot.chart.pressure.ticks) {
        const double y = plot.At(plot.chart.flow.low, t).y();
        p.setPen(QPen(kChartGrid, 1));
        p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
        p.setPen(kChartInk);
        const QString text = QString::fromStdString(TickText(t, Step(plot.chart.pressure)));
        // Right-aligned 6 px left of the box, and lowered by half the ascent so the text sits
        // centred on its grid line.
        p.drawText(QPointF(box.left() - 6 - fm.horizontalAdvance(text), y + fm.ascent() / 2 - 1),
                   text);
    }
    for (double t : plot.chart.flow.ticks) {
        const double x = plot.At(t, plot.chart.pressure.low).x();
        p.setPen(QPen(kChartGrid, 1));
        p.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
        p.setPen(kChartInk);
        const QString text = QString::fromStdString(TickText(t, Step(plot.chart.flow)));
        p.drawText(QPointF(x - fm.horizontalAdvance(text) / 2, box.bottom() + fm.ascent() + 4),
                   text);
    }
    p.setPen(kChartInk);
    p.drawLine(box.bottomLeft(), box.topLeft());
    p.drawLine(box.bottomLeft(), box.bottomRight());
    p.drawText(QPointF(box.left() - kLeft + 4, box.top() - 8),
               QString::fromStdString(plot.chart.pressure.caption));
    const QString flow = QString::fromStdString(plot.chart.flow.caption);
    // The flow caption ends at the box's right edge, one line further down than the tick labels.
    p.drawText(
        QPointF(box.right() - fm.horizontalAdvance(flow), box.bottom() + 2 * fm.height() + 6),
        flow);
}

// Joins the points in their given order as a 2.5 px polyline.
void Line(QPainter& p, const Plot& plot, const std::vector<ChartPoint>& points,
          const QColor& colour) {
    QPolygonF line;
    for (const ChartPoint& c : points) line << plot.At(c);
    p.setPen(QPen(colour, 2.5));
    p.drawPolyline(line);
}

}  // namespace

void PaintFanChart(QPainter& p, const FanChart& chart, const QRectF& area) {
    // Every exit is matched by a restore, including the early return for an empty chart, so the
    // caller's pen, font and hints come back unchanged.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(PaintFont());
    const QFontMetricsF fm(p.font());
    p.setPen(kChartInk);
    if (chart.Empty()) {
        p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
                   QString::fromStdString(chart.placeholder));
        p.restore();
        return;
    }
    // The legend in one row above the plot, each entry after the one before.
    double x = area.left() + kLeft;
    double legendY = area.top() + fm.ascent() + 6;
    auto entry = [&](const QColor& colour, const char* text, SwatchShape shape) {
        const QString t = QString::fromUtf8(text);
        const double width = LegendEntryWidth(fm, t);
        // An entry that would pass the right margin starts a new row. The first entry of a row
        // never wraps, so an entry wider than the area is still drawn rather than moved down
        // again.
        if (x + width > area.right() - kRight && x > area.left() + kLeft) {  // a row of its own
            x = area.left() + kLeft;
            legendY += fm.height() + 4;
        }
        DrawLegendEntry(p, QPointF(x, legendY), colour, t, shape);
        // An 18 px gap follows each entry before the next one starts.
        x += width + 18;
    };
    if (!chart.fan.empty()) entry(kFan, "Вентилятор", SwatchShape::Line);
    if (!chart.network.empty()) entry(kNetwork, "Сеть", SwatchShape::Line);
    if (chart.operating) entry(kOperating, "Рабочая точка", SwatchShape::Dot);
    if (chart.design) entry(kDesign, "Проектная точка", SwatchShape::Dot);

    // The plot starts below the last legend row, so each extra legend row moves the plot down and
    // makes it shorter.
    const double top = legendY + fm.height() + 14;
    const Plot plot{chart, QRectF(area.left() + kLeft, top, area.width() - kLeft - kRight,
                                  area.bottom() - kBottom - top)};
    DrawAxes(p, plot);
    p.save();
    // Curves and points beyond the axes' ranges are cut off 4 px outside the box, so a dot right
    // on an edge still shows most of its circle.
    p.setClipRect(plot.box.adjusted(-4, -4, 4, 4));
    // The network goes down first so the fan curve lies over it where they cross.
    Line(p, plot, chart.network, kNetwork);
    Line(p, plot, chart.fan, kFan);
    p.setPen(QPen(kFan, 1.5));
    p.setBrush(Qt::white);
    // The fan's own points are drawn as small white-filled circles on top of its curve.
    for (const ChartPoint& c : chart.fanPoints) p.drawEllipse(plot.At(c), 3.5, 3.5);
    if (chart.design) {
        p.setPen(QPen(kDesign, 2));
        p.setBrush(kDesign);
        p.drawEllipse(plot.At(*chart.design), 5, 5);
    }
    if (chart.operating) {
        // Off the curve (beyond its ends) the point is drawn hollow.
        p.setPen(QPen(kOperating, 2));
        // Filled when the point is flagged as lying on the curve, or when there is no fan curve
        // for it to lie off.
        p.setBrush(chart.operatingOnCurve || chart.fan.empty() ? QBrush(kOperating) : Qt::NoBrush);
        p.drawEllipse(plot.At(*chart.operating), 5.5, 5.5);
    }
    // The inner restore drops the clip; the outer one puts back the state saved at the start.
    p.restore();
    p.restore();
}

QByteArray FanChartPng(const FanChart& chart, QSize size) {
    return ChartPng(size, [&](QPainter& p, const QRectF& area) { PaintFanChart(p, chart, area); });
}

WriteResult WriteFanChartImage(const FanChart& chart, const QString& path) {
    return WriteChartImage(path, "Вентилятор и сеть",
                           [&](QPainter& p, const QRectF& area) { PaintFanChart(p, chart, area); });
}

}  // namespace kvilon
