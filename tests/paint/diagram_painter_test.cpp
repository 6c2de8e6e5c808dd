/*
 * Tests the scheme diagram painter on the bundled examples. Each example table set is read and,
 * when results are wanted, calculated, then turned into a Diagram. That Diagram is painted to a
 * QImage, painted tile by tile under clip rectangles, or written as SVG and PNG. Label widths are
 * checked against font metrics, pixel colours against the result marks, partial painting against
 * full painting, and the SVG against its expected texts. main selects Qt's offscreen platform
 * unless one is already set, and creates the QGuiApplication that fonts and painting need before
 * any test runs.
 */
#include "paint/diagram_painter.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QSvgRenderer>

#include "calculation/calc_fixture.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

// Without results the calculation is skipped, so the diagram shows the scheme as entered; with
// results the run must end as Calculated before the diagram is built.
Diagram Calculated(const char* name, bool withResults = true) {
    testing::Calc c(0);
    EXPECT_TRUE(ReadTableSet(std::string(KVILON_EXAMPLES) + "/" + name, c.ws.scheme.Tables()));
    ParametersFromParam(c.ws);
    if (withResults) {
        EXPECT_EQ(c.Run(), CalcOutcome::Calculated);
    }
    DiagramOptions options;
    options.withResults = withResults;
    options.metrics = PaintMetrics();
    return BuildDiagram(c.ws.scheme, c.ws.state.calcKind, options);
}

// The image takes its size from DiagramPictureSize, which the colour test compares with the
// result; ending the painter before returning completes all drawing into the image.
QImage Painted(const Diagram& d) {
    QImage image(DiagramPictureSize(d).toSize(), QImage::Format_RGB32);
    QPainter p(&image);
    PaintDiagram(p, d);
    p.end();
    return image;
}

// Only pixels exactly equal to the colour count, so antialiased edges blended into other shades
// are not counted.
int CountColour(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == colour;
    return count;
}

TEST(DiagramPainter, LabelsFitTheirBoxesInTheFontDrawn) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // If DejaVu Sans is missing, another family is substituted and the widths below would be
    // measured in a different font; this expectation reports that case.
    EXPECT_TRUE(QFontInfo(font).family().contains(QStringLiteral("DejaVu")));
    font.setPixelSize(11);
    font.setBold(true);
    const QFontMetricsF fm(font);
    for (const char* name :
         {"office-supply.sxm", "workshop-aspiration.sxm", "residential-gravity.sxm"})
        for (bool results : {false, true}) {
            const Diagram d = Calculated(name, results);
            for (const auto& item : d.items)
                for (const auto& label : item.labels)
                    EXPECT_LE(fm.horizontalAdvance(QString::fromStdString(label.text)),
                              label.box.width)
                        << name << ": " << label.text;
        }
}

TEST(DiagramPainter, PicturesShowTheColoursOfTheResults) {
    const Diagram d = Calculated("office-supply.sxm");
    const QImage image = Painted(d);
    EXPECT_EQ(image.size(), DiagramPictureSize(d).toSize());
    EXPECT_GT(CountColour(image, qRgb(20, 60, 165)), 500);  // the main line
    EXPECT_GT(CountColour(image, qRgb(255, 255, 0)), 500);  // excess heads
    // Nothing red on a sound scheme before its calculation.
    EXPECT_EQ(CountColour(Painted(Calculated("office-supply.sxm", false)), qRgb(200, 0, 0)), 0);
}

// The window paints only the part in sight: painted tile by tile as a scrolled view exposes
// them, with the tiles' edges across everything drawn, the picture is the same to the pixel
// as when every tile paints everything.
TEST(DiagramPainter, ExposedPartIsPaintedAsWhenAllIsPainted) {
    for (const char* name : {"office-supply.sxm", "workshop-aspiration.sxm"}) {
        const Diagram d = Calculated(name);
        const QSize size = DiagramPictureSize(d).toSize();
        // Tiles are 37 by 23 pixels, and each row starts one tile further along, stepping three
        // tiles: row 0 paints x = 0, 111, 222, row 1 x = 37, 148, row 2 x = 74, 185, so the tile
        // edges cut across lines and labels.
        const auto tiled = [&](bool exposedOnly) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::black);
            // Every third tile, to keep it quick; the others stay black in both.
            for (int y = 0, row = 0; y < size.height(); y += 23, ++row)
                for (int x = (row % 3) * 37; x < size.width(); x += 3 * 37) {
                    const QRect part(x, y, 37, 23);
                    QPainter p(&image);
                    p.setClipRect(part);
                    // An empty QRectF asks for everything, and the clip alone limits the tile;
                    // that is the reference the exposed-only painting must match pixel for pixel.
                    PaintDiagram(p, d, exposedOnly ? QRectF(part) : QRectF());
                }
            return image;
        };
        EXPECT_EQ(tiled(true), tiled(false)) << name;
    }
}

TEST(DiagramPainter, SvgIsReadableWithItsTexts) {
    const Diagram d = Calculated("residential-gravity.sxm");
    const QString path = QDir::temp().filePath(QStringLiteral("kvilon-diagram-test.svg"));
    ASSERT_TRUE(WriteDiagramSvg(d, path, QStringLiteral("схема")));
    QSvgRenderer svg(path);
    EXPECT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBoxF().size(), DiagramPictureSize(d));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The section number must appear as one whole text node, not split up or drawn as outlines.
    EXPECT_TRUE(text.contains(QStringLiteral(">№ 24<")));
    EXPECT_TRUE(text.contains(QStringLiteral("не хватает гравитационного давления")));
    file.remove();
    // Writing into a folder that does not exist must report failure.
    EXPECT_FALSE(WriteDiagramPng(d, QStringLiteral("/nonexistent/folder/x.png")));
}

}  // namespace
}  // namespace kvilon

int main(int argc, char** argv) {
    // The offscreen platform lets the tests run without a display; a platform already chosen in
    // the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
