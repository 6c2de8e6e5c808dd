/*
 * Draws a Diagram with Qt and turns a painting into PNG or SVG bytes and files. The picture is a
 * header above the tree, with kMargin all round: the fault texts in red, then the legend wrapped
 * to the header's width. DiagramPictureSize, DiagramTreeOrigin and PaintDiagram all take the
 * header's height from the same PlaceLegend and FaultsHeight computation, so the tree's offset and
 * the picture's size agree. PaintTree draws in layers and skips items outside the exposed
 * rectangle. The order is fills, then joints and ducts with the main line last, then duct ends,
 * symbols and shut marks, then junctions, then labels.
 */
#include "paint/diagram_painter.hpp"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QSvgGenerator>
#include <algorithm>
#include <cerrno>
#include <vector>

namespace kvilon {

namespace {

// kMargin surrounds the whole picture; kLegendLine is the height of each fault line and each
// legend row.
constexpr double kMargin = 16;
constexpr double kLegendLine = 18;
// The width of a legend swatch; PlaceLegend and PaintHeader both use it.
constexpr double kSwatch = 28;

// The calculation table's own yellow and red for the end sections; a darker red for lines
// and texts, which must stay readable on white.
const QColor kInk(40, 40, 40);
const QColor kMainLine(20, 60, 165);
const QColor kFault(200, 0, 0);
const QColor kYellow(Qt::yellow);
const QColor kRed(Qt::red);

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

QPointF P(const DiagramPoint& p) {
    return {p.x, p.y};
}

QRectF R(const DiagramBox& b) {
    return {b.x, b.y, b.width, b.height};
}

// A shut end: a bar across the duct's free end and a cross beyond it.
void DrawClosedMark(QPainter& p, QPointF end) {
    // save and restore keep the caller's pen. The bar is 12 px tall across the end, and the cross
    // sits 3 to 11 px beyond it.
    p.save();
    p.setPen(QPen(kInk, 2));
    p.drawLine(end + QPointF(0, -6), end + QPointF(0, 6));
    p.setPen(QPen(kInk, 1.4));
    p.drawLine(end + QPointF(3, -4), end + QPointF(11, 4));
    p.drawLine(end + QPointF(3, 4), end + QPointF(11, -4));
    p.restore();
}

void DrawSymbol(QPainter& p, SymbolKind kind, QPointF c, double size, const QColor& ink) {
    // h is half the symbol's size, and each shape is drawn in multiples of it around the centre c.
    const double h = size / 2;
    p.save();
    p.setPen(QPen(ink, 1.3));
    // The white brush covers the duct under the closed shapes, since PaintTree draws the ducts
    // before the symbols.
    p.setBrush(Qt::white);
    switch (kind) {
        case SymbolKind::Shaft:  // a stack under its cap
            p.drawRect(QRectF(c.x() - h * 0.5, c.y() - h * 0.6, h, h * 1.6));
            p.drawLine(QPointF(c.x() - h, c.y() - h), QPointF(c.x() + h, c.y() - h));
            break;
        case SymbolKind::Elbow: {  // the duct bending away
            QPainterPath bend(QPointF(c.x() - h, c.y()));
            // Qt counts angles anticlockwise from three o'clock. Starting at 270° on the circle of
            // radius h centred at (c.x − h, c.y − h), the quarter arc runs from its start left of
            // c round to h above c, and the line then carries on upward.
            bend.arcTo(QRectF(c.x() - 2 * h, c.y() - 2 * h, 2 * h, 2 * h), 270, 90);
            bend.lineTo(c.x(), c.y() - h * 1.4);
            p.setPen(QPen(ink, 1.6));
            p.setBrush(Qt::NoBrush);
            p.drawPath(bend);
            break;
        }
        case SymbolKind::Distributor:  // a grille
            p.drawEllipse(c, h, h);
            p.drawLine(QPointF(c.x() - h * 0.6, c.y()), QPointF(c.x() + h * 0.6, c.y()));
            p.drawLine(QPointF(c.x(), c.y() - h * 0.6), QPointF(c.x(), c.y() + h * 0.6));
            break;
        case SymbolKind::Tee:  // the branch leaving the trunk
            p.setBrush(ink);
            p.drawEllipse(c, h * 0.55, h * 0.55);
            p.setPen(QPen(ink, 2));
            p.drawLine(QPointF(c.x() - h, c.y()), QPointF(c.x() + h, c.y()));
            p.drawLine(c, QPointF(c.x(), c.y() + h));
            break;
        case SymbolKind::Opening:  // the air crossing a wall
            // The white square clears the duct under the symbol. The vertical line stands left of
            // the centre and the filled triangle points right.
            p.fillRect(QRectF(c.x() - h, c.y() - h, size, size), Qt::white);
            p.drawLine(QPointF(c.x() - h * 0.3, c.y() - h), QPointF(c.x() - h * 0.3, c.y() + h));
            p.setBrush(ink);
            p.drawPolygon(QPolygonF({QPointF(c.x() + h, c.y()), QPointF(c.x(), c.y() - h * 0.5),
                                     QPointF(c.x(), c.y() + h * 0.5)}));
            break;
        case SymbolKind::Diffuser:  // a widening
            p.drawPolygon(
                QPolygonF({QPointF(c.x() - h, c.y() - h * 0.4), QPointF(c.x() + h, c.y() - h),
                           QPointF(c.x() + h, c.y() + h), QPointF(c.x() - h, c.y() + h * 0.4)}));
            break;
        case SymbolKind::Device:  // a damper, a filter, a given loss
            p.drawRect(QRectF(c.x() - h, c.y() - h, size, size));
            p.drawLine(QPointF(c.x() - h, c.y() + h), QPointF(c.x() + h, c.y() - h));
            break;
    }
    p.restore();
}

// The legend entries placed in rows no wider than `width`.
struct LegendPlace {
    const LegendEntry* entry;
    QPointF at;
};

// Entries go left to right and wrap when one would pass `width`; the x > 0 check keeps an entry
// that is first in its row from wrapping, so an over-long entry runs past the edge. For example,
// width 640 and three 300-px entries put two in the first row and the third at y = 18, for a
// height of 36.
std::vector<LegendPlace> PlaceLegend(const Diagram& d, double width, double& height) {
    const QFontMetricsF fm(PaintFont());
    std::vector<LegendPlace> places;
    double x = 0, y = 0;
    for (const auto& e : d.legend) {
        // The swatch, a 6 px gap and the text, plus 18 px before the next entry. PaintHeader
        // places the text at swatch.right() + 6 to match.
        const double w = kSwatch + 6 + fm.horizontalAdvance(Q(e.text)) + 18;
        if (x > 0 && x + w > width) {
            x = 0;
            y += kLegendLine;
        }
        places.push_back({&e, {x, y}});
        x += w;
    }
    height = places.empty() ? 0 : y + kLegendLine;
    return places;
}

double HeaderWidth(const Diagram& d) {
    const QFontMetricsF fm(PaintFont());
    // At least 640 px, the tree's width, and each fault text's width. This width is both where the
    // legend wraps and the picture's width less its margins.
    double width = std::max(d.bounds.width, 640.0);
    for (const auto& f : d.faults) width = std::max(width, fm.horizontalAdvance(Q(f.text)));
    return width;
}

double FaultsHeight(const Diagram& d) {
    // Each fault gets one line, with 6 px under the last one before the legend.
    return d.faults.empty() ? 0 : static_cast<double>(d.faults.size()) * kLegendLine + 6;
}

double HeaderHeight(const Diagram& d) {
    double legend = 0;
    PlaceLegend(d, HeaderWidth(d), legend);
    const double header = FaultsHeight(d) + legend;
    // The 12 px gap above the tree is added only when there is a header at all.
    return header > 0 ? header + 12 : 0;
}

void DrawSwatch(QPainter& p, const LegendEntry& e, QRectF box) {
    using S = LegendEntry::Swatch;
    const QPointF mid = box.center();
    switch (e.swatch) {
        case S::MainLine:
            p.setPen(QPen(kMainLine, 4));
            p.drawLine(QPointF(box.left(), mid.y()), QPointF(box.right(), mid.y()));
            break;
        case S::Yellow:
        case S::Red:
            p.setPen(QPen(kInk, 1));
            // The same yellow and red as the section fills in PaintTree, so the legend matches the
            // tree.
            p.setBrush(e.swatch == S::Yellow ? kYellow : kRed);
            p.drawRect(box.adjusted(2, 2, -2, -2));
            break;
        case S::Alert:
            p.setPen(kFault);
            p.setFont(PaintFont(true));
            p.drawText(box, Qt::AlignCenter, QStringLiteral("м/с"));
            break;
        case S::Fault:
            p.setPen(QPen(kFault, 1.5, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(box.adjusted(2, 2, -2, -2));
            break;
        case S::Symbol:
            p.setPen(QPen(kInk, 1.6));
            p.drawLine(QPointF(box.left(), mid.y()), QPointF(box.right(), mid.y()));
            DrawSymbol(p, e.symbol, mid, 10, kInk);
            break;
        case S::Closed:
            p.setPen(QPen(kInk, 1.6));
            p.drawLine(QPointF(box.left(), mid.y()), mid);
            DrawClosedMark(p, mid);
            break;
    }
}

void PaintHeader(QPainter& p, const Diagram& d) {
    const QFontMetricsF fm(PaintFont());
    p.setFont(PaintFont());
    p.setPen(kFault);
    double y = 0;
    // Fault texts are drawn one per line in red; y is then set to FaultsHeight so the legend
    // starts below their gap.
    for (const auto& f : d.faults) {
        p.drawText(QRectF(0, y, HeaderWidth(d), kLegendLine), Qt::AlignLeft | Qt::AlignVCenter,
                   Q(f.text));
        y += kLegendLine;
    }
    y = FaultsHeight(d);
    double legendHeight = 0;
    for (const auto& place : PlaceLegend(d, HeaderWidth(d), legendHeight)) {
        const QRectF swatch(place.at.x(), y + place.at.y(), kSwatch, kLegendLine);
        p.save();
        // DrawSwatch sets its own pens, brushes and fonts; save and restore keep them out of the
        // rest of the header.
        DrawSwatch(p, *place.entry, swatch);
        p.restore();
        p.setFont(PaintFont());
        // After restore the pen is the red set for the faults, so it is switched to ink for the
        // entry texts.
        p.setPen(kInk);
        p.drawText(QRectF(swatch.right() + 6, swatch.top(),
                          fm.horizontalAdvance(Q(place.entry->text)) + 2, kLegendLine),
                   Qt::AlignLeft | Qt::AlignVCenter, Q(place.entry->text));
    }
}

QPen DuctPen(const DiagramItem& item) {
    // Marks are dashed red and the main line is thick with flat ends. Other ducts are thin, in red
    // when faulty and in ink otherwise.
    if (item.kind != DiagramItem::Kind::Section) return QPen(kFault, 1.5, Qt::DashLine);
    if (item.mainLine) return QPen(kMainLine, 4, Qt::SolidLine, Qt::FlatCap);
    return QPen(item.fault ? kFault : kInk, 1.6, Qt::SolidLine, Qt::FlatCap);
}

// Whether anything of the item can fall in `visible` (an empty one: everything is in sight).
bool InSight(const DiagramItem& item, const QRectF& visible, double reach) {
    // The item's box is grown to cover its joint's points and then `reach` on every side, because
    // pens and symbols can stick out past the box.
    if (visible.isEmpty()) return true;
    const DiagramBox& b = item.box;
    double left = b.x, top = b.y, right = b.x + b.width, bottom = b.y + b.height;
    for (const auto& pt : item.joint) {
        left = std::min(left, pt.x);
        right = std::max(right, pt.x);
        top = std::min(top, pt.y);
        bottom = std::max(bottom, pt.y);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom))
        .adjusted(-reach, -reach, reach, reach)
        .intersects(visible);
}

void PaintTree(QPainter& p, const Diagram& d, const QRectF& visible) {
    const DiagramMetrics m = PaintMetrics();
    // Wider than any pen and symbol reaches out of an item's box and joint.
    const double reach = m.symbolSize + 4;
    std::vector<const DiagramItem*> items;
    items.reserve(d.items.size());
    for (const auto& item : d.items)
        if (InSight(item, visible, reach)) items.push_back(&item);
    // Fills go down first, so ducts, symbols and labels are drawn over them.
    for (const DiagramItem* item : items)
        if (item->fill != CellColour::Normal)
            p.fillRect(R(item->box), item->fill == CellColour::Red ? kRed : kYellow);
    // Joints and ducts, the main line last so that it stays on top.
    for (bool main : {false, true})
        for (const DiagramItem* i : items) {
            const DiagramItem& item = *i;
            // Items with a negative column are left out of this layer and the section layer alike.
            if (item.mainLine != main || item.column < 0) continue;
            p.setPen(DuctPen(item));
            p.setBrush(Qt::NoBrush);
            QPolygonF joint;
            for (const auto& pt : item.joint) joint << P(pt);
            if (!joint.isEmpty()) p.drawPolyline(joint);
            p.drawLine(P(item.ductStart), P(item.ductEnd));
        }
    for (const DiagramItem* i : items) {
        const DiagramItem& item = *i;
        if (item.kind != DiagramItem::Kind::Section || item.column < 0) continue;
        const QColor ink = item.mainLine ? kMainLine : item.fault ? kFault : kInk;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // A dot in the duct's colour marks each section's end. Symbols and shut marks are drawn in
        // ink whatever the section's colour.
        p.drawEllipse(P(item.ductEnd), 2.6, 2.6);
        for (const auto& s : item.symbols) DrawSymbol(p, s.kind, P(s.at), m.symbolSize, kInk);
        if (item.closed) DrawClosedMark(p, P(item.ductEnd));
    }
    // Junctions are not items, so each is tested by its centre against the visible rectangle grown
    // by `reach`.
    for (const auto& s : d.junctions)
        if (visible.isEmpty() || visible.adjusted(-reach, -reach, reach, reach).contains(P(s.at)))
            DrawSymbol(p, s.kind, P(s.at), m.symbolSize, s.fault ? kFault : kInk);
    for (const DiagramItem* item : items)
        for (std::size_t k = 0; k < item->labels.size(); ++k) {
            const auto& label = item->labels[k];
            const bool red = label.alert || item->fault;
            // The first label of an item and every alert label are bold.
            p.setFont(PaintFont(k == 0 || label.alert));
            // Red text on a red fill could not be read, so on a red-filled section alerts and
            // faults are drawn in ink.
            p.setPen(red && item->fill != CellColour::Red ? kFault : kInk);
            p.drawText(R(label.box), Qt::AlignLeft | Qt::AlignVCenter, Q(label.text));
        }
}

}  // namespace

QFont PaintFont(bool bold) {
    // PaintMetrics measures the layout's text with this same font, so changing it changes both the
    // drawing and the label boxes.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

DiagramMetrics PaintMetrics() {
    DiagramMetrics m;
    m.lineHeight = 15;
    m.textWidth = [](std::string_view text) {
        // Measured in the bold face: the widest any label is drawn.
        static const QFontMetricsF fm(PaintFont(true));
        // The label's UTF-8 bytes are decoded with their exact length, so the text needs no
        // terminating zero.
        return fm.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    };
    return m;
}

QSizeF DiagramPictureSize(const Diagram& d) {
    // The width is the header's, which is already at least the tree's width; the height stacks the
    // header and the tree, with a margin on each side.
    return {HeaderWidth(d) + 2 * kMargin, HeaderHeight(d) + d.bounds.height + 2 * kMargin};
}

QPointF DiagramTreeOrigin(const Diagram& d) {
    return {kMargin, kMargin + HeaderHeight(d)};
}

void PaintDiagram(QPainter& p, const Diagram& d, const QRectF& exposed) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(QRectF(QPointF(0, 0), DiagramPictureSize(d)), Qt::white);
    p.translate(kMargin, kMargin);
    PaintHeader(p, d);
    // DiagramTreeOrigin already includes the margin, so only the header's height is added to the
    // first shift.
    p.translate(DiagramTreeOrigin(d) - QPointF(kMargin, kMargin));
    // `exposed` is in picture coordinates; moving it by the tree origin puts it in the items'
    // coordinates for InSight. An empty rectangle draws everything.
    PaintTree(p, d, exposed.translated(-DiagramTreeOrigin(d)));
    p.restore();
}

QByteArray PaintedPng(QSize size, const std::function<void(QPainter&)>& paint) {
    QImage image(size, QImage::Format_RGB32);
    // An image that cannot be allocated gives empty bytes, which WritePictureFile reports as
    // ENOMEM.
    if (image.isNull()) return {};
    image.fill(Qt::white);
    {
        // The painter lives in its own block, so it ends and finishes drawing before the image is
        // saved.
        QPainter p(&image);
        paint(p);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return bytes;
}

QByteArray PaintedSvg(QSizeF size, const QString& title,
                      const std::function<void(QPainter&)>& paint) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    // The size is set in whole pixels and the view box in exact values, so the painter's
    // coordinates map one to one onto the SVG's.
    svg.setSize(size.toSize());
    svg.setViewBox(QRectF(QPointF(0, 0), size));
    svg.setTitle(title);
    QPainter p;
    // A painter that fails to begin or end gives empty bytes, as PaintedPng does on failure.
    if (!p.begin(&svg)) return {};
    paint(p);
    if (!p.end()) return {};
    return bytes;
}

WriteResult WritePictureFile(const QString& path, const QByteArray& bytes) {
    // Empty bytes mean the painting failed, so no file is replaced and ENOMEM is returned.
    if (bytes.isEmpty()) return WriteResult::Error(ENOMEM);
    return WriteFileReplacing(
        path.toStdString(),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

WriteResult WriteDiagramSvg(const Diagram& d, const QString& path, const QString& title) {
    return WritePictureFile(
        path, PaintedSvg(DiagramPictureSize(d), title, [&](QPainter& p) { PaintDiagram(p, d); }));
}

WriteResult WriteDiagramPng(const Diagram& d, const QString& path, double scale) {
    const QSizeF full = DiagramPictureSize(d) * scale;
    // The pixel size is truncated and at least 1 × 1: a 1000.7 × 400 picture at scale 0.5 gives
    // 500 × 200. The painter is scaled by the same factor, so the drawing fills the image.
    const QSize size(std::max(1, static_cast<int>(full.width())),
                     std::max(1, static_cast<int>(full.height())));
    return WritePictureFile(path, PaintedPng(size, [&](QPainter& p) {
                                p.scale(scale, scale);
                                PaintDiagram(p, d);
                            }));
}

}  // namespace kvilon
