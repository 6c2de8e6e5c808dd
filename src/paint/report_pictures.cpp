#include "paint/report_pictures.hpp"

#include <algorithm>

#include "diagram/network_diagram.hpp"
#include "diagram/pressure_profile.hpp"
#include "paint/diagram_painter.hpp"
#include "paint/fan_chart_painter.hpp"
#include "paint/profile_painter.hpp"

namespace kvilon {

namespace {

// A large network is drawn smaller rather than as a picture no document can hold.
constexpr double kLongestSide = 3000;

}  // namespace

std::vector<ReportPicture> PaintReportPictures(const Workspace& ws) {
    std::vector<ReportPicture> pictures;
    DiagramOptions options;
    options.withResults = true;
    options.metrics = PaintMetrics();
    const Diagram diagram = BuildDiagram(ws.scheme, ws.state.calcKind, options);
    const QSizeF full = DiagramPictureSize(diagram);
    const double scale =
        std::min(1.0, kLongestSide / std::max({full.width(), full.height(), 1.0}));
    const QSize size = (full * scale).toSize().expandedTo(QSize(1, 1));
    const QByteArray drawn = PaintedPng(size, [&](QPainter& p) {
        p.scale(scale, scale);
        PaintDiagram(p, diagram);
    });
    if (!drawn.isEmpty())
        pictures.push_back({"Схема сети", drawn.toStdString(), size.width(), size.height()});
    const PressureProfile profile = BuildProfile(ws.scheme.Shem, std::nullopt, ws.state.calcKind);
    if (!profile.steps.empty()) {
        const QSize psize = ProfilePictureSize();
        const QByteArray png = ProfilePng(profile, psize);
        pictures.push_back({"Профиль давления", png.toStdString(), psize.width(), psize.height()});
    }
    return pictures;
}

ReportPicture FanChartPicture(const FanChart& chart) {
    const QSize size = FanChartPictureSize();
    return {"Характеристики вентилятора и сети", FanChartPng(chart, size).toStdString(),
            size.width(), size.height()};
}

}  // namespace kvilon
