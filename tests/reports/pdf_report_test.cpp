#include "reports/pdf_report.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "reports/fixed_typesetter.hpp"
#include "test_support.hpp"

namespace kvilon {
namespace {

namespace fs = std::filesystem;

const testing::FixedTypesetter kFixed;

// 10-point text (5 points a character) on a page of 200 by 200 points with margins of 20:
// 160 points, 32 characters, to a line.
constexpr const char* kTemplate =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times;}{\\f1\\fswiss Arial;}}"
    "{\\colortbl;\\red200\\green200\\blue200;}\n"
    "\\paperw4000\\paperh4000\\margl400\\margr400\\margt400\\margb400\\headery100\\footery100\n"
    "{\\footer\\pard\\qc\\fs20 p{\\field{\\*\\fldinst PAGE }{\\fldrslt 9}}\\par}\n"
    "<<scan>>\n"
    "<<if zag>>\\pard\\plain\\keepn\\fs20\\b <<n1>>\\par\n<<endif>>\n"
    "<<if str>>\\pard\\plain\\fs20 <<n1>>\\par\n<<endif>>\n"
    "<<if zag1>>\\trowd\\trhdr\\trgaph40\\clcbpat1\\clbrdrb\\brdrs\\brdrw20\\cellx1000"
    "\\cellx3200\n\\pard\\intbl\\qc\\fs20 N\\cell\\pard\\intbl\\fs20 <<n1>>\\cell\\row\n<<endif>>\n"
    "<<if str1>>\\trowd\\trgaph40\\cellx1000\\cellx3200\n"
    "\\pard\\intbl\\qr\\fs20 <<n1>>\\cell\\pard\\intbl\\fs20 <<n2>>\\cell\\row\n<<endif>>\n"
    "<<endscan>>}";

ReportLook Look(std::string_view rtf = kTemplate) {
    auto look = ReadReportLook(rtf);
    EXPECT_TRUE(look) << look.error();
    return look ? *std::move(look) : ReportLook{};
}

struct Records {
    ReportStream stream;
    Records() { stream.StartReportStream(); }
    Records& Add(std::string_view band, std::vector<std::string> cells) {
        std::vector<ReportCell> c;
        for (auto& text : cells) c.push_back(ReportCell::C(std::move(text)));
        stream.AddReportRecord(band, c);
        return *this;
    }
    const std::vector<ReportRecord>& operator()() const { return stream.Records(); }
};

ReportPages LaidOut(const Records& records, const std::vector<ReportPicture>& pictures = {}) {
    auto pages = LayOutReport(records(), Look(), pictures, kFixed);
    EXPECT_TRUE(pages) << pages.error();
    return pages ? *std::move(pages) : ReportPages{};
}

// The texts of a page, in the order laid out.
std::vector<std::string> Texts(const ReportPage& page) {
    std::vector<std::string> texts;
    for (const auto& t : page.texts) texts.push_back(t.text);
    return texts;
}

const PageText* Find(const ReportPage& page, std::string_view text) {
    for (const auto& t : page.texts)
        if (t.text == text) return &t;
    return nullptr;
}

TEST(PdfReport, WrapsAtBlanksInsideWordsAndAtLineBreaks) {
    const ReportFont font{FontFamily::Sans, 2};  // a point a character
    const struct {
        const char* text;
        double width;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 10, {""}},
        {"fits exactly", 12, {"fits exactly"}},
        {"one two three", 8, {"one two", "three"}},
        {"one   two", 6, {"one", "two"}},                 // blanks at a break are dropped
        {"  indented text", 11, {"  indented", "text"}},  // the indent of the first line stays
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"ab abcdefgh", 4, {"ab", "abcd", "efgh"}},
        {"жжжжж", 3, {"жжж", "жж"}},  // characters, not bytes
        {"a\nb c", 10, {"a", "b c"}},
        {"x", 0.5, {"x"}},  // a character wider than the line still goes on one
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapText(c.text, c.width, font, kFixed), c.lines) << c.text;
}

