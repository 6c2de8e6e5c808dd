#include "paint/pdf_typesetter.hpp"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "paint/report_pictures.hpp"

namespace kvilon {

namespace {

// One unit of the device is one point, the unit of the laid out pages.
constexpr int kPointsPerInch = 72;

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QColor Colour(const Rgb& c) {
    return QColor(c.red, c.green, c.blue);
}

QFont MakeFont(const ReportFont& f) {
    // Metric-compatible with Times New Roman, Arial and Courier New: the template's column
    // widths were made for those.
    static const char* const kFamilies[] = {"Liberation Serif", "Liberation Sans",
                                            "Liberation Mono"};
    QFont font(QString::fromLatin1(kFamilies[static_cast<int>(f.family)]));
    font.setPointSizeF(f.points);
    font.setBold(f.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    // Unshaped: no ligatures, so that "fi" stays two letters a reader can search for.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

void SetUp(QPdfWriter& writer, double width, double height, bool landscape = false) {
    writer.setResolution(kPointsPerInch);
    writer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(width, height), QPageSize::Point, {}, QPageSize::FuzzyMatch),
                    landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(0, 0, 0, 0), QPageLayout::Point));
}

// A picture painted as strokes: the part the page shows, scaled into its place.
void PaintPart(QPainter& p, const PageImage& im, const ReportPicture& pic,
               const PaintedDrawing& drawing) {
    const double pw = im.partWidth > 0 ? im.partWidth : pic.width;
    const double ph = im.partHeight > 0 ? im.partHeight : pic.height;
    const QRectF place(im.x, im.y, im.width, im.height);
    p.save();
    p.setClipRect(place);
    p.translate(im.x, im.y);
    p.scale(im.width / pw, im.height / ph);
    p.translate(-im.partX, -im.partY);
    drawing.paint(p, QRectF(im.partX, im.partY, pw, ph));
    p.restore();
}

}  // namespace

// The fonts measured so far, and the widths of the texts measured in them: a report repeats
// its numbers and words many times.
struct PdfTypesetter::Fonts {
    QByteArray none;
    QBuffer device{&none};
    QPdfWriter writer{&device};
    struct Measured {
        ReportFont key;
        QFont font;
        QFontMetricsF metrics;
        // The font's own glyphs and advances: text is placed glyph by glyph from them rather
        // than laid out anew for every cell, which a report of thousands of pages waits on.
        QRawFont raw;
        std::unordered_map<std::string, double> widths;

        // The glyphs of `text` from their origin on the baseline, each letter followed by the
        // font's spacing; false when the font lacks one of them (the painter then finds
        // another font for it).
        bool Glyphs(const QString& text, QList<quint32>& glyphs, QList<QPointF>& positions,
                    double& width) const {
            if (!raw.isValid()) return false;
            glyphs = raw.glyphIndexesForString(text);
            if (glyphs.size() != text.size() || glyphs.contains(0u)) return false;
            const QList<QPointF> advances =
                raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
            positions.resize(glyphs.size());
            double x = 0;
            for (qsizetype i = 0; i < glyphs.size(); ++i) {
                positions[i] = QPointF(x, 0);
                x += advances[i].x() + key.letterSpacing;
            }
            width = x;
            return true;
        }
    };
    std::deque<Measured> fonts;

    Fonts() { SetUp(writer, 595, 842); }

    Measured& Of(const ReportFont& f) {
        for (auto& m : fonts)
            if (m.key == f) return m;
        const QFont font = MakeFont(f);
        QRawFont raw = QRawFont::fromFont(font);
        raw.setPixelSize(f.points);  // a unit of the device is a point
        fonts.push_back({f, font, QFontMetricsF(font, &writer), raw, {}});
        return fonts.back();
    }
};

PdfTypesetter::PdfTypesetter() = default;
PdfTypesetter::~PdfTypesetter() = default;

PdfTypesetter::Fonts& PdfTypesetter::Measured() const {
    // Made at the first report: a window that writes none needs no PDF device.
    if (!fonts_) fonts_ = std::make_unique<Fonts>();
    return *fonts_;
}

