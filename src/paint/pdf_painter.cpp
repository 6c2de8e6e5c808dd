/*
 * Turns text and a QPainter's drawing into PDF page operators appended to a PdfPen's content.
 * ShowText takes a fast path when the raw font has a glyph for every letter, sending the whole
 * string to ShowGlyphRun as one Tj; otherwise it lets QTextLayout choose runs and fonts and places
 * each glyph with TJ adjustments. Glyphs of fonts the file cannot embed are filled as outlines.
 * The paint engine records the painter's transform, pen, brush and clip; on each draw, Block wraps
 * the clip and transform in a q…Q state whose cm turns y downward, and Paints writes only the
 * colours and stroke settings that changed.
 */
#include "paint/pdf_painter.hpp"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <vector>

namespace kvilon {

namespace {

// A glyph's outline where its font cannot be embedded: filled in the fill colour.
void AppendPath(PdfContent& c, const QPainterPath& path, const QTransform& to) {
    // A curve element is followed by its two data elements, which the curve case consumes with i
    // += 2, so the data case never draws anything.
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p = to.map(QPointF(e.x, e.y));
        switch (e.type) {
            case QPainterPath::MoveToElement:
                c.Num(p.x()).Num(p.y()).Op("m");
                break;
            case QPainterPath::LineToElement:
                c.Num(p.x()).Num(p.y()).Op("l");
                break;
            case QPainterPath::CurveToElement: {
                const QPointF b = to.map(path.elementAt(i + 1)), d = to.map(path.elementAt(i + 2));
                c.Num(p.x()).Num(p.y()).Num(b.x()).Num(b.y()).Num(d.x()).Num(d.y()).Op("c");
                i += 2;
                break;
            }
            case QPainterPath::CurveToDataElement:
                break;
        }
    }
}

// Glyphs of `raw` from `origin`, `positions` relative to it (none: each after the one before).
void ShowGlyphs(const PdfPen& pen, const QRawFont& raw, const QList<quint32>& glyphs,
                const QList<QPointF>* positions, QPointF origin, double spacing, bool flipped,
                const QString& text) {
    if (glyphs.isEmpty()) return;
    PdfContent& c = pen.content;
    const double size = raw.pixelSize();
    // A point of the painter's as the PDF's.
    const auto at = [&](QPointF p) { return flipped ? p : QPointF(p.x(), pen.pageHeight - p.y()); };
    const int font = pen.file.Font(raw);
    // An unembeddable font leaves the text object, because each glyph becomes a filled path.
    if (font < 0) {
        c.Graphics();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QPointF p = origin + (positions ? (*positions)[i] : QPointF());
            QTransform to = QTransform::fromTranslate(p.x(), p.y());
            // Qt applies the left transform first: a glyph point (0, -5) at p (10, 100) moves to
            // (10, 95), then flips to (10, 747) on an 842-point page.
            if (!flipped) to = to * QTransform(1, 0, 0, -1, 0, pen.pageHeight);
            AppendPath(c, raw.pathForGlyph(glyphs[i]), to);
            c.Op("f");
        }
        return;
    }
    // Only the unpositioned fast path has one letter per glyph; glyphs from a layout are not
    // paired, so their letters are looked up in the font.
    pen.file.Use(font, glyphs.constData(), glyphs.size(), text, !positions);
    if (!positions) {
        ShowGlyphRun(pen, font, size, glyphs.constData(), glyphs.size(), origin, spacing, flipped);
        return;
    }
    c.Text();
    c.TextFont(font, size, spacing);
    const auto place = [&](QPointF p) {
        const QPointF q = at(p);
        if (flipped)
            c.TextFlippedAt(q.x(), q.y());
        else
            c.TextAt(q.x(), q.y());
    };
    // Each glyph where the layout put it: the difference from where it would fall by its
    // advance in thousandths of the size, a new line where the baseline moves.
    std::string& ops = c.ops;
    // TJ numbers move the next glyph left by that many thousandths of the size. For example, size
    // 10, last x 0, advance 0.5 and no spacing give natural 5; a glyph at 6 then gets -100, one
    // point to the right.
    bool open = false;
    QPointF last;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const QPointF p = (*positions)[i];
        // A baseline change cannot be expressed inside TJ, so the array is closed and the next
        // glyph is positioned anew.
        if (open && std::abs(p.y() - last.y()) > 1e-3) {
            ops += "] TJ\n";
            open = false;
        }
        if (!open) {
            place(origin + p);
            ops += '[';
            open = true;
        } else {
            const double natural =
                last.x() + pen.file.Advance(font, glyphs[i - 1]) * size + spacing;
            const double shift = (natural - p.x()) * 1000 / size;
            // A difference under half a thousandth is dropped to keep the operators short.
            if (std::abs(shift) > 0.5) c.Num(shift, 1);
        }
        PdfFile::AppendGlyphs(ops, &glyphs[i], 1);
        last = p;
    }
    // The array is always open here, because an empty glyph list returned at the top.
    ops += "] TJ\n";
}

}  // namespace

