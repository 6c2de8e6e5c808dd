#include "paint/report_pictures.hpp"

#include <algorithm>
#include <memory>

#include "diagram/network_diagram.hpp"
#include "diagram/pressure_profile.hpp"
#include "paint/diagram_painter.hpp"
#include "paint/fan_chart_painter.hpp"
#include "paint/profile_painter.hpp"

namespace kvilon {

namespace {

// The RTF places a picture at 96 dpi, made smaller to fit 17 by 24 cm; its PNG has the
// pixels of 300 dpi at that size.
constexpr double kPrintDpi = 300, kScreenDpi = 96;
constexpr double kPageInchesWide = 9638 / 1440.0, kPageInchesHigh = 13600 / 1440.0;

// Pixels of the PNG for each pixel of the picture at 96 dpi.
double PrintScale(QSizeF size) {
    const double fit = std::min({1.0, kPageInchesWide * kScreenDpi / std::max(size.width(), 1.0),
                                 kPageInchesHigh * kScreenDpi / std::max(size.height(), 1.0)});
    return fit * kPrintDpi / kScreenDpi;
}

// A picture of `size` (pixels at 96 dpi) painted by `paint`: the strokes for the PDF, a PNG
// at print resolution for the RTF, painted only when asked for.
ReportPicture Painted(std::string heading, QSizeF size,
                      std::function<void(QPainter&, const QRectF&)> paint) {
    ReportPicture picture;
    picture.heading = std::move(heading);
    picture.width = std::max(1, static_cast<int>(std::ceil(size.width())));
    picture.height = std::max(1, static_cast<int>(std::ceil(size.height())));
    const double scale = PrintScale(size);
    picture.dpi = kScreenDpi * scale;
    auto drawing = std::make_shared<PaintedDrawing>();
    drawing->paint = std::move(paint);
    picture.makePng = [drawing, size, scale] {
        const QSize pixels = (size * scale).toSize().expandedTo(QSize(1, 1));
        return PaintedPng(pixels,
                          [&](QPainter& p) {
                              p.setRenderHint(QPainter::Antialiasing);
                              p.scale(scale, scale);
                              drawing->paint(p, QRectF(QPointF(0, 0), size));
                          })
            .toStdString();
    };
    picture.drawing = std::move(drawing);
    return picture;
}

// A long main line gets room for its sections rather than bars a pixel wide.
constexpr double kProfileStepWidth = 24;

}  // namespace

std::vector<ReportPicture> PaintReportPictures(const Workspace& ws) {
    std::vector<ReportPicture> pictures;
    DiagramOptions options;
    options.withResults = true;
    options.metrics = PaintMetrics();
    auto diagram =
        std::make_shared<const Diagram>(BuildDiagram(ws.scheme, ws.state.calcKind, options));
    pictures.push_back(Painted(
        "Схема сети", DiagramPictureSize(*diagram),
        [diagram](QPainter& p, const QRectF& exposed) { PaintDiagram(p, *diagram, exposed); }));
    auto profile = std::make_shared<const PressureProfile>(
        BuildProfile(ws.scheme.Shem, std::nullopt, ws.state.calcKind));
    if (!profile->steps.empty()) {
        const QSizeF size(
            std::max<double>(ChartPictureSize().width(),
                             kProfileStepWidth * static_cast<double>(profile->steps.size())),
            ChartPictureSize().height());
        pictures.push_back(
            Painted("Профиль давления", size, [profile, size](QPainter& p, const QRectF&) {
                PaintProfile(p, *profile, QRectF(QPointF(0, 0), size));
            }));
    }
    return pictures;
}

ReportPicture FanChartPicture(const FanChart& chart) {
    const QSizeF size = ChartPictureSize();
    auto kept = std::make_shared<const FanChart>(chart);
    ReportPicture picture = Painted("Характеристики вентилятора и сети", size,
                                    [kept, size](QPainter& p, const QRectF&) {
                                        PaintFanChart(p, *kept, QRectF(QPointF(0, 0), size));
                                    });
    // The window's chapter is written at once: its PNG too.
    picture.png = picture.makePng();
    return picture;
}

}  // namespace kvilon
