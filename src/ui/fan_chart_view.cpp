/*
 * Holds a FanChart and draws it through PaintFanChart on a white background, 4 pixels inside the
 * widget's edges; SetChart replaces the chart and schedules a repaint.
 */
#include "ui/fan_chart_view.hpp"

#include <QPainter>

#include "paint/fan_chart_painter.hpp"

namespace kvilon {

FanChartView::FanChartView(QWidget* parent) : QWidget(parent) {
    setObjectName("fanChart");
    setMinimumSize(300, 220);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

void FanChartView::SetChart(FanChart chart) {
    chart_ = std::move(chart);
    update();
}

void FanChartView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintFanChart(p, chart_, QRectF(rect()).adjusted(4, 4, -4, -4));
}

}  // namespace kvilon
