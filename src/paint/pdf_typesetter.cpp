#include "paint/pdf_typesetter.hpp"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <deque>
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
        std::unordered_map<std::string, double> widths;
    };
    std::deque<Measured> fonts;

    Fonts() { SetUp(writer, 595, 842); }

    Measured& Of(const ReportFont& f) {
        for (auto& m : fonts)
            if (m.key == f) return m;
        const QFont font = MakeFont(f);
        fonts.push_back({f, font, QFontMetricsF(font, &writer), {}});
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

bool PdfTypesetter::WritePdf(const ReportPages& pages, std::string& pdf, std::string* error) const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        bool landscape = !pages.pages.empty() && pages.pages.front().landscape;
        SetUp(writer, pages.width, pages.height, landscape);
        writer.setTitle(Q(pages.title));
        writer.setCreator(QStringLiteral("Kvilon"));
        QPainter p(&writer);
        if (!p.isActive()) {
            if (error) *error = "не удалось начать документ PDF";
            return false;
        }
        std::vector<QImage> images;
        for (const ReportPicture& pic : pages.pictures)
            images.push_back(pic.drawing || pic.png.empty()
                                 ? QImage()
                                 : QImage::fromData(reinterpret_cast<const uchar*>(pic.png.data()),
                                                    static_cast<int>(pic.png.size()), "PNG"));
        p.setRenderHint(QPainter::Antialiasing);
        for (std::size_t i = 0; i < pages.pages.size(); ++i) {
            const ReportPage& page = pages.pages[i];
            if (i > 0) {
                // A turned page: the layout changes before the page begins.
                if (page.landscape != landscape) {
                    landscape = page.landscape;
                    writer.setPageOrientation(landscape ? QPageLayout::Landscape
                                                        : QPageLayout::Portrait);
                }
                writer.newPage();
            }
            for (const PageBox& b : page.boxes)
                p.fillRect(QRectF(b.x, b.y, b.width, b.height), Colour(b.fill));
            const ReportFont* current = nullptr;
            std::optional<Rgb> colour;
            for (const PageText& t : page.texts) {
                if (t.text.empty()) continue;
                if (!current || !(*current == t.font)) {
                    p.setFont(Measured().Of(t.font).font);
                    current = &t.font;
                }
                if (colour != t.colour) {
                    p.setPen(Colour(t.colour));
                    colour = t.colour;
                }
                const QString text = Q(t.text);
                if (t.font.letterSpacing == 0) {
                    p.drawText(QPointF(t.x, t.baseline), text);
                    continue;
                }
                // The PDF engine leaves a font's letter spacing out: the text is narrowed to
                // the width it was laid out in instead.
                const double plain = fonts_->Of(t.font).metrics.horizontalAdvance(text);
                p.save();
                p.translate(t.x, t.baseline);
                if (plain > 0) p.scale(TextWidth(t.font, t.text) / plain, 1);
                p.drawText(QPointF(0, 0), text);
                p.restore();
            }
            for (const PageLine& l : page.lines) {
                p.setPen(QPen(Colour(l.colour), l.width, Qt::SolidLine, Qt::SquareCap));
                p.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
            }
            for (const PageImage& im : page.images) {
                if (im.picture >= images.size()) continue;
                const ReportPicture& pic = pages.pictures[im.picture];
                if (const auto* drawing = dynamic_cast<const PaintedDrawing*>(pic.drawing.get()))
                    PaintPart(p, im, pic, *drawing);
                else if (!images[im.picture].isNull())
                    p.drawImage(QRectF(im.x, im.y, im.width, im.height), images[im.picture]);
            }
        }
        if (!p.end()) {
            if (error) *error = "не удалось закончить документ PDF";
            return false;
        }
    }
    pdf.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

}  // namespace kvilon
