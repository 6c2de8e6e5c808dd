#include "paint/pdf_typesetter.hpp"

#include <gtest/gtest.h>

#include <QByteArray>

namespace kvilon {
namespace {

TEST(PdfTypesetter, MeasuresWithTheSpacingItPaints) {
    const PdfTypesetter typesetter;
    ReportFont mono{FontFamily::Mono, 7};
    const double plain = typesetter.TextWidth(mono, "жж 12");
    EXPECT_NEAR(plain, 5 * typesetter.TextWidth(mono, "ж"), 1e-6);  // fixed pitch, by letters
    mono.letterSpacing = -0.35;
    EXPECT_NEAR(typesetter.TextWidth(mono, "жж 12"), plain - 5 * 0.35, 1e-6);
    // Larger and bolder is wider and taller.
    const ReportFont small{FontFamily::Serif, 8}, large{FontFamily::Serif, 12, true};
    EXPECT_GT(typesetter.TextWidth(large, "Потери"), typesetter.TextWidth(small, "Потери"));
    EXPECT_GT(typesetter.LineHeight(large), typesetter.LineHeight(small));
    EXPECT_GT(typesetter.LineHeight(small), typesetter.Ascent(small));
}

TEST(PdfTypesetter, WritesPagesInTheLiberationFontsEmbedded) {
    const PdfTypesetter typesetter;
    ReportPages pages;
    pages.width = 595.3;
    pages.height = 841.9;
    pages.title = "Отчет";
    ReportPage page;
    page.boxes.push_back({10, 10, 50, 20, {225, 225, 225}});
    page.lines.push_back({10, 30, 60, 30, 0.5, {}});
    page.texts.push_back({20, 40, {FontFamily::Serif, 12, true}, {}, "Расчет"});
    page.texts.push_back({20, 60, {FontFamily::Sans, 8}, {90, 90, 90}, "Стр. 1"});
    page.texts.push_back({20, 80, {FontFamily::Mono, 7, false, -0.35}, {}, "eps 0.13"});
    pages.pages = {page, {}};
    std::string pdf;
    ASSERT_TRUE(typesetter.WritePdf(pages, pdf));
    const QByteArray bytes(pdf.data(), static_cast<qsizetype>(pdf.size()));
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    for (const char* font : {"/BaseFont /LiberationSerif-Bold", "/BaseFont /LiberationSans",
                             "/BaseFont /LiberationMono"})
        EXPECT_TRUE(bytes.contains(font)) << font;
    EXPECT_EQ(bytes.count("/FontFile2"), 3);          // each font embedded
    EXPECT_EQ(bytes.count("/MediaBox [0 0 595"), 2);  // A4, both pages
}

}  // namespace
}  // namespace kvilon