// The y is flipped here itself, unlike the positioned path, which flips through its lambda.
void ShowGlyphRun(const PdfPen& pen, int font, double size, const quint32* glyphs, qsizetype count,
                  QPointF origin, double spacing, bool flipped) {
    PdfContent& c = pen.content;
    c.Text();
    c.TextFont(font, size, spacing);
    if (flipped)
        c.TextFlippedAt(origin.x(), origin.y());
    else
        c.TextAt(origin.x(), pen.pageHeight - origin.y());
    PdfFile::AppendGlyphs(c.ops, glyphs, count);
    c.ops += " Tj\n";
}

void ShowText(const PdfPen& pen, const QRawFont& raw, const QFont& font, QPaintDevice* device,
              const QString& text, QPointF origin, double spacing, bool flipped) {
    if (text.isEmpty()) return;
    if (raw.isValid()) {
        const QList<quint32> glyphs = raw.glyphIndexesForString(text);
        // Glyph 0 is a font's missing glyph. A string with any missing letter, or with a glyph
        // count that differs from its UTF-16 length, goes to the layout instead.
        if (glyphs.size() == text.size() && !glyphs.contains(0u)) {
            ShowGlyphs(pen, raw, glyphs, nullptr, origin, spacing, flipped, text);
            return;
        }
    }
    QTextLayout layout(text, font, device);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    // One line of practically unlimited width, so the layout never wraps.
    QTextLine line = layout.createLine();
    if (!line.isValid()) return;
    line.setLineWidth(1e6);
    layout.endLayout();
    // Layout positions are relative to the line's top; subtracting the ascent makes them relative
    // to the baseline, so `origin` is the baseline.
    const QPointF baseline(0, line.ascent());
    const auto runs = layout.glyphRuns();
    std::vector<QList<QPointF>> positions;
    // Each glyph's x with its run and index, so that glyphs of all runs can be put in
    // left-to-right order.
    std::vector<std::pair<double, std::pair<std::size_t, qsizetype>>> order;
    for (const QGlyphRun& run : runs) {
        positions.push_back(run.positions());
        for (qsizetype i = 0; i < positions.back().size(); ++i) {
            positions.back()[i] -= baseline;
            order.push_back({positions.back()[i].x(), {positions.size() - 1, i}});
        }
    }
    // The letter spacing after each letter, whichever font shows it: the layout leaves it out.
    // Its glyphs, one a letter from left to right, are the letters in turn.
    if (spacing != 0 && order.size() == static_cast<std::size_t>(text.toUcs4().size())) {
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t k = 0; k < order.size(); ++k) {
            const auto [run, i] = order[k].second;
            positions[run][i].rx() += spacing * static_cast<double>(k);
        }
    }
    // Each run is shown in its own raw font, which may be a fallback font lending missing letters.
    for (std::size_t r = 0; r < positions.size(); ++r)
        ShowGlyphs(pen, runs[static_cast<qsizetype>(r)].rawFont(),
                   runs[static_cast<qsizetype>(r)].glyphIndexes(), &positions[r], origin, spacing,
                   flipped, text);
}

// ---- the paint device

class PdfPaintDevice::Engine : public QPaintEngine {
  public:
    // The features reported leave out the Porter-Duff modes, perspective, object-bounding
    // gradients and conical gradients.
    explicit Engine(const PdfPen& pen)
        : QPaintEngine(AllFeatures & ~(PorterDuff | PerspectiveTransform |
                                       ObjectBoundingModeGradients | ConicalGradientFill)),
          pen_(pen) {}

    // Forces the first draw to open a saved state and write the transform.
    bool begin(QPaintDevice*) override {
        open_ = false;
        dirty_ = true;
        clipOn_ = false;
        clip_ = {};
        transform_ = {};
        return true;
    }

    // Q restores the colour and text state PdfContent tracked, so Forget makes it write them
    // again.
    bool end() override {
        if (open_) {
            pen_.content.Graphics();
            pen_.content.Op("Q");
            pen_.content.Forget();
        }
        open_ = false;
        return true;
    }

