#include "paint/pdf_typesetter.hpp"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "paint/pdf_file.hpp"
#include "paint/pdf_painter.hpp"
#include "paint/report_pictures.hpp"
#include "support/text.hpp"

namespace kvilon {

namespace {

// One unit of the device is one point, the unit of the laid out pages.
constexpr int kPointsPerInch = 72;

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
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

void SetUp(QPdfWriter& writer, double width, double height) {
    writer.setResolution(kPointsPerInch);
    writer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(width, height), QPageSize::Point, {}, QPageSize::FuzzyMatch),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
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

// The fonts measured so far, and the glyphs and advances of their letters: a report of
// thousands of pages measures and shows the same few letters millions of times.
struct PdfTypesetter::Fonts {
    QByteArray none;
    QBuffer device{&none};
    QPdfWriter writer{&device};
    struct Measured {
        ReportFont key;
        std::size_t index = 0;  // among the fonts measured
        QFont font;
        QFontMetricsF metrics;
        QRawFont raw;
        bool valid = false;
        // Where the letters of the alphabets a report uses are looked up once.
        static constexpr char32_t kTabled = 0x2500;
        struct Letter {
            quint32 glyph = 0;  // 0: the font lacks it
            double advance = 0;
            bool known = false;
        };
        std::vector<Letter> letters;
        std::unordered_map<char32_t, Letter> rare;

        // The font's own glyph of a letter and its advance (without the spacing); none for a
        // letter it lacks or one outside the first plane (two units of UTF-16).
        const Letter* Of(char32_t letter) {
            if (letter > 0xffff || !valid) return nullptr;
            if (letters.empty()) letters.resize(kTabled);
            Letter& l = letter < kTabled ? letters[letter] : rare[letter];
            if (!l.known) {
                l.known = true;
                const QList<quint32> glyphs =
                    raw.glyphIndexesForString(QString::fromUcs4(&letter, 1));
                if (glyphs.size() == 1 && glyphs[0] != 0) {
                    l.glyph = glyphs[0];
                    l.advance =
                        raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics)[0].x();
                }
            }
            return l.glyph != 0 ? &l : nullptr;
        }

