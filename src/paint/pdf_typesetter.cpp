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
    static const char* const kFamilies[] = {"DejaVu Serif", "DejaVu Sans", "DejaVu Sans Mono"};
    QFont font(QString::fromLatin1(kFamilies[static_cast<int>(f.family)]));
    font.setPointSizeF(f.points);
    font.setBold(f.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

void SetUp(QPdfWriter& writer, double width, double height) {
    writer.setResolution(kPointsPerInch);
    writer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(width, height), QPageSize::Point, {}, QPageSize::FuzzyMatch),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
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
        SetUp(writer, pages.width, pages.height);
        writer.setTitle(Q(pages.title));
        writer.setCreator(QStringLiteral("Kvilon"));
        QPainter p(&writer);
        if (!p.isActive()) {
            if (error) *error = "не удалось начать документ PDF";
            return false;
        }
        std::vector<QImage> images;
        for (const ReportPicture& pic : pages.pictures)
            images.push_back(QImage::fromData(reinterpret_cast<const uchar*>(pic.png.data()),
                                              static_cast<int>(pic.png.size()), "PNG"));
        p.setRenderHint(QPainter::Antialiasing);
        for (std::size_t i = 0; i < pages.pages.size(); ++i) {
            if (i > 0) writer.newPage();
            const ReportPage& page = pages.pages[i];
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
            for (const PageImage& im : page.images)
                if (im.picture < images.size() && !images[im.picture].isNull())
                    p.drawImage(QRectF(im.x, im.y, im.width, im.height), images[im.picture]);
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