    Type type() const override { return User; }

    // The pen and brush are only recorded and are written by Paints at the next draw; a clip path
    // takes precedence over a clip region.
    void updateState(const QPaintEngineState& s) override {
        const DirtyFlags flags = s.state();
        if (flags & DirtyTransform) {
            transform_ = s.transform();
            dirty_ = true;
        }
        if (flags & DirtyPen) stroke_ = s.pen();
        if (flags & DirtyBrush) brush_ = s.brush();
        if (flags & DirtyClipPath) {
            Clip(s.clipPath(), s.clipOperation());
        } else if (flags & DirtyClipRegion) {
            QPainterPath path;
            path.addRegion(s.clipRegion());
            Clip(path, s.clipOperation());
        } else if (flags & DirtyClipEnabled) {
            // Enabling clipping with no stored clip leaves clipping off.
            clipOn_ = s.isClipEnabled() && !clip_.isEmpty();
            dirty_ = true;
        }
    }

    void drawPath(const QPainterPath& path) override {
        if (path.isEmpty()) return;
        const bool fill = brush_.style() != Qt::NoBrush, stroke = stroke_.style() != Qt::NoPen;
        if (!fill && !stroke) return;
        Block();
        Paints(fill, stroke);
        // The path stays in the painter's own coordinates, because Block's cm maps them to the
        // page.
        AppendPath(pen_.content, path, QTransform());
        pen_.content.Op(Painting(fill, stroke, path.fillRule() == Qt::OddEvenFill));
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        if (count < 2) return;
        const bool closed = mode != PolylineMode;
        const bool fill = closed && brush_.style() != Qt::NoBrush;
        const bool stroke = stroke_.style() != Qt::NoPen;
        if (!fill && !stroke) return;
        Block();
        Paints(fill, stroke);
        PdfContent& c = pen_.content;
        for (int i = 0; i < count; ++i)
            c.Num(points[i].x()).Num(points[i].y()).Op(i == 0 ? "m" : "l");
        // Closing only polygons and fill modes; a polyline stays open and is only stroked.
        if (closed) c.Op("h");
        c.Op(Painting(fill, stroke, mode == OddEvenMode));
    }

    // The report's drawings are lines and text only.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

