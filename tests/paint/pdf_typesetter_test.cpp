/*
 * Tests the PDF typesetter: how it measures text, the PDF it writes for report pages, and what
 * poppler's command-line tools read back from that PDF. Pages are described as ReportPages holding
 * boxes, lines, texts in the three font families, and pictures. WritePdf turns them into bytes in
 * one call, while StartPdf, AddPage, AddToPage and Finish build a document step by step into a
 * byte sink. Most checks run pdftotext, pdfinfo or pdftoppm on the written file, and any error
 * these tools print fails the test. Extracted word boxes are compared with TextWidth, and rendered
 * pages are compared by counting dark pixels.
 */
#include "paint/pdf_typesetter.hpp"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <fstream>

#include "paint/report_pictures.hpp"
#include "test_builders.hpp"

namespace kvilon {
namespace {

TEST(PdfTypesetter, MeasuresWithTheSpacingItPaints) {
    const PdfTypesetter typesetter;
    ReportFont mono{FontFamily::Mono, 7};
    const double plain = typesetter.TextWidth(mono, "жж 12");
    // "жж 12" is five letters counting the blank, and a fixed-pitch font gives each the same
    // advance.
    EXPECT_NEAR(plain, 5 * typesetter.TextWidth(mono, "ж"), 1e-6);  // fixed pitch, by letters
    mono.letterSpacing = -0.35;
    // Spacing is added after every letter, the last one included: five letters at -0.35 take 1.75
    // points off the width.
    EXPECT_NEAR(typesetter.TextWidth(mono, "жж 12"), plain - 5 * 0.35, 1e-6);
    // Larger and bolder is wider and taller.
    const ReportFont small{FontFamily::Serif, 8}, large{FontFamily::Serif, 12, true};
    EXPECT_GT(typesetter.TextWidth(large, "Потери"), typesetter.TextWidth(small, "Потери"));
    EXPECT_GT(typesetter.LineHeight(large), typesetter.LineHeight(small));
    // Line height adds room below the baseline, so it exceeds the ascent alone.
    EXPECT_GT(typesetter.LineHeight(small), typesetter.Ascent(small));
}

TEST(PdfTypesetter, WritesPagesInTheLiberationFontsEmbedded) {
    const PdfTypesetter typesetter;
    ReportPages pages;
    pages.width = 595.3;
    pages.height = 841.9;
    pages.title = "Отчет";
    ReportPage page;
    // The page is A4 in points; the box is placed by position and size with a light grey fill, and
    // empty braces leave a colour at its default.
    page.boxes.push_back({10, 10, 50, 20, {225, 225, 225}});
    page.lines.push_back({10, 30, 60, 30, 0.5, {}});
    page.texts.push_back({20, 40, {FontFamily::Serif, 12, true}, {}, "Расчет"});
    page.texts.push_back({20, 60, {FontFamily::Sans, 8}, {90, 90, 90}, "Стр. 1"});
    page.texts.push_back({20, 80, {FontFamily::Mono, 7, false, -0.35}, {}, "eps 0.13"});
    // The second page is empty, yet it must still be written as a page.
    pages.pages = {page, {}};
    const auto pdf = typesetter.WritePdf(pages);
    ASSERT_TRUE(pdf) << pdf.error();
    const QByteArray bytes(pdf->data(), static_cast<qsizetype>(pdf->size()));
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    for (const char* font : {"/BaseFont /LiberationSerif-Bold", "/BaseFont /LiberationSans",
                             "/BaseFont /LiberationMono"})
        EXPECT_TRUE(bytes.contains(font)) << font;
    // Three families are used, so three embedded TrueType font programs are expected; a font
    // embedded twice or left out changes the count.
    EXPECT_EQ(bytes.count("/FontFile2"), 3);          // each font embedded
    // Only the start of the box is matched, so the page width may be written with any decimals.
    EXPECT_EQ(bytes.count("/MediaBox [0 0 595"), 2);  // A4, both pages
}

// What a poppler tool prints about a file; errors on its standard error fail the test.
std::string Poppler(const QString& tool, QStringList arguments) {
    QProcess run;
    run.start(tool, arguments);
    // A tool that runs past a minute or exits with an error fails the test and yields empty
    // output, so later searches in that output fail as well.
    if (!run.waitForFinished(60000) || run.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString()
                      << " failed: " << run.readAllStandardError().toStdString();
        return {};
    }
    const QByteArray errors = run.readAllStandardError();
    // Even a successful run must print nothing on standard error, so warnings about the file fail
    // the test too.
    EXPECT_TRUE(errors.isEmpty()) << tool.toStdString() << ": " << errors.toStdString();
    return run.readAllStandardOutput().toStdString();
}

// On a failed write the file is still created, empty, and empty bytes are returned.
std::string Written(const ReportPages& pages, const std::filesystem::path& file) {
    const PdfTypesetter typesetter;
    const auto pdf = typesetter.WritePdf(pages);
    EXPECT_TRUE(pdf) << pdf.error();
    std::ofstream(file, std::ios::binary) << (pdf ? *pdf : std::string());
    return pdf ? *pdf : std::string();
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // Each search starts one past the last hit, so overlapping hits count: "aa" in "aaa" counts 2.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(PdfTypesetter, TextReadsBackAsItWasShown) {
    testing::TempFolder folder;
    ReportPages pages;
    pages.width = 595.3;
    pages.height = 841.9;
    // Parentheses and a backslash must survive as the document title, which pdfinfo checks below.
    pages.title = "Расчет (схема \\ 1).sxm";
    ReportPage page;
    const ReportFont serif{FontFamily::Serif, 10}, mono{FontFamily::Mono, 7, false, -0.35};
    // Texts repeated in one font and another, a letter made of parts, spacing, a letter the
    // font lacks (another font lends it) and a letter outside the first plane.
    const std::vector<std::pair<ReportFont, std::string>> texts{
        {serif, "fi=0.024 шероховатость"},
        {serif, "12.5"},
        {mono, "eps 0.13"},
        {serif, "fi=0.024 шероховатость"},
        {{FontFamily::Sans, 8, true}, "12.5"},
        {serif, "йод ⌀200 мм"},
        {serif, "ℓ=5 𝑙=7"},
    };
    double y = 60;
    // y is raised before each use, so the seven texts stand at y = 80, 100, up to 200.
    for (const auto& [font, text] : texts) page.texts.push_back({40, y += 20, font, {}, text});
    // A drawing on a turned page, with its own text.
    auto drawing = std::make_shared<PaintedDrawing>();
    // The drawing is painted through QPainter, yet its text must still come out as text that
    // pdftotext can extract.
    drawing->paint = [](QPainter& p, const QRectF&) {
        p.setPen(QPen(Qt::blue, 1.5, Qt::DashLine));
        p.setBrush(Qt::yellow);
        p.drawRect(QRectF(10, 10, 120, 40));
        p.setPen(Qt::black);
        p.drawText(QPointF(20, 35), QStringLiteral("Узел № 5"));
    };
    ReportPicture picture;
    picture.width = 200;
    picture.height = 100;
    picture.drawing = drawing;
    pages.pictures = {picture};
    ReportPage sheet;
    sheet.landscape = true;
    sheet.images.push_back({50, 50, 300, 150, 0});
    pages.pages = {page, sheet};
    const auto file = folder / "r.pdf";
    Written(pages, file);
    const QString path = QString::fromStdString(file.string());

    const std::string text = Poppler("pdftotext", {"-enc", "UTF-8", path, "-"});
    for (const auto& [font, shown] : texts) EXPECT_NE(text.find(shown), std::string::npos) << shown;
    // The repeated line must be found exactly twice, once for each time it was shown.
    EXPECT_EQ(Count(text, "fi=0.024 шероховатость"), 2u);
    EXPECT_NE(text.find("Узел № 5"), std::string::npos);
    const std::string info = Poppler("pdfinfo", {"-f", "1", "-l", "2", path});
    EXPECT_NE(info.find("Title:           Расчет (схема \\ 1).sxm\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           2"), std::string::npos);
    // A landscape page swaps width and height, so page 2 reads 841.9 by 595.3.
    EXPECT_NE(info.find("Page    2 size:  841.9 x 595.3"), std::string::npos) << info;
    // Rendering at 20 dpi serves only poppler's error check; the images are not inspected.
    Poppler("pdftoppm",
            {"-r", "20", "-png", path, QString::fromStdString((folder / "p").string())});
}

// Where pdftotext finds `word` across the page: its left and right edges.
std::pair<double, double> WordEdges(const std::string& boxes, const std::string& word) {
    // With -bbox, each word is written as a tag carrying xMin and xMax followed by the text and
    // </word>; the last "<word" before the text opens that word's tag.
    const auto end = boxes.find(">" + word + "</word>");
    const auto start = boxes.rfind("<word", end);
    // A word that is not found gives -1 for both edges, which fails any comparison with a real
    // position.
    if (end == std::string::npos || start == std::string::npos) return {-1, -1};
    const std::string box = boxes.substr(start, end - start);
    const auto value = [&](const std::string& name) {
        // Each number starts two characters after its attribute name, past the equals sign and the
        // opening quote.
        return std::stod(box.substr(box.find(name + "=\"") + name.size() + 2));
    };
    return {value("xMin"), value("xMax")};
}

TEST(PdfTypesetter, LinesAddedToAPageKeepTheirOwnSpacing) {
    // A page's body ends in letter-spaced text; its running line, added later, has none.
    testing::TempFolder folder;
    const PdfTypesetter typesetter;
    const ReportFont serif{FontFamily::Serif, 10}, mono{FontFamily::Mono, 7, false, -0.8};
    std::string pdf;
    auto document =
        typesetter.StartPdf(595.3, 841.9, "", {}, [&](std::string_view bytes) { pdf += bytes; });
    ASSERT_TRUE(document);
    ReportPage body, running;
    body.texts.push_back({100, 100, mono, {90, 90, 90}, "eps 0.13 0.25 0.33"});
    running.texts.push_back({100, 800, serif, {}, "Страница"});
    document->AddPage(body);
    // The running line is added to page 0 after its body; if it took on the body's -0.8 spacing,
    // the eight letters of "Страница" would come out 6.4 points narrower than measured.
    document->AddToPage(0, running);
    ASSERT_TRUE(document->Finish());
    const auto file = folder / "r.pdf";
    std::ofstream(file, std::ios::binary) << pdf;
    const std::string boxes = Poppler(
        "pdftotext", {"-bbox", "-enc", "UTF-8", QString::fromStdString(file.string()), "-"});
    const auto [left, right] = WordEdges(boxes, "Страница");
    EXPECT_NEAR(left, 100, 0.1);
    EXPECT_NEAR(right - left, typesetter.TextWidth(serif, "Страница"), 0.1);
}

TEST(PdfTypesetter, SpacedTextWithABorrowedLetterKeepsItsMeasure) {
    // Liberation Mono lacks "⌀": another font lends it, and the spacing still follows each
    // letter as measured.
    testing::TempFolder folder;
    const PdfTypesetter typesetter;
    const ReportFont mono{FontFamily::Mono, 12, false, -0.8};
    ReportPages pages;
    pages.width = 300;
    pages.height = 200;
    ReportPage page;
    page.texts.push_back({20, 40, mono, {}, "eps ⌀0.13 ok"});
    pages.pages = {page};
    const auto file = folder / "r.pdf";
    Written(pages, file);
    const std::string boxes = Poppler(
        "pdftotext", {"-bbox", "-enc", "UTF-8", QString::fromStdString(file.string()), "-"});
    // Words break where the font changes.
    EXPECT_NEAR(WordEdges(boxes, "⌀").first, 20 + typesetter.TextWidth(mono, "eps "), 0.3);
    // TextWidth counts the spacing after the final "3" as well, while the word ends at that
    // letter, so one spacing is taken back out: with -0.8 the expected edge moves 0.8 to the
    // right.
    EXPECT_NEAR(WordEdges(boxes, "0.13").second,
                20 + typesetter.TextWidth(mono, "eps ⌀0.13") - mono.letterSpacing, 0.3);
}

// The ink of each page at a low resolution.
std::vector<int> Ink(const ReportPages& pages, const testing::TempFolder& folder) {
    const auto file = folder / "ink.pdf";
    Written(pages, file);
    // Pages are rendered grey at 30 dpi; pdftoppm names them from the prefix as ink-1.png,
    // ink-2.png and so on, which the loop reads.
    Poppler("pdftoppm", {"-r", "30", "-gray", "-png", QString::fromStdString(file.string()),
                         QString::fromStdString((folder / "ink").string())});
    std::vector<int> ink;
    for (std::size_t i = 1; i <= pages.pages.size(); ++i) {
        const QImage image(
            QString::fromStdString((folder / ("ink-" + std::to_string(i) + ".png")).string()));
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
        ink.push_back(dark);
    }
    return ink;
}

TEST(PdfTypesetter, LettersMadeOfPartsKeepTheirParts) {
    // "й" is "и" with a breve: the font embedded keeps both parts.
    testing::TempFolder folder;
    ReportPages pages;
    pages.width = 400;
    pages.height = 400;
    for (const char* letter : {"и", "й"}) {
        ReportPage page;
        // At 250 points one letter covers much of the 400-point page, so the breve alone adds many
        // pixels.
        page.texts.push_back({50, 300, {FontFamily::Serif, 250}, {}, letter});
        pages.pages.push_back(page);
    }
    const std::vector<int> ink = Ink(pages, folder);
    ASSERT_EQ(ink.size(), 2u);
    EXPECT_GT(ink[0], 500);
    // The breve must add more than 50 dark pixels; if that part of the letter were lost, "й" would
    // render like "и".
    EXPECT_GT(ink[1], ink[0] + 50);
}

}  // namespace
}  // namespace kvilon
