/*
 * Helpers shared by the charts: a fixed picture size of 900 × 560 and legend entries drawn as a
 * swatch followed by text. A chart can also be output as PNG bytes or written as a PNG or SVG
 * file. The output goes through the diagram painter's PaintedPng, PaintedSvg and WritePictureFile.
 */
#include "paint/chart_picture.hpp"

#include "paint/diagram_painter.hpp"

namespace kvilon {

namespace {
constexpr double kSwatchWidth = 22, kTextAfter = 28;
}

QSize ChartPictureSize() {
    return {900, 560};
}

// The swatch takes kSwatchWidth and the text starts kTextAfter from `at`; LegendEntryWidth uses
// the same constant, so the measured width matches what is drawn.
void DrawLegendEntry(QPainter& p, QPointF at, const QColor& colour, const QString& text,
                     SwatchShape shape) {
    switch (shape) {
        case SwatchShape::Line:
            p.setPen(QPen(colour, 2.5));
            // The line and the dot sit 4 px above the base line, near the middle of the text; the
            // bar fills the 10 px above it.
            p.drawLine(at + QPointF(0, -4), at + QPointF(kSwatchWidth, -4));
            break;
        case SwatchShape::Bar:
            p.fillRect(QRectF(at.x(), at.y() - 10, kSwatchWidth, 10), colour);
            break;
        case SwatchShape::Dot:
            p.setPen(QPen(colour, 2));
            p.setBrush(colour);
            p.drawEllipse(at + QPointF(kSwatchWidth / 2, -4), 4, 4);
            // The brush is cleared again, so the caller's later shapes are not filled with the
            // dot's colour.
            p.setBrush(Qt::NoBrush);
            break;
    }
    p.setPen(kChartInk);
    p.drawText(at + QPointF(kTextAfter, 0), text);
}

double LegendEntryWidth(const QFontMetricsF& fm, const QString& text) {
    return kTextAfter + fm.horizontalAdvance(text);
}

QByteArray ChartPng(QSize size, const ChartPaint& paint) {
    return PaintedPng(size, [&](QPainter& p) { paint(p, QRectF(QPointF(0, 0), QSizeF(size))); });
}

WriteResult WriteChartImage(const QString& path, const QString& title, const ChartPaint& paint) {
    const QSize size = ChartPictureSize();
    // Any name not ending in .svg, with case ignored, is written as a PNG.
    if (!path.endsWith(".svg", Qt::CaseInsensitive))
        return WritePictureFile(path, ChartPng(size, paint));
    return WritePictureFile(path, PaintedSvg(size, title, [&](QPainter& p) {
                                paint(p, QRectF(QPointF(0, 0), QSizeF(size)));
                            }));
}

}  // namespace kvilon