TEST(PdfReport, PageMarginsAlignmentAndFooter) {
    Records r;
    r.Add("str", {"left"}).Add("str1", {"7", "cell"});
    const ReportPages pages = LaidOut(r);
    EXPECT_EQ(pages.width, 200);
    EXPECT_EQ(pages.height, 200);
    ASSERT_EQ(pages.pages.size(), 1u);
    const ReportPage& page = pages.pages[0];

    const PageText* left = Find(page, "left");
    ASSERT_TRUE(left);
    EXPECT_DOUBLE_EQ(left->x, 20);
    EXPECT_DOUBLE_EQ(left->baseline, 30);  // the top margin and the ascent
    // Right-aligned in its cell: the edge at 20 + 50, less the gap of 2.
    const PageText* number = Find(page, "7");
    ASSERT_TRUE(number);
    EXPECT_DOUBLE_EQ(number->x, 70 - 2 - 5);
    const PageText* cell = Find(page, "cell");
    ASSERT_TRUE(cell);
    EXPECT_DOUBLE_EQ(cell->x, 72);
    // The footer's page number replaces the field's stored result, centred on the text width.
    const PageText* footer = Find(page, "p1");
    ASSERT_TRUE(footer);
    EXPECT_DOUBLE_EQ(footer->x, 20 + (160 - 10) / 2.0);
    EXPECT_DOUBLE_EQ(footer->baseline, 200 - 5 - 12.5 + 10);
}

TEST(PdfReport, RowIsAsTallAsItsTallestCellWithShadingAndBorders) {
    Records r;
    // The second column holds 110 - 4 points: 21 characters a line.
    r.Add("zag1", {"title"})
        .Add("str1", {"1", "aaaaaaaaaa bbbbbbbbbb cccccccccc"})
        .Add("str", {"after"});
    const ReportPages pages = LaidOut(r);
    const ReportPage& page = pages.pages.at(0);
    EXPECT_EQ(Texts(page), (std::vector<std::string>{"N", "title", "1", "aaaaaaaaaa bbbbbbbbbb",
                                                     "cccccccccc", "after", "p1"}));
    const double header = 12.5 + 2;  // a line and the padding
    const double row = 2 * 12.5 + 2;
    EXPECT_DOUBLE_EQ(Find(page, "after")->baseline, 20 + header + row + 10);
    ASSERT_EQ(page.boxes.size(), 1u);  // the shaded first header cell
    EXPECT_EQ(page.boxes[0].fill, (Rgb{200, 200, 200}));
    EXPECT_DOUBLE_EQ(page.boxes[0].height, header);
    ASSERT_EQ(page.lines.size(), 1u);  // its bottom border
    EXPECT_DOUBLE_EQ(page.lines[0].y1, 20 + header);
    EXPECT_DOUBLE_EQ(page.lines[0].width, 1);
}

TEST(PdfReport, TableRunsOverPagesWithItsHeaderRepeated) {
    Records r;
    r.Add("zag1", {"head"});
    const int rows = 25;  // 14.5 points each: the header and 10 rows to a page
    for (int i = 1; i <= rows; ++i) r.Add("str1", {std::to_string(i), "x"});
    // A table after a paragraph is another one, whose rows do not bring the first header.
    r.Add("str", {"text"});
    for (int i = 0; i < 5; ++i) r.Add("str1", {"next", "y"});
    const ReportPages pages = LaidOut(r);
    ASSERT_EQ(pages.pages.size(), 4u);
    int numbers = 0;
    for (std::size_t i = 0; i < pages.pages.size(); ++i) {
        const ReportPage& page = pages.pages[i];
        EXPECT_TRUE(Find(page, "p" + std::to_string(i + 1)));
        for (int n = 1; n <= rows; ++n)
            if (Find(page, std::to_string(n))) ++numbers;
        for (const auto& t : page.texts)
            if (t.text == "x" || t.text == "y") {
                EXPECT_LE(t.baseline, 180) << t.text;
            }
        if (i == 3) {
            EXPECT_FALSE(Find(page, "head"));
            EXPECT_EQ(Texts(page), (std::vector<std::string>{"next", "y", "p4"}));
            continue;
        }
        ASSERT_TRUE(Find(page, "head")) << "page " << i + 1;
        EXPECT_DOUBLE_EQ(Find(page, "head")->baseline, 20 + 1 + 10);
    }
    EXPECT_EQ(numbers, rows);
}

