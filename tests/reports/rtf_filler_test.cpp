#include "reports/rtf_filler.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "reports/rtf_check.hpp"
#include "support/text.hpp"
#include "test_support.hpp"

namespace kvilon {
namespace {

TEST(RtfText, EscapesEverythingThatCouldChangeTheDocument) {
    struct Case {
        std::string text, rtf;
    };
    const Case cases[] = {
        {"plain 1`234.500 -", "plain 1`234.500 -"},
        {"a{b}c\\d", "a\\{b\\}c\\\\d"},
        {"}{\\rtf1 \\par", "\\}\\{\\\\rtf1 \\\\par"},
        {"Жж№¦€", "\\'c6\\'e6\\'b9\\'a6\\'88"},
        {"λ=0.02", "\\u955?=0.02"},
        {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},  // outside 16 bits: a surrogate pair
        {"a\tb\nc\r\x7f", "a b c  "},
        {"\xC2\x85", " "},  // a C1 control
        {"\xFF", "?"},      // not UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(RtfText(c.text), c.rtf) << c.text;
}

// A filler with the switches a, b and the text t already created.
struct Filled {
    TemplateFiller filler;
    std::size_t a = filler.CreateSwitch("a");
    std::size_t b = filler.CreateSwitch("B");
    std::size_t t = filler.CreateText("t");
};

TEST(TemplateFiller, RepeatsTheScanRegionWithTheRecordsSwitchesAndValues) {
    Filled f;
    ASSERT_TRUE(
        f.filler.SetTemplate("{\\rtf1 head <<T>>\n"
                             "<<scan>>\n"
                             "<<if a>>\n"
                             "{\\b <<t>>}\\par\n"
                             "<<endif>>\n"
                             "<<if b>>\n"
                             "[<<t>>|<<a>>]<<if a>>never<<endif>>\\par\n"
                             "<<endif>>\n"
                             "<<endscan>>\n"
                             "tail}"))
        << f.filler.Error();
    const std::vector<std::pair<bool, std::string>> records = {
        {true, "Один {x}"}, {false, "два"}, {true, ""}};
    std::string out;
    f.filler.SetText(f.t, "start");
    ASSERT_TRUE(f.filler.Produce(
        records.size(),
        [&](std::size_t i) {
            f.filler.SetSwitch(f.a, records[i].first);
            f.filler.SetSwitch(f.b, !records[i].first);
            f.filler.SetText(f.t, records[i].second);
            return true;
        },
        out))
        << f.filler.Error();
    EXPECT_EQ(out,
              "{\\rtf1 head start"
              "{\\b \\'ce\\'e4\\'e8\\'ed \\{x\\}}\\par\n"
              "[\\'e4\\'e2\\'e0|False]\\par\n"
              "{\\b }\\par\n"
              "tail}");
    EXPECT_EQ(testing::RtfStructureProblem(out), "");
}

TEST(TemplateFiller, DamagedTemplatesAreRefusedWithAReason) {
    struct Case {
        const char* what;
        std::string rtf;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "не документ RTF"},
        {"not RTF", "<<scan>><<endscan>>", "не документ RTF"},
        {"no scan region", "{\\rtf1 text}", "нет области <<scan>>"},
        {"two scan regions", "{\\rtf1 <<scan>><<endscan>><<scan>><<endscan>>}", "вторая"},
        {"scan in a block", "{\\rtf1 <<if a>><<scan>><<endscan>><<endif>>}", "внутри блока"},
        {"scan not closed", "{\\rtf1 <<scan>>x", "<<scan>> без окончания"},
        {"block not closed", "{\\rtf1 <<scan>><<if a>>x<<endscan>>}", "<<endscan>> без"},
        {"endif alone", "{\\rtf1 <<scan>><<endif>><<endscan>>}", "<<endif>> без <<if>>"},
        {"endscan alone", "{\\rtf1 <<endscan>>}", "<<endscan>> без <<scan>>"},
        {"block opens a group", "{\\rtf1 <<scan>><<if a>>{\\b <<endif>>}<<endscan>>}",
         "не содержит целых групп"},
        {"block closes a group", "{\\rtf1 {<<scan>><<if a>>}<<endif>>{<<endscan>>}}", "лишняя"},
        {"scan closes the document", "{\\rtf1 <<scan>>}{<<endscan>>}", "лишняя"},
        {"unbalanced", "{\\rtf1 <<scan>><<endscan>>", "не сбалансированы"},
        {"unknown marker", "{\\rtf1 <<scan>><<n 1>><<endscan>>}", "неизвестный маркер"},
        // The reason is one line of a message, whatever the marker holds.
        {"marker across lines", "{\\rtf1 <<scan>><<n\n|1>><<endscan>>}", "маркер <<n??1>>"},
        {"bad switch name", "{\\rtf1 <<scan>><<if a-b>><<endif>><<endscan>>}", "неверное имя"},
        {"marker not ended", "{\\rtf1 <<scan>><<n1", "без \">>\""},
        {"value glued to a control word", "{\\rtf1 <<scan>>\\fs20<<t>><<endscan>>}",
         "внутри управляющего слова"},
        {"value inside an escape", "{\\rtf1 <<scan>>\\'e<<t>><<endscan>>}",
         "внутри управляющего слова"},
        {"blocks nested too deep",
         "{\\rtf1 <<scan>>" + RepeatText("<<if a>>", 100000) + "<<endscan>>}", "глубокие"},
        {"binary data", "{\\rtf1 <<scan>>{\\bin4 ab}}<<endscan>>}", "\\bin"},
        // Pictures go before the document's closing brace, which must be its last.
        {"text after the document", "{\\rtf1 <<scan>><<endscan>>}\\par x", "после конца"},
        {"scan after the document", "{\\rtf1 }{<<scan>><<n1>><<endscan>>}", "после конца"},
    };
    for (const auto& c : cases) {
        Filled f;
        EXPECT_FALSE(f.filler.SetTemplate(c.rtf)) << c.what;
        EXPECT_NE(f.filler.Error().find(c.reason), std::string::npos)
            << c.what << ": " << f.filler.Error();
        std::string out = "old";
        EXPECT_FALSE(f.filler.Produce(1, nullptr, out)) << c.what;
        EXPECT_EQ(out, "") << c.what;
    }
}

TEST(TemplateFiller, ProductionFailsCleanly) {
    struct Case {
        const char* what;
        std::string rtf;
        bool handlerOk;
        const char* reason;
    };
    const Case cases[] = {
        {"variable never created", "{\\rtf1 <<scan>><<n9>><<endscan>>}", true, "не создана: n9"},
        {"text used as a switch", "{\\rtf1 <<scan>><<if t>><<endif>><<endscan>>}", true,
         "не является переключателем"},
        {"handler refuses a record", "{\\rtf1 <<scan>>x<<endscan>>}", false, "полоса zzz"},
    };
    for (const auto& c : cases) {
        Filled f;
        ASSERT_TRUE(f.filler.SetTemplate(c.rtf)) << c.what << ": " << f.filler.Error();
        std::string out;
        auto handler = [&](std::size_t) {
            if (!c.handlerOk) f.filler.Fail("полоса zzz");
            return c.handlerOk;
        };
        EXPECT_FALSE(f.filler.Produce(2, handler, out)) << c.what;
        EXPECT_NE(f.filler.Error().find(c.reason), std::string::npos)
            << c.what << ": " << f.filler.Error();
        EXPECT_EQ(out, "");
    }
}

// A template that would write without end is stopped when the document outgrows what its
// text and values allow for the records, and never beyond the ceiling.
TEST(TemplateFiller, AHugeDocumentIsRefusedEarly) {
    struct Case {
        const char* what;
        std::string rtf;
        std::size_t textSize;  // of t, in every record
        std::size_t records;
        std::size_t mostRecords;  // that the handler may see before the refusal
    };
    const std::size_t region = 4u << 20;
    const Case cases[] = {
        // 64 records of 4 MB reach the ceiling.
        {"large region, many records",
         "{\\rtf1 <<scan>>" + std::string(region, 'x') + "<<endscan>>}", 0, 100000,
         TemplateFiller::kMaxDocumentSize / region + 1},
        // A value far over its allowance, repeated 200 times in the region.
        {"huge value, many markers",
         "{\\rtf1 <<scan>>" + RepeatText("<<t>> ", 200) + "<<endscan>>}", 64u << 10, 3, 1},
    };
    for (const auto& c : cases) {
        Filled f;
        ASSERT_TRUE(f.filler.SetTemplate(c.rtf)) << c.what << ": " << f.filler.Error();
        f.filler.SetText(f.t, std::string(c.textSize, 'y'));
        std::size_t seen = 0;
        std::string out;
        EXPECT_FALSE(f.filler.Produce(
            c.records, [&](std::size_t) { return ++seen, true; }, out))
            << c.what;
        EXPECT_LE(seen, c.mostRecords) << c.what;
        EXPECT_EQ(f.filler.Error().rfind(kTemplateTooLarge, 0), 0u)
            << c.what << ": " << f.filler.Error();
        EXPECT_EQ(out, "") << c.what;
    }
    // Values within their allowance, short or long, and the region's own text pass.
    Filled f;
    ASSERT_TRUE(f.filler.SetTemplate("{\\rtf1 <<scan>><<t>><<t>>\\par <<endscan>>}"));
    const std::string texts[] = {"", std::string(TemplateFiller::kValueAllowance, 'z')};
    std::string out;
    EXPECT_TRUE(f.filler.Produce(
        2, [&](std::size_t r) { return f.filler.SetText(f.t, texts[r]), true; }, out))
        << f.filler.Error();
    EXPECT_EQ(out.size(), 7 + 2 * 5 + 2 * TemplateFiller::kValueAllowance + 1);
}

TEST(TemplateFiller, MoreMarkersThanAllowedAreRefused) {
    const std::string rtf = "{\\rtf1 <<T>><<scan>><<if a>><<t>><<endif>><<endscan>>}";
    for (std::size_t limit : {5, 6}) {
        Filled f;
        f.filler.LimitMarkers(limit);
        EXPECT_EQ(f.filler.SetTemplate(rtf), limit == 6) << limit;
        if (limit == 5) {
            EXPECT_EQ(f.filler.Error(), std::string(kTemplateTooLarge) + ": больше 5 маркеров");
        }
    }
}

TEST(TemplateFiller, LoadsTemplateFilesOrSaysWhyNot) {
    testing::TempFolder dir;
    std::filesystem::create_directories(dir / "folder.rtf");
    std::ofstream(dir / "good.rtf") << "{\\rtf1 <<scan>>x<<endscan>>}";
    std::ofstream(dir / "cut.rtf") << "{\\rtf1 <<scan>>x<<endsc";
    TemplateFiller f;
    EXPECT_TRUE(f.LoadTemplate(dir / "good.rtf")) << f.Error();
    for (const char* name : {"missing.rtf", "folder.rtf", "cut.rtf"}) {
        EXPECT_FALSE(f.LoadTemplate(dir / name)) << name;
        EXPECT_FALSE(f.Error().empty()) << name;
        std::string out;
        EXPECT_FALSE(f.Produce(1, nullptr, out)) << name;  // the good template is gone too
    }
}

}  // namespace
}  // namespace kvilon
