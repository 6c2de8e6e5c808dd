/*
 * Paints the pressure profile into any rectangle of a QPainter; the same painting is handed to the
 * chart helpers to make PNG bytes or an image file. PaintProfile lays out a title, a legend, a
 * head plot above and a loss plot below. Both plots share one mapping from metres to x. ValueAxis
 * draws each plot's grid and labels and returns the Scale that turns values into y. The painter's
 * state is saved on entry and restored on both exits.
 */
#include "paint/profile_painter.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QPolygonF>
#include <algorithm>

#include "paint/chart_picture.hpp"
#include "paint/diagram_painter.hpp"

namespace kvilon {

namespace {

const QColor kHead(20, 60, 165);
const QColor kFriction(70, 130, 180);
const QColor kLocal(235, 150, 40);
constexpr double kLeft = 64, kRight = 16, kGap = 30;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// A value axis on the left of `plot`, with grid lines; returns the mapping of values to y.
struct Scale {
    double low, high;
    QRectF plot;
    // Low maps to the plot's bottom and high to its top: with low 0, high 100, bottom 300 and
    // height 200, the value 25 lands at y 250.
    double Y(double v) const { return plot.bottom() - (v - low) / (high - low) * plot.height(); }
};

Scale ValueAxis(QPainter& p, const QRectF& plot, double low, double high, const QString& unit) {
    // About one tick per 40 pixels, so that the labels never crowd.
    const int count = std::clamp(static_cast<int>(plot.height() / 40), 1, 8);
    std::vector<double> ticks = AxisTicks(low, high, count);
    // The top is kept at least one above the first tick, so Y never divides by zero when a single
    // tick comes back.
    Scale s{ticks.front(), std::max(ticks.back(), ticks.front() + 1), plot};
    // The spacing of the first two ticks, or 1 for a single tick, is what TickText gets to write
    // every label.
    const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1;
    const QFontMetricsF fm(p.font());
    for (double t : ticks) {
        const double y = s.Y(t);
        // The zero line is drawn in ink so that it stands out from the other grid lines.
        p.setPen(QPen(t == 0 ? kChartInk : kChartGrid, 1));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(kChartInk);
        const QString text = Q(TickText(t, step));
        // Each label ends 6 pixels left of the plot and is centred on its line by half the ascent.
        p.drawText(QPointF(plot.left() - 6 - fm.horizontalAdvance(text), y + fm.ascent() / 2 - 1),
                   text);
    }
    p.drawText(QPointF(plot.left() - kLeft + 4, plot.top() - 6), unit);
    p.setPen(kChartInk);
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    return s;
}

}  // namespace

void PaintProfile(QPainter& p, const PressureProfile& profile, const QRectF& area) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(PaintFont(true));
    // These metrics of the first font stay in use for all the layout below, even after the font
    // changes.
    const QFontMetricsF fm(p.font());
    if (profile.steps.empty()) {
        p.setPen(kChartInk);
        p.drawText(area, Qt::AlignCenter, "Профиль давления появится после расчета схемы");
        p.restore();
        return;
    }
    p.setPen(kChartInk);
    p.drawText(QPointF(area.left() + kLeft, area.top() + fm.ascent() + 4), Q(profile.title));
    p.setFont(PaintFont());
    const double legendY = area.top() + 2 * fm.height() + 8;
    DrawLegendEntry(p, QPointF(area.left() + kLeft, legendY), kHead, "Напор", SwatchShape::Line);
    DrawLegendEntry(p, QPointF(area.left() + kLeft + 100, legendY), kFriction, "Потери на трение",
                    SwatchShape::Bar);
    DrawLegendEntry(p, QPointF(area.left() + kLeft + 260, legendY), kLocal,
                    "Потери в местных сопротивлениях", SwatchShape::Bar);