TEST(PdfReport, HeadingKeptWithWhatFollowsIt) {
    Records r;
    for (int i = 0; i < 11; ++i) r.Add("str", {"line"});  // 137.5 of 160 points
    r.Add("zag", {"Heading"}).Add("str1", {"1", "row"});
    const ReportPages pages = LaidOut(r);
    ASSERT_EQ(pages.pages.size(), 2u);
    EXPECT_TRUE(Find(pages.pages[1], "Heading"));
    EXPECT_DOUBLE_EQ(Find(pages.pages[1], "Heading")->baseline, 30);

    Records alone;
    for (int i = 0; i < 11; ++i) alone.Add("str", {"line"});
    alone.Add("zag", {"Heading"});  // nothing follows: it stays
    EXPECT_EQ(LaidOut(alone).pages.size(), 1u);
}

TEST(PdfReport, PicturesEachOnAPageFittedToIt) {
    Records r;
    r.Add("str", {"text"});
    const std::vector<ReportPicture> pictures = {
        {"Wide", "png", 1000, 100}, {"Small", "png", 40, 20}, {"Empty", "", 10, 10}};
    const ReportPages pages = LaidOut(r, pictures);
    ASSERT_EQ(pages.pages.size(), 3u);
    ASSERT_EQ(pages.pictures.size(), 3u);
    const ReportPage& wide = pages.pages[1];
    EXPECT_TRUE(Find(wide, "Wide"));
    ASSERT_EQ(wide.images.size(), 1u);
    EXPECT_DOUBLE_EQ(wide.images[0].width, 160);
    EXPECT_DOUBLE_EQ(wide.images[0].height, 16);
    EXPECT_DOUBLE_EQ(wide.images[0].x, 20);
    // Never larger than its pixels at 96 dpi, centred.
    const PageImage& small = pages.pages[2].images.at(0);
    EXPECT_DOUBLE_EQ(small.width, 30);
    EXPECT_DOUBLE_EQ(small.x, 20 + 65);
    EXPECT_EQ(small.picture, 1u);
}

TEST(PdfReport, PagesNameTheSchemeTheDateAndTheirCount) {
    const std::string rtf =
        "{\\rtf1\\ansi{\\info{\\title Report: <<scheme>>}}"
        "\\paperw4000\\paperh4000\\margl400\\margr400\\margt400\\margb400\n"
        "{\\header\\pard\\fs20 <<scheme>>, <<date>>\\par}\n"
        "{\\footer\\pard\\fs20 p{\\field{\\*\\fldinst PAGE }{\\fldrslt 1}} of "
        "{\\field{\\*\\fldinst NUMPAGES }{\\fldrslt 1}}\\par}\n"
        "<<scan>>\n<<if str>>\\pard\\plain\\fs20 <<n1>>\\par\n<<endif>>\n<<endscan>>}";
    Records r;
    for (int i = 0; i < 14; ++i) r.Add("str", {"line"});
    const auto laid = LayOutReport(r(), Look(rtf), {}, kFixed, {"office.sxm", "14.12.2026"});
    ASSERT_TRUE(laid) << laid.error();
    const ReportPages& pages = *laid;
    ASSERT_EQ(pages.pages.size(), 2u);
    EXPECT_EQ(pages.title, "Report: office.sxm");
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(Find(pages.pages[i], "office.sxm, 14.12.2026"));
        EXPECT_TRUE(Find(pages.pages[i], "p" + std::to_string(i + 1) + " of 2"));
    }
}