double PdfTypesetter::TextWidth(const ReportFont& font, std::string_view utf8) const {
    auto& m = Measured().Of(font);
    // The metrics leave out the spacing the painter adds after each character.
    auto width = [&] {
        const QString text = Q(utf8);
        QList<quint32> glyphs;
        QList<QPointF> positions;
        double w = 0;
        if (m.Glyphs(text, glyphs, positions, w)) return w;
        return m.metrics.horizontalAdvance(text) +
               font.letterSpacing * static_cast<double>(text.size());
    };
    // Few texts are long; the short ones (numbers, words) recur.
    if (utf8.size() > 32) return width();
    const auto [it, added] = m.widths.try_emplace(std::string(utf8), 0.0);
    if (added) it->second = width();
    return it->second;
}

double PdfTypesetter::LineHeight(const ReportFont& font) const {
    return Measured().Of(font).metrics.lineSpacing();
}

double PdfTypesetter::Ascent(const ReportFont& font) const {
    return Measured().Of(font).metrics.ascent();
}

namespace {

// The bytes of the document, passed on as they are made rather than kept to the end.
class PieceDevice : public QIODevice {
  public:
    explicit PieceDevice(PieceWriter out) : out_(std::move(out)) {}
    qint64 size() const override { return written_; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        out_(std::string_view(data, static_cast<std::size_t>(length)));
        written_ += length;
        return length;
    }

  private:
    PieceWriter out_;
    qint64 written_ = 0;
};

}  // namespace

class PdfTypesetter::Document : public PdfDocument {
  public:
    Document(const PdfTypesetter& ts, double width, double height, const std::string& title,
             const std::vector<ReportPicture>& pictures, PieceWriter out)
        : ts_(ts), width_(width), height_(height), pictures_(pictures), device_(std::move(out)) {
        device_.open(QIODevice::WriteOnly);
        writer_.setTitle(Q(title));
        writer_.setCreator(QStringLiteral("Kvilon"));
        for (const ReportPicture& pic : pictures_)
            images_.push_back(pic.drawing || pic.png.empty()
                                  ? QImage()
                                  : QImage::fromData(reinterpret_cast<const uchar*>(pic.png.data()),
                                                     static_cast<int>(pic.png.size()), "PNG"));
    }

    void AddPage(const ReportPage& page) override {
        if (failed_) return;
        if (!painter_.isActive()) {
            // The first page's layout is the writer's before painting begins.
            landscape_ = page.landscape;
            SetUp(writer_, width_, height_, landscape_);
            if (!painter_.begin(&writer_)) {
                failed_ = true;
                return;
            }
            painter_.setRenderHint(QPainter::Antialiasing);
        } else {
            // A turned page: the layout changes before the page begins.
            if (page.landscape != landscape_) {
                landscape_ = page.landscape;
                writer_.setPageOrientation(landscape_ ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait);
            }
            writer_.newPage();
        }
        ts_.PaintPage(painter_, page, pictures_, images_);
    }

    bool Finish(std::string* error) override {
        if (failed_) {
            if (error) *error = "не удалось начать документ PDF";
            return false;
        }
        if (!painter_.isActive()) AddPage({});  // a document has a page
        if (!painter_.end()) {
            if (error) *error = "не удалось закончить документ PDF";
            return false;
        }
        return true;
    }

  private:
    const PdfTypesetter& ts_;
    double width_, height_;
    const std::vector<ReportPicture> pictures_;
    std::vector<QImage> images_;
    PieceDevice device_;
    QPdfWriter writer_{&device_};
    QPainter painter_;
    bool landscape_ = false, failed_ = false;
};

std::unique_ptr<PdfDocument> PdfTypesetter::StartPdf(double width, double height,
                                                     const std::string& title,
                                                     const std::vector<ReportPicture>& pictures,
                                                     PieceWriter out, std::string*) const {
    return std::make_unique<Document>(*this, width, height, title, pictures, std::move(out));
}