    // Qt draws text in the pen's colour, which therefore becomes the fill colour here; flipped is
    // true because the cm already turns y down. Raw fonts are cached by the font's key.
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const QString text = item.text();
        if (text.isEmpty()) return;
        Block();
        const QColor colour = stroke_.color();
        pen_.content.Fill(colour.red(), colour.green(), colour.blue());
        const QFont font = item.font();
        const QString key = font.key();
        auto found = raws_.find(key);
        if (found == raws_.end()) found = raws_.emplace(key, QRawFont::fromFont(font)).first;
        ShowText(pen_, found->second, font, paintDevice(), text, p, 0, true);
    }

  private:
    // The operator that fills and strokes the path given.
    static const char* Painting(bool fill, bool stroke, bool oddEven) {
        // Callers return early when neither fill nor stroke is set, so "S" means stroke only.
        if (fill && stroke) return oddEven ? "B*" : "B";
        return fill ? (oddEven ? "f*" : "f") : "S";
    }

    void Clip(const QPainterPath& path, Qt::ClipOperation op) {
        // The clip is stored in device coordinates, because Block writes it before the cm, under
        // the flip alone.
        const QPainterPath onDevice = transform_.map(path);
        if (op == Qt::NoClip) {
            clipOn_ = false;
            clip_ = {};
        } else if (op == Qt::IntersectClip && clipOn_) {
            clip_ = clip_.intersected(onDevice);
        } else {
            clip_ = onDevice;
            clipOn_ = true;
        }
        dirty_ = true;
    }

    // The clip and the transformation in force: set anew in a saved state of their own.
    void Block() {
        PdfContent& c = pen_.content;
        c.Graphics();
        if (!dirty_) return;
        if (open_) c.Op("Q");
        c.Op("q");
        c.Forget();
        width_ = -1;
        cap_ = join_ = -1;
        strokeRgb_ = -1;
        dash_.clear();
        open_ = true;
        dirty_ = false;
        const QTransform flip(1, 0, 0, -1, 0, pen_.pageHeight);
        if (clipOn_) {
            AppendPath(c, clip_, flip);
            c.Op(clip_.fillRule() == Qt::OddEvenFill ? "W* n" : "W n");
        }
        const QTransform m = transform_ * flip;
        // Qt's m11, m12, m21, m22, dx, dy are in the order of PDF's a b c d e f.
        c.Num(m.m11(), 4).Num(m.m12(), 4).Num(m.m21(), 4).Num(m.m22(), 4);
        c.Num(m.dx(), 3).Num(m.dy(), 3).Op("cm");
    }

    // The colours and the pen's width, ends, joins and dashes, each given when it changes.
    void Paints(bool fill, bool stroke) {
        PdfContent& c = pen_.content;
        if (fill) {
            const QColor b = brush_.color();
            c.Fill(b.red(), b.green(), b.blue());
        }
        if (!stroke) return;
        const QColor s = stroke_.color();
        // Colours are packed into one int; the initial -1 never matches a colour.
        const int rgb = s.red() << 16 | s.green() << 8 | s.blue();
        if (rgb != strokeRgb_) {
            strokeRgb_ = rgb;
            c.Num(s.red() / 255.0, 3).Num(s.green() / 255.0, 3).Num(s.blue() / 255.0, 3).Op("RG");
        }
        double width = stroke_.widthF();
        // A cosmetic or zero width is that many points on the page: under a transform that scales
        // by 2, a 1-point line gets width 0.5.
        if (stroke_.isCosmetic() || width <= 0) {
            // So many pixels whatever the scale.
            const double scale = std::sqrt(std::abs(transform_.determinant()));
            width = std::max(width, 1.0) / std::max(scale, 1e-9);
        }
        if (width != width_) {
            width_ = width;
            c.Num(width, 3).Op("w");
        }
        // Qt's square cap, the remaining style, is PDF's projecting cap 2.
        const int cap = stroke_.capStyle() == Qt::FlatCap    ? 0
                        : stroke_.capStyle() == Qt::RoundCap ? 1
                                                             : 2;
        if (cap != cap_) {
            cap_ = cap;
            c.Num(cap, 0).Op("J");
        }
        // Miter joins map to PDF's 0.
        const int join = stroke_.joinStyle() == Qt::RoundJoin   ? 1
                         : stroke_.joinStyle() == Qt::BevelJoin ? 2
                                                                : 0;
        if (join != join_) {
            join_ = join;
            c.Num(join, 0).Op("j");
        }
        // Qt's dashes are in pen widths.
        PdfContent dash;
        dash.ops = "[";
        if (stroke_.style() != Qt::SolidLine)
            for (const double d : stroke_.dashPattern()) dash.Num(d * std::max(width, 1e-3), 3);
        dash.ops += "] ";
        dash.Num(stroke_.style() != Qt::SolidLine ? stroke_.dashOffset() * width : 0, 3);
        // The whole dash operand is compared as text, so an unchanged pattern is not written
        // again.
        if (dash.ops != dash_) {
            dash_ = dash.ops;
            c.ops += dash.ops;
            c.Op("d");
        }
    }

    PdfPen pen_;
    QTransform transform_;
    QPen stroke_;
    QBrush brush_;
    QPainterPath clip_;
    bool clipOn_ = false, open_ = false, dirty_ = true;
    double width_ = -1;
    int cap_ = -1, join_ = -1, strokeRgb_ = -1;
    // The last dash operand written in the current saved state.
    std::string dash_;
    std::map<QString, QRawFont> raws_;
};

PdfPaintDevice::PdfPaintDevice(const PdfPen& pen, QSizeF size)
    : size_(size), engine_(std::make_unique<Engine>(pen)) {}

PdfPaintDevice::~PdfPaintDevice() = default;

QPaintEngine* PdfPaintDevice::paintEngine() const {
    return engine_.get();
}

// Sizes are rounded up to whole points; millimetres follow from 72 dpi, so 595 points give 210.
int PdfPaintDevice::metric(PaintDeviceMetric metric) const {
    // One unit a point, as on the page.
    constexpr int kDpi = 72;
    switch (metric) {
        case PdmWidth:
            return static_cast<int>(std::ceil(size_.width()));
        case PdmHeight:
            return static_cast<int>(std::ceil(size_.height()));
        case PdmWidthMM:
            return static_cast<int>(std::lround(size_.width() * 25.4 / kDpi));
        case PdmHeightMM:
            return static_cast<int>(std::lround(size_.height() * 25.4 / kDpi));
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return kDpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
    }
    // Any other metric reports 0.
    return 0;
}

}  // namespace kvilon