// A drawing goes on landscape pages: whole while it stays legible, else in sheets.
TEST(PdfReport, DrawingsOnLandscapeSheetsWithTheirScale) {
    Records r;
    r.Add("str", {"text"});
    auto drawing = std::make_shared<ReportDrawing>();
    ReportPicture small{"Small", "", 100, 50};
    small.drawing = drawing;
    ReportPicture large{"Large", "", 1000, 300};
    large.drawing = drawing;
    const ReportPages pages = LaidOut(r, {small, large});
    // The page is square: 160 points of room across, less below the two heading lines.
    ASSERT_GE(pages.pages.size(), 3u);
    EXPECT_FALSE(pages.pages[0].landscape);
    const ReportPage& one = pages.pages[1];
    EXPECT_TRUE(one.landscape);
    ASSERT_EQ(one.images.size(), 1u);
    EXPECT_DOUBLE_EQ(one.images[0].width, 75);  // its size on the screen, 0.75 points a pixel
    EXPECT_TRUE(Find(one, "Масштаб 100 %"));

    // 1000 pixels at 0.75 of 0.75 points: 563 points in sheets 160 wide, row by row.
    std::vector<const PageImage*> parts;
    for (std::size_t i = 2; i < pages.pages.size(); ++i) {
        EXPECT_TRUE(pages.pages[i].landscape);
        ASSERT_EQ(pages.pages[i].images.size(), 1u);
        parts.push_back(&pages.pages[i].images[0]);
    }
    const double partWidth = 160 / 0.5625;
    ASSERT_EQ(parts.size() % 4, 0u);  // four columns
    std::string note;                 // wrapped on this narrow page
    for (const auto& text : Texts(pages.pages[2])) note += text + " ";
    EXPECT_NE(note.find("Лист 1 из " + std::to_string(parts.size()) +
                        " (ряд 1, столбец 1). Масштаб 75 %"),
              std::string::npos)
        << note;
    EXPECT_NEAR(parts[1]->partX, partWidth, 1e-9);
    EXPECT_NEAR(parts[3]->partWidth, 1000 - 3 * partWidth, 1e-9);
    EXPECT_NEAR(parts[3]->width, parts[3]->partWidth * 0.5625, 1e-9);
    EXPECT_NEAR(parts[4]->partY, parts[0]->partHeight, 1e-9);
}

// A drawing of a network of thousands of sections takes at most 48 sheets, at its smaller
// scale.
TEST(PdfReport, AHugeDrawingIsMadeSmallerThanLegibleRatherThanTakeHundredsOfSheets) {
    Records r;
    r.Add("str", {"text"});
    ReportPicture huge{"Huge", "", 20000, 60000};
    huge.drawing = std::make_shared<ReportDrawing>();
    const ReportPages pages = LaidOut(r, {huge});
    const std::size_t sheets = pages.pages.size() - 1;
    EXPECT_LE(sheets, 48u);
    EXPECT_GE(sheets, 40u);  // not smaller than it must be
    std::string note;
    for (const auto& text : Texts(pages.pages[1])) note += text + " ";
    EXPECT_EQ(note.find("Масштаб 75 %"), std::string::npos) << note;
    double covered = 0;
    for (std::size_t i = 1; i < pages.pages.size(); ++i)
        covered += pages.pages[i].images.at(0).partWidth * pages.pages[i].images.at(0).partHeight;
    EXPECT_NEAR(covered, 20000.0 * 60000.0, 1);  // every part of it, once
}

// The pages a document was given, as they were given.
struct Capturing : testing::FixedTypesetter {
    std::vector<ReportPage>* into;
    explicit Capturing(std::vector<ReportPage>* pages) : into(pages) {}
    std::unique_ptr<PdfDocument> StartPdf(double, double, const std::string&,
                                          const std::vector<ReportPicture>&, PieceWriter,
                                          std::string*) const override {
        struct Kept : PdfDocument {
            std::vector<ReportPage>* into = nullptr;
            void AddPage(const ReportPage& page) override { into->push_back(page); }
            void AddToPage(std::size_t index, const ReportPage& more) override {
                ReportPage& page = into->at(index);
                EXPECT_EQ(page.landscape, more.landscape);
                page.texts.insert(page.texts.end(), more.texts.begin(), more.texts.end());
                page.lines.insert(page.lines.end(), more.lines.begin(), more.lines.end());
            }
            bool Finish(std::string*) override { return true; }
        };
        auto kept = std::make_unique<Kept>();
        kept->into = into;
        return kept;
    }
};