        // The glyphs of `utf8` (added to `glyphs`, with their letters) and its width, each
        // letter followed by the font's spacing; false when the font lacks one of them (the
        // text is then laid out by Qt, which finds another font for it).
        bool Glyphs(std::string_view utf8, std::vector<quint32>* glyphs,
                    std::vector<char32_t>* text, double& width) {
            double x = 0;
            for (std::size_t pos = 0; pos < utf8.size();) {
                const char32_t c = NextCodePoint(utf8, pos);
                const Letter* l = Of(c);
                if (!l) return false;
                if (glyphs) glyphs->push_back(l->glyph);
                if (text) text->push_back(c);
                x += l->advance + key.letterSpacing;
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
        fonts.push_back(
            {f, fonts.size(), font, QFontMetricsF(font, &writer), raw, raw.isValid(), {}, {}});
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
    double width = 0;
    if (m.Glyphs(utf8, nullptr, nullptr, width)) return width;
    // The metrics leave out the spacing the painter adds after each character.
    const QString text = Q(utf8);
    return m.metrics.horizontalAdvance(text) +
           font.letterSpacing * static_cast<double>(text.size());
}

double PdfTypesetter::LineHeight(const ReportFont& font) const {
    return Measured().Of(font).metrics.lineSpacing();
}

double PdfTypesetter::Ascent(const ReportFont& font) const {
    return Measured().Of(font).metrics.ascent();
}

class PdfTypesetter::Document : public PdfDocument {
  public:
    Document(const PdfTypesetter& ts, double width, double height, const std::string& title,
             const std::vector<ReportPicture>& pictures, PieceWriter out)
        : ts_(ts),
          width_(width),
          height_(height),
          title_(title),
          pictures_(pictures),
          file_(std::move(out)) {}

    void AddPage(const ReportPage& page) override {
        const double w = page.landscape ? height_ : width_, h = page.landscape ? width_ : height_;
        file_.AddPage(w, h, Painted(page, h, QSizeF(w, h)));
    }

    void AddToPage(std::size_t index, const ReportPage& more) override {
        const double w = more.landscape ? height_ : width_, h = more.landscape ? width_ : height_;
        file_.AddToPage(index, Painted(more, h, QSizeF(w, h)));
    }

    bool Finish(std::string* error) override { return file_.Finish(title_, error); }

  private:
    // A page's operators in a state of their own: the streams of one page run on in the
    // state the one before left (its letter spacing, its colours).
    std::string Painted(const ReportPage& page, double height, QSizeF size) {
        PdfContent content;
        content.Op("q");
        Paint(page, {file_, content, height}, size);
        content.Graphics();
        content.Op("Q");
        return std::move(content.ops);
    }
    void Paint(const ReportPage& page, const PdfPen& pen, QSizeF size);

    // The file's number of a measured font, looked up once.
    int FileFont(const Fonts::Measured& m) {
        if (fileFonts_.size() <= m.index) fileFonts_.resize(m.index + 1, kUnknown);
        int& font = fileFonts_[m.index];
        if (font == kUnknown) font = file_.Font(m.raw);
        return font;
    }
    static constexpr int kUnknown = -2;
    std::vector<int> fileFonts_;
    std::vector<quint32> glyphs_;
    std::vector<char32_t> letters_;

    const PdfTypesetter& ts_;
    double width_, height_;
    const std::string title_;
    const std::vector<ReportPicture>& pictures_;
    std::map<std::size_t, std::string> images_;  // the file's name of each picture drawn
    PdfFile file_;
};

std::unique_ptr<PdfDocument> PdfTypesetter::StartPdf(double width, double height,
                                                     const std::string& title,
                                                     const std::vector<ReportPicture>& pictures,
                                                     PieceWriter out, std::string*) const {
    return std::make_unique<Document>(*this, width, height, title, pictures, std::move(out));
}

void PdfTypesetter::Document::Paint(const ReportPage& page, const PdfPen& pen, QSizeF size) {
    PdfContent& c = pen.content;
    const double h = pen.pageHeight;
    // Boxes and lines of a colour (and width) as one path each, the borders that
    // neighbouring cells share once.
    std::map<std::tuple<int, int, int>, std::vector<const PageBox*>> fills;
    for (const PageBox& b : page.boxes)
        fills[{b.fill.red, b.fill.green, b.fill.blue}].push_back(&b);
    for (const auto& [rgb, boxes] : fills) {
        c.Fill(std::get<0>(rgb), std::get<1>(rgb), std::get<2>(rgb));
        for (const PageBox* b : boxes)
            c.Num(b->x).Num(h - b->y - b->height).Num(b->width).Num(b->height).Op("re");
        c.Op("f");
    }
    for (const PageText& t : page.texts) {
        if (t.text.empty()) continue;
        auto& measured = ts_.Measured().Of(t.font);
        c.Fill(t.colour.red, t.colour.green, t.colour.blue);
        glyphs_.clear();
        letters_.clear();
        double width = 0;
        const int font = FileFont(measured);
        if (font >= 0 && measured.Glyphs(t.text, &glyphs_, &letters_, width)) {
            file_.Use(font, glyphs_.data(), letters_.data(), glyphs_.size());
            ShowGlyphRun(pen, font, t.font.points, glyphs_.data(),
                         static_cast<qsizetype>(glyphs_.size()), QPointF(t.x, t.baseline),
                         t.font.letterSpacing);
            continue;
        }
        ShowText(pen, measured.raw, measured.font, &ts_.Measured().writer, Q(t.text),
                 QPointF(t.x, t.baseline), t.font.letterSpacing);
    }
    c.Graphics();
    std::map<std::tuple<double, int, int, int>, std::set<std::array<double, 4>>> strokes;
    for (const PageLine& l : page.lines) {
        // A line is the same drawn either way.
        std::array<double, 4> ends{l.x1, l.y1, l.x2, l.y2};
        if (std::tie(l.x2, l.y2) < std::tie(l.x1, l.y1)) ends = {l.x2, l.y2, l.x1, l.y1};
        strokes[{l.width, l.colour.red, l.colour.green, l.colour.blue}].insert(ends);
    }
    if (!strokes.empty()) c.Num(2, 0).Op("J");  // square ends: borders meet at the corners
    for (const auto& [stroke, lines] : strokes) {
        const auto& [width, red, green, blue] = stroke;
        c.Num(red / 255.0, 3).Num(green / 255.0, 3).Num(blue / 255.0, 3).Op("RG");
        c.Num(width, 3).Op("w");
        for (const auto& e : lines)
            c.Num(e[0]).Num(h - e[1]).Op("m").Num(e[2]).Num(h - e[3]).Op("l");
        c.Op("S");
    }
    for (const PageImage& im : page.images) {
        if (im.picture >= pictures_.size()) continue;
        const ReportPicture& pic = pictures_[im.picture];
        if (const auto* drawing = dynamic_cast<const PaintedDrawing*>(pic.drawing.get())) {
            PdfPaintDevice device(pen, size);
            QPainter p(&device);
            PaintPart(p, im, pic, *drawing);
            continue;
        }
        auto name = images_.find(im.picture);
        if (name == images_.end()) {
            const QImage image =
                pic.png.empty() ? QImage()
                                : QImage::fromData(reinterpret_cast<const uchar*>(pic.png.data()),
                                                   static_cast<int>(pic.png.size()), "PNG");
            name = images_.emplace(im.picture, image.isNull() ? "" : file_.Image(image)).first;
        }
        if (name->second.empty()) continue;
        c.Op("q")
            .Num(im.width)
            .Num(0, 0)
            .Num(0, 0)
            .Num(im.height)
            .Num(im.x)
            .Num(h - im.y - im.height)
            .Op("cm");
        c.ops += name->second;
        c.Op(" Do").Op("Q");
        c.Forget();
    }
}

}  // namespace kvilon