void PdfTypesetter::PaintPage(QPainter& p, const ReportPage& page,
                              const std::vector<ReportPicture>& pictures,
                              const std::vector<QImage>& images) const {
    // Boxes and lines of a colour (and width) as one path each, the borders that
    // neighbouring cells share once.
    std::map<std::tuple<int, int, int>, QPainterPath> fills;
    for (const PageBox& b : page.boxes)
        fills[{b.fill.red, b.fill.green, b.fill.blue}].addRect(QRectF(b.x, b.y, b.width, b.height));
    p.setPen(Qt::NoPen);
    for (const auto& [rgb, path] : fills)
        p.fillPath(path, QColor(std::get<0>(rgb), std::get<1>(rgb), std::get<2>(rgb)));
    // The page's texts gathered into one run of glyphs per font and colour: the PDF
    // then sets each font once a page rather than once a cell.
    struct Run {
        const Fonts::Measured* font;
        Rgb colour;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    std::vector<Run> runs;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    for (const PageText& t : page.texts) {
        if (t.text.empty()) continue;
        const QString text = Q(t.text);
        const auto& measured = Measured().Of(t.font);
        double width = 0;
        if (measured.Glyphs(text, glyphs, positions, width)) {
            auto run = std::find_if(runs.begin(), runs.end(), [&](const Run& r) {
                return r.font == &measured && r.colour == t.colour;
            });
            if (run == runs.end()) run = runs.insert(runs.end(), {&measured, t.colour, {}, {}});
            run->glyphs += glyphs;
            for (const QPointF& at : positions)
                run->positions.push_back(at + QPointF(t.x, t.baseline));
            continue;
        }
        p.setFont(measured.font);
        p.setPen(Colour(t.colour));
        if (t.font.letterSpacing == 0) {
            p.drawText(QPointF(t.x, t.baseline), text);
            continue;
        }
        // The PDF engine leaves a font's letter spacing out: the text is narrowed to
        // the width it was laid out in instead.
        const double plain = measured.metrics.horizontalAdvance(text);
        p.save();
        p.translate(t.x, t.baseline);
        if (plain > 0) p.scale(TextWidth(t.font, t.text) / plain, 1);
        p.drawText(QPointF(0, 0), text);
        p.restore();
    }
    for (const Run& r : runs) {
        QGlyphRun run;
        run.setRawFont(r.font->raw);
        run.setGlyphIndexes(r.glyphs);
        run.setPositions(r.positions);
        p.setPen(Colour(r.colour));
        p.drawGlyphRun(QPointF(0, 0), run);
    }
    std::map<std::tuple<double, int, int, int>, std::set<std::array<double, 4>>> strokes;
    for (const PageLine& l : page.lines) {
        // A line is the same drawn either way.
        std::array<double, 4> ends{l.x1, l.y1, l.x2, l.y2};
        if (std::tie(l.x2, l.y2) < std::tie(l.x1, l.y1)) ends = {l.x2, l.y2, l.x1, l.y1};
        strokes[{l.width, l.colour.red, l.colour.green, l.colour.blue}].insert(ends);
    }
    for (const auto& [pen, lines] : strokes) {
        const auto& [width, red, green, blue] = pen;
        p.setPen(QPen(QColor(red, green, blue), width, Qt::SolidLine, Qt::SquareCap));
        std::vector<QLineF> all;
        all.reserve(lines.size());
        for (const auto& e : lines) all.emplace_back(e[0], e[1], e[2], e[3]);
        p.drawLines(all.data(), static_cast<int>(all.size()));
    }
    for (const PageImage& im : page.images) {
        if (im.picture >= images.size()) continue;
        const ReportPicture& pic = pictures[im.picture];
        if (const auto* drawing = dynamic_cast<const PaintedDrawing*>(pic.drawing.get()))
            PaintPart(p, im, pic, *drawing);
        else if (!images[im.picture].isNull())
            p.drawImage(QRectF(im.x, im.y, im.width, im.height), images[im.picture]);
    }
}

}  // namespace kvilon