    const double top = legendY + fm.height() + 10;
    const double bottom = area.bottom() - 2 * fm.height() - 8;
    // The head plot gets 62% of the height left after the gap: with top 60 and bottom 460 that is
    // 229.4 pixels, and the loss plot gets the remaining 140.6.
    const double heads = (bottom - top - kGap) * 0.62;
    const QRectF headPlot(area.left() + kLeft, top, area.width() - kLeft - kRight, heads);
    const QRectF lossPlot(headPlot.left(), headPlot.bottom() + kGap, headPlot.width(),
                          bottom - headPlot.bottom() - kGap);
    // A zero or negative length falls back to 1, so X never divides by zero.
    const double length = profile.length > 0 ? profile.length : 1;
    auto X = [&](double metres) { return headPlot.left() + metres / length * headPlot.width(); };

    // Section borders across both plots, numbered below.
    const Scale head = ValueAxis(p, headPlot, profile.lowHead, profile.highHead, "Па");
    // Losses start at zero, so the bars rise from the baseline of the loss plot.
    const Scale loss = ValueAxis(p, lossPlot, 0, profile.maxLoss, "Па");
    // Starts far to the left, so the first section number is always drawn.
    double lastLabel = -1e9;
    for (const ProfileStep& s : profile.steps) {
        const double x0 = X(s.from), x1 = X(s.to);
        p.setPen(QPen(kChartGrid, 1, Qt::DashLine));
        p.drawLine(QPointF(x1, headPlot.top()), QPointF(x1, lossPlot.bottom()));
        const QString n = QString::number(s.number);
        const double w = fm.horizontalAdvance(n);
        const double middle = (x0 + x1) / 2;
        if (middle - w / 2 > lastLabel + 4) {  // crowded numbers are left out, not overprinted
            p.setPen(kChartInk);
            p.drawText(QPointF(middle - w / 2, lossPlot.bottom() + fm.ascent() + 3), n);
            lastLabel = middle + w / 2;
        }
        // The bars: friction below, the local losses on top of it.
        const double pad = std::min(3.0, (x1 - x0) / 6);
        // Bars are inset by at most 3 pixels on each side and are never thinner than 1.5. A
        // 24-pixel section gives a bar of 18; a 6-pixel one gives an inset of 1 and a bar of 4.
        const double bx = x0 + pad, bw = std::max(1.5, x1 - x0 - 2 * pad);
        // Negative losses count as zero. Friction fills from the zero line up to yf, and the local
        // part is stacked from yf up to yl.
        const double yf = loss.Y(std::max(0.0, s.friction));
        const double yl = loss.Y(std::max(0.0, s.friction) + std::max(0.0, s.local));
        p.fillRect(QRectF(bx, yf, bw, loss.Y(0) - yf), kFriction);
        p.fillRect(QRectF(bx, yl, bw, yf - yl), kLocal);
    }
    p.setPen(kChartInk);
    p.drawText(QPointF(headPlot.left(), area.bottom() - 4),
               Q(profile.lengthCaption + ", всего " + TickText(profile.length, 0.1)) + " м");
    // The zero line of the losses is drawn after the bars, so it lies over their lower edges.
    p.drawLine(QPointF(headPlot.left(), loss.Y(0)), QPointF(headPlot.right(), loss.Y(0)));

    // The head falls along each section from its start to its end.
    QPolygonF line;
    for (const ProfileStep& s : profile.steps) {
        // Each section adds two points. Where one section's end head differs from the next one's
        // start, the line steps vertically at their shared border.
        line << QPointF(X(s.from), head.Y(s.headStart)) << QPointF(X(s.to), head.Y(s.headEnd));
    }
    p.setPen(QPen(kHead, 2.5));
    p.drawPolyline(line);
    p.setBrush(kHead);
    // The brush set above is undone by the restore that follows.
    for (const QPointF& pt : line) p.drawEllipse(pt, 2.5, 2.5);
    p.restore();
}

QByteArray ProfilePng(const PressureProfile& profile, QSize size) {
    // The area ChartPng passes is painted exactly as on screen.
    return ChartPng(size, [&](QPainter& p, const QRectF& area) { PaintProfile(p, profile, area); });
}

WriteResult WriteProfileImage(const PressureProfile& profile, const QString& path) {
    return WriteChartImage(path, Q(profile.title), [&](QPainter& p, const QRectF& area) {
        PaintProfile(p, profile, area);
    });
}

}  // namespace kvilon