// On a tall page the turned sheets are wider: each footer is centred on its own page, when
// all pages are laid out at once and when they go to the document one by one.
TEST(PdfReport, RunningLinesFollowEachPagesTurn) {
    std::string tall = kTemplate;
    tall.replace(tall.find("paperh4000"), 10, "paperh6000");
    Records r;
    for (int i = 0; i < 30; ++i) r.Add("str", {"line"});
    ReportPicture drawn{"Drawn", "", 100, 50};
    drawn.drawing = std::make_shared<ReportDrawing>();
    const auto laid = LayOutReport(r(), Look(tall), {drawn, drawn}, kFixed);
    ASSERT_TRUE(laid) << laid.error();
    ReportPages all = *laid;
    testing::TempFolder dir;
    std::ofstream(dir / "blank.rtf", std::ios::binary) << tall;
    std::vector<ReportPage> streamed;
    const Capturing capturing(&streamed);
    const auto written =
        WritePdfReport(r(), dir / "blank.rtf", dir / "r.pdf", &capturing, {drawn, drawn});
    ASSERT_TRUE(written) << written.error();
    for (const auto* pages : {&all.pages, &streamed}) {
        ASSERT_EQ(pages->size(), 4u);
        EXPECT_FALSE((*pages)[1].landscape);
        EXPECT_TRUE((*pages)[3].landscape);
        for (std::size_t i = 0; i < pages->size(); ++i) {
            const ReportPage& page = (*pages)[i];
            const double width = page.landscape ? 300 : 200;
            const PageText& footer = page.texts.back();
            EXPECT_EQ(footer.text, "p" + std::to_string(i + 1));
            EXPECT_NEAR(footer.x * 2 + kFixed.TextWidth(footer.font, footer.text), width, 1e-9)
                << footer.text;
        }
    }
}

TEST(PdfReport, BandsTheTemplateLacks) {
    Records known;
    known.Add("str5", {"1"}).Add("STR", {"shown"});  // a band of the stream, not of the template
    const ReportPages pages = LaidOut(known);
    EXPECT_EQ(Texts(pages.pages.at(0)), (std::vector<std::string>{"shown", "p1"}));

    Records unknown;
    unknown.Add("str", {"a"}).Add("bogus", {"b"});
    const auto refused = LayOutReport(unknown(), Look(), {}, kFixed);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error(), "неизвестная полоса отчета: bogus");
}

TEST(PdfReport, WrittenThroughTheTemplateFile) {
    testing::TempFolder dir;
    const fs::path blank = dir / "blank.rtf", out = dir / "sub" / "report.PDF";
    std::ofstream(blank, std::ios::binary) << kTemplate;
    Records r;
    r.Add("str", {"a"});
    EXPECT_TRUE(IsPdfFile(out));
    EXPECT_FALSE(IsPdfFile(dir / "report.rtf"));
    EXPECT_FALSE(IsPdfFile(dir / "pdf"));
    const auto written = WritePdfReport(r(), blank, out, &kFixed);
    ASSERT_TRUE(written) << written.error();
    std::ifstream in(out, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "%PDF pages 1");

    EXPECT_EQ(WritePdfReport(r(), blank, dir / "b.pdf", nullptr).error(),
              "отчет в PDF в этой сборке недоступен (собрана без Qt)");
    EXPECT_FALSE(WritePdfReport(r(), dir / "none.rtf", dir / "c.pdf", &kFixed));
    EXPECT_FALSE(fs::exists(dir / "b.pdf"));
    EXPECT_FALSE(fs::exists(dir / "c.pdf"));
}

}  // namespace
}  // namespace kvilon
