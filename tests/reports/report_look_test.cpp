#include "reports/report_look.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/report_stream.hpp"

namespace kvilon {
namespace {

std::string ShippedTemplate() {
    std::ifstream in(std::string(KVILON_RESOURCES) + "/blank.rtf", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

ReportLook Read(std::string_view rtf) {
    auto look = ReadReportLook(rtf);
    EXPECT_TRUE(look) << look.error();
    return look ? *std::move(look) : ReportLook{};
}

std::vector<int> Cells(const Paragraph& p) {
    std::vector<int> cells;
    for (const auto& piece : p.text) cells.push_back(piece.cell);
    return cells;
}

TEST(ReportLook, ShippedTemplatePageHeaderAndFooter) {
    const ReportLook look = Read(ShippedTemplate());
    const PageLook& page = look.page;
    EXPECT_EQ(page.width, 11906);
    EXPECT_EQ(page.height, 16838);
    EXPECT_EQ(page.left, 1134);
    EXPECT_EQ(page.right, 567);
    EXPECT_EQ(page.top, 1021);
    EXPECT_EQ(page.bottom, 851);
    EXPECT_EQ(page.headerY, 454);
    EXPECT_EQ(look.title, (std::vector<TextPiece>{{"Аэродинамический расчет воздуховодов: "},
                                                   {"", TextPiece::kScheme}}));

    ASSERT_TRUE(look.header);
    EXPECT_EQ(look.header->text,
              (std::vector<TextPiece>{{"Схема "},
                                      {"", TextPiece::kScheme},
                                      {", "},
                                      {"", TextPiece::kDate},
                                      {" \u2013 Kvilon \u2013 аэродинамический расчет воздуховодов"}}));
    EXPECT_EQ(look.header->look.align, TextAlign::Right);
    EXPECT_EQ(look.header->look.family, FontFamily::Sans);
    EXPECT_EQ(look.header->look.halfPoints, 14);
    EXPECT_EQ(look.header->look.colour, (Rgb{90, 90, 90}));
    EXPECT_EQ(look.header->look.bottomBorder, 5);
    EXPECT_EQ(look.header->look.bottomBorderSpace, 20);

    // The page field, not its stored result.
    ASSERT_TRUE(look.footer);
    EXPECT_EQ(look.footer->text, (std::vector<TextPiece>{{"Стр. "},
                                                         {{}, TextPiece::kPageNumber},
                                                         {" из "},
                                                         {{}, TextPiece::kPageCount}}));
    EXPECT_EQ(look.footer->look.align, TextAlign::Center);
}

TEST(ReportLook, ShippedTemplateHasEveryBandOfTheStream) {
    const ReportLook look = Read(ShippedTemplate());
    for (const std::string& band : ReportBands()) {
        const BandLook* b = look.Band(band);
        ASSERT_NE(b, nullptr) << band;
        if (b->isRow) {
            EXPECT_FALSE(b->cells.empty()) << band;
            for (const RowCell& c : b->cells) EXPECT_EQ(c.content.text.size(), 1u) << band;
        } else {
            EXPECT_EQ(b->paragraphs.size(), 1u) << band;
        }
    }
    EXPECT_EQ(look.Band("ZAG1"), look.Band("zag1"));
    EXPECT_EQ(look.Band("nothing"), nullptr);
}

TEST(ReportLook, ShippedTemplateBands) {
    const ReportLook look = Read(ShippedTemplate());

    const BandLook& zag = *look.Band("zag");
    ASSERT_FALSE(zag.isRow);
    const TextLook& heading = zag.paragraphs[0].look;
    EXPECT_EQ(heading.family, FontFamily::Serif);
    EXPECT_EQ(heading.halfPoints, 24);
    EXPECT_TRUE(heading.bold);
    EXPECT_TRUE(heading.keepNext);
    EXPECT_EQ(heading.spaceBefore, 60);
    EXPECT_EQ(heading.spaceAfter, 60);
    EXPECT_EQ(Cells(zag.paragraphs[0]), std::vector<int>{0});

    const BandLook& head = *look.Band("zag1");
    ASSERT_TRUE(head.isRow);
    EXPECT_TRUE(head.headerRow);
    EXPECT_EQ(head.gap, 57);
    std::vector<int> edges;
    for (const RowCell& c : head.cells) edges.push_back(c.right);
    EXPECT_EQ(edges, (std::vector<int>{700, 2300, 3400, 4700, 5800, 8805, 10205}));
    const RowCell& first = head.cells[0];
    EXPECT_EQ(first.shading, (Rgb{225, 225, 225}));
    EXPECT_EQ(first.borders, (std::array<int, 4>{10, 10, 10, 10}));
    EXPECT_TRUE(first.middle);
    EXPECT_EQ(first.content.text, std::vector<TextPiece>{{"№ уч."}});
    EXPECT_TRUE(first.content.look.bold);
    EXPECT_EQ(first.content.look.family, FontFamily::Sans);
    EXPECT_EQ(first.content.look.halfPoints, 15);
    EXPECT_EQ(first.content.look.align, TextAlign::Center);

    const BandLook& row = *look.Band("str1");
    EXPECT_FALSE(row.headerRow);
    std::vector<int> cells;
    std::vector<TextAlign> aligns;
    for (const RowCell& c : row.cells) {
        cells.push_back(Cells(c.content)[0]);
        aligns.push_back(c.content.look.align);
        EXPECT_FALSE(c.shading);
        EXPECT_FALSE(c.content.look.bold);
    }
    EXPECT_EQ(cells, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    using enum TextAlign;
    EXPECT_EQ(aligns, (std::vector<TextAlign>{Center, Left, Right, Right, Center, Left, Right}));

    // A row without lines, and the reference lines in the narrowed fixed-pitch font.
    for (const RowCell& c : look.Band("str4")->cells) EXPECT_EQ(c.borders, (std::array<int, 4>{}));
    const TextLook& ref = look.Band("str0")->paragraphs[0].look;
    EXPECT_EQ(ref.family, FontFamily::Mono);
    EXPECT_EQ(ref.halfPoints, 14);
    EXPECT_EQ(ref.letterSpacing, -7);
}

TEST(ReportLook, PlainTemplates) {
    // Margins the template does not name are those RTF assumes; a page break, Unicode
    // letters with their stand-ins skipped, escaped characters and a nested block.
    const ReportLook look = Read(
        "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fmodern Mono;}{\\f1\\fnil Georgia;}}\n"
        "<<scan>>\n<<if a>>\n\\pard\\page\\qr x\\u1046?\\'e9 \\{<<N2>>\\}\\par\n<<endif>>\n"
        "<<if b>>\\pard\\f0 <<if c>>\\b<<endif>>z\\par\n\\pard\\plain y\\par<<endif>>\n"
        "<<endscan>>}");
    EXPECT_EQ(look.page.left, 1800);
    EXPECT_EQ(look.page.top, 1440);
    EXPECT_FALSE(look.header);
    const Paragraph& a = look.Band("a")->paragraphs.at(0);
    EXPECT_TRUE(a.look.pageBefore);
    EXPECT_EQ(a.look.align, TextAlign::Right);
    EXPECT_EQ(a.look.family, FontFamily::Serif);
    EXPECT_EQ(a.text, (std::vector<TextPiece>{{"xЖй {"}, {{}, 1}, {"}"}}));
    const BandLook& b = *look.Band("b");
    ASSERT_EQ(b.paragraphs.size(), 2u);
    EXPECT_EQ(b.paragraphs[0].look.family, FontFamily::Mono);
    EXPECT_EQ(b.paragraphs[0].text, std::vector<TextPiece>{{"z"}});
    EXPECT_EQ(b.paragraphs[1].look.family, FontFamily::Serif);
}

TEST(ReportLook, DamagedTemplatesAreRefused) {
    const struct {
        const char* rtf;
        const char* reason;
    } cases[] = {
        {"plain text", "это не документ RTF"},
        {"{\\rtf1 <<scan>><<if a>>x\\par", "скобки групп не сбалансированы"},
        {"{\\rtf1 <<scan>><<if a>>x\\par<<endscan>>}", "<<if a>> без <<endif>>"},
        {"{\\rtf1 <<scan>><<if a>>\\trowd\\row<<endif>><<endscan>>}", "нет ячеек"},
        {"{\\rtf1 <<scan>><<if a x\\par}", "маркер без"},
    };
    for (const auto& c : cases) {
        const auto look = ReadReportLook(c.rtf);
        EXPECT_FALSE(look) << c.rtf;
        EXPECT_NE(look.error().find(c.reason), std::string::npos) << c.rtf << ": " << look.error();
    }
}

}  // namespace
}  // namespace kvilon
