// Inlets, outlets and openings: the inlet formula, the tables by ratios of the element's own
// sizes, and the side openings that read the area, flow or velocity of their section.

#include <gtest/gtest.h>

#include <algorithm>

#include "kind_testing.hpp"

namespace kvilon {
namespace {

using namespace kvilon::testing;
using Lines = std::vector<std::string>;

// The parameters a kind of the family keeps, in the fields it keeps them in.
struct Given {
    // Which field a kind reads differs by kind. In the cases below, 34 takes A as fo and B as f1,
    // 38 takes l as lv, 42 and 43 take h as the flow qo, and 46 and 47 take A as the velocity vo.
    // A 0 means not entered.
    double A = 0, B = 0, D = 0, h = 0, l = 0, alf = 0;
};

// Every field of Given is written, zeros included, so a field a case leaves out reads as not
// entered.
Element Opening(int code, const Given& g) {
    return Element(1, code)
        .Set(&MestRecord::A, g.A)
        .Set(&MestRecord::B, g.B)
        .Set(&MestRecord::D, g.D)
        .Set(&MestRecord::h, g.h)
        .Set(&MestRecord::l, g.l)
        .Set(&MestRecord::alf, g.alf);
}

// Section areas in m2 as the calculation stores them: 0.1 m2 is 100 000 mm2.
const ShemRecord kTenth = Duct(0.1, 1000, 5);
// 0.04 m2 is 40 000 mm2, so kind 40 with A = 20 000 gives fo/f 0.5.
const ShemRecord kFourHundredths = Duct(0.04);

// Expected values by hand from the tables.
TEST(Openings, Coefficients) {
    // section stays null for kinds that use only the element's own sizes; kinds 39 to 47 read
    // theirs from the section.
    struct Case {
        const char* what;
        int code;
        Given g;
        const ShemRecord* section;
        double eps;
    } cases[] = {
        {"34 fo/f1 0.25", 34, {.A = 100, .B = 400}, nullptr, 0.75},
        {"34 no f1", 34, {.A = 100}, nullptr, 1},
        {"34 equal", 34, {.A = 400, .B = 400}, nullptr, 0},
        {"35 fixed", 35, {}, nullptr, 1},
        {"36 l/d 0.5", 36, {.D = 200, .l = 100}, nullptr, 2.47},
        {"36 l/d 0", 36, {.D = 200}, nullptr, 2.82},
        {"36 l/d 5 as 4", 36, {.D = 200, .l = 1000}, nullptr, 1.56},
        {"37 thin wall h/d 0.05", 37, {.D = 200, .h = 10, .l = 2}, nullptr, 0.8},
        {"37 thick wall h/d 0.05", 37, {.D = 200, .h = 10, .l = 50}, nullptr, 0.65},
        {"37 si/d 0.2 is thick", 37, {.D = 200, .h = 40, .l = 40}, nullptr, 0.66},
        {"37 h/d 0.75", 37, {.D = 200, .h = 150}, nullptr, 0.97},
        {"37 h/d 2 as 1", 37, {.D = 200, .h = 400}, nullptr, 0.94},
        {"38 lv/d 0.1 alf 30", 38, {.D = 400, .l = 40, .alf = 30}, nullptr, 0.55},
        {"38 alf 0", 38, {.D = 400, .l = 40}, nullptr, 1.0},
        {"38 alf 20", 38, {.D = 400, .l = 40, .alf = 20}, nullptr, 0.675},
        {"38 lv/d 0.175 alf 60", 38, {.D = 400, .l = 70, .alf = 60}, nullptr, 0.29},
        {"38 lv/d 0.01, alf 200", 38, {.D = 400, .l = 4, .alf = 200}, nullptr, 0.5},
        {"39 fo/f 0.6 as given", 39, {.A = 60000}, &kTenth, 1.07},
        {"39 fo/f 0.55", 39, {.A = 55000}, &kTenth, 1.86},
        {"39 fo/f 0.2 as 0.4", 39, {.A = 20000}, &kTenth, 4},
        {"39 fo/f 1.5 as 1", 39, {.A = 150000}, &kTenth, 1},
        {"40 fo/f 0.5", 40, {.A = 20000}, &kFourHundredths, 9},
        {"40 fo/f 0.7", 40, {.A = 28000}, &kFourHundredths, 4.54},
        {"40 fo/f 1", 40, {.A = 40000}, &kFourHundredths, 2.28},
        {"40 fo/f 0.1 as 0.2", 40, {.A = 4000}, &kFourHundredths, 64.5},
        {"41 fo/f 1.8", 41, {.A = 72000}, &kFourHundredths, 1.1},
        {"41 fo/f 1.2", 41, {.A = 48000}, &kFourHundredths, 2.925},
        {"41 fo/f 0.2 as 0.4", 41, {.A = 8000}, &kFourHundredths, 17},
        {"42 node", 42, {.A = 20000, .h = 300}, &kTenth, 1.3},
        {"42 fo/f 0.3", 42, {.A = 30000, .h = 300}, &kTenth, 1.1},
        {"42 both below", 42, {.A = 5000, .h = 50}, &kTenth, 0.8},
        {"42 both above", 42, {.A = 100000, .h = 1000}, &kTenth, 1.2},
        {"43 node", 43, {.A = 20000, .h = 300}, &kTenth, -0.01},
        {"43 fo/f 0.6, qo/q 0.5", 43, {.A = 60000, .h = 500}, &kTenth, 0.3},
        {"44 fo/f 1.3", 44, {.A = 130000}, &kTenth, 1.22},
        {"44 fo/f 1.8", 44, {.A = 180000}, &kTenth, 0},
        {"45 fo/f 1.3", 45, {.A = 130000}, &kTenth, 3.185},
        {"46 vo/v 1", 46, {.A = 5}, &kTenth, 1.8},
        {"46 vo/v 1.2", 46, {.A = 6}, &kTenth, 1.9},
        {"46 vo/v 2.4 as 2", 46, {.A = 12}, &kTenth, 3},
        {"46 vo/v 0.2 as 0.4", 46, {.A = 1}, &kTenth, 1.8},
        {"47 vo/v 0.7", 47, {.A = 3.5}, &kTenth, -0.045},
        {"47 vo/v 1.4 as 1", 47, {.A = 7}, &kTenth, -0.03},
        {"48 fixed", 48, {}, nullptr, 1.2},
        {"49 fixed", 49, {}, nullptr, 2.2},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(static_cast<double>(TraceEpsilon(Opening(c.code, c.g), c.section).eps), c.eps,
                    1e-9)
            << c.what;
}

// Before a calculation a section's area, flow and velocity are 0: every ratio to them is 0
// and taken as the first key of the table.
TEST(Openings, SectionNotCalculatedYet) {
    // A section with area 0; each case is also run with no section at all, and both must give the
    // same coefficient.
    const ShemRecord empty = Duct(0);
    struct Case {
        int code;
        Given g;
        double eps;
    } cases[] = {
        {39, {.A = 20000}, 4},
        {40, {.A = 20000}, 64.5},
        {41, {.A = 20000}, 17},
        {42, {.A = 20000, .h = 300}, 0.8},
        {43, {.A = 20000, .h = 300}, 0.1},
        {44, {.A = 20000}, 65.7},
        {45, {.A = 20000}, 67.7},
        {46, {.A = 5}, 1.8},
        {47, {.A = 5}, 0.06},
    };
    for (const auto& c : cases)
        for (const ShemRecord* section : {&empty, static_cast<const ShemRecord*>(nullptr)}) {
            const Traced t = TraceEpsilon(Opening(c.code, c.g), section);
            EXPECT_NEAR(static_cast<double>(t.eps), c.eps, 1e-9) << c.code;
            // Ratios to a zero area, flow or velocity must not leak into the text as nan or inf in
            // either case.
            for (const auto& line : t.lines)
                for (const char* word : {"nan", "inf", "NAN", "INF"})
                    EXPECT_EQ(line.find(word), std::string::npos) << c.code << ": " << line;
        }
}

// Each case compares the lines TraceAfterName returns. Kind 39 prints fo/f with six decimals, kind
// 40 with no section prints both f and the ratio as "-", and kind 46 prints eps after a space.
TEST(Openings, TraceLines) {
    struct Case {
        int code;
        Given g;
        const ShemRecord* section;
        Lines lines;
    } cases[] = {
        {36, {.D = 200, .l = 100}, nullptr, {"Найду eps для l= 100 и d= 200", "eps=2.470"}},
        {37,
         {.D = 200, .h = 10, .l = 2.5},
         nullptr,
         {"Найду eps для h= 10, d= 200, si= 2.5", "eps=0.800"}},
        {38,
         {.D = 400, .l = 40, .alf = 30},
         nullptr,
         {"Найду eps для d= 400 lv= 40 alf= 30.000", "eps=0.550"}},
        {39,
         {.A = 55000},
         &kTenth,
         {"Площадь сечения отверстий fo= 55`000 ,Площадь сечения канала f=100`000",
          "Найду eps для fo/f= 0.550000", "eps=1.860"}},
        {40,
         {.A = 20000},
         nullptr,
         {"Площадь сечения отверстий fo= 20`000 ,Площадь сечения канала f=-",
          "Найду eps для fo/f= -", "eps=64.500"}},
        // The ratios print with no decimals: 0.3 and 0.3 show as "-".
        {42,
         {.A = 30000, .h = 300},
         &kTenth,
         {"Площадь сечения отверстий fo= 30`000 (мм2), площадь канала f=100`000 (мм2), расход "
          "через отверстие qo=300 (м3/ч), расход через канал q=1`000 (м3/ч)",
          "Найду eps для fo/f= - и qo/q=-", "eps=1.100"}},
        {46,
         {.A = 5},
         &kTenth,
         {"Скорость среды в отверстии vo= 5 (м/c), скорость на участке v= 5 (м/c)",
          "Найду eps для vo/v= 1", "eps= 1.800"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TraceAfterName(Opening(c.code, c.g), c.section), c.lines) << c.code;

    // The inlet formula: its text, then one line with the value.
    EXPECT_EQ(
        TraceEpsilon(Opening(34, {.A = 100, .B = 400})).lines,
        (Lines{"", "@Вход в трубу с острой кромкой", "@   eps=1-fo/f1", "@   fo - малое сечение",
               "@   f1 - большое сечение", "", "Найду eps=1-fo/f1= 0.750"}));
    // A fixed kind prints its text and source, then the value, which needs no section.
    EXPECT_EQ(TraceEpsilon(Opening(49, {})).lines,
              (Lines{"", "@Жалюзийная решетка на выходе", "@[2] прил.22 стр. 290", "@   eps=2.2",
                     "", "eps=2.200"}));
    // A typed coefficient replaces the table result exactly, and the report ends with the line
    // that records it.
    const Traced typed = TraceEpsilon(Opening(40, {.A = 20000}).Ready(7), &kTenth);
    EXPECT_EQ(typed.eps, 7);
    EXPECT_EQ(typed.lines.back(), "Принято пользователем eps=7.000");
}

// Each case gives sizes, whether the coefficient is typed (ready) and the typed value. Negative
// typed values are rejected for 34, 35, 36 and 48 but pass from 38 to 47. Missing sizes are
// excused once the value is typed, but a small section above the large one is not.
TEST(Openings, Checks) {
    const std::string negative = kNegativeTyped;
    const std::string smallAbove = "Малое сечение должно быть меньше большого !";
    struct Case {
        int code;
        Given g;
        bool ready;
        double typed;
        std::optional<std::string> warning;
    };
    // For 38 an angle of 0 passes while a negative angle counts as not entered; for 37 a missing
    // wall thickness passes.
    const Case cases[] = {
        {34, {.B = 400}, false, 0, "Вы забыли ввести малое сечение"},
        {34, {.A = 100}, false, 0, "Вы забыли ввести большое сечение"},
        {34, {.A = 100, .B = 400}, true, -1, negative},
        {34, {.A = 100, .B = 400}, false, -1, std::nullopt},  // computed, not typed
        {34, {.A = 500, .B = 400}, true, -1, negative},
        {34, {.A = 500, .B = 400}, false, 0, smallAbove},
        {34, {.A = 500, .B = 400}, true, 1, smallAbove},  // such an inlet cannot exist
        {34, {}, true, 1, std::nullopt},
        {35, {}, true, -1, negative},
        {36, {.l = 100}, false, 0, "Вы забыли ввести диаметр "},
        {36, {.D = 200}, false, 0, "Вы забыли ввести длину отверстия"},
        {36, {.D = 200, .l = 100}, true, -1, negative},
        {37, {.h = 10}, false, 0, "Вы забыли ввести диаметр"},
        {37, {.D = 200}, false, 0, "Вы забыли ввести выступ"},
        {37, {.D = 200, .h = 10}, false, 0, std::nullopt},  // no wall thickness: a thin pipe
        {38, {.l = 40}, false, 0, "Вы забыли ввести диаметр коллектора"},
        {38, {.D = 400}, false, 0, "Вы забыли ввести длину конусной части"},
        {38, {.D = 400, .l = 40, .alf = -5}, false, 0, "Вы забыли ввести угол раскрытия конуса"},
        {38, {.D = 400, .l = 40}, false, 0, std::nullopt},
        {38, {.alf = -5}, true, 1, std::nullopt},
        // From 38 to 47 a negative typed coefficient passes: some of their tables go below 0.
        {38, {.D = 400, .l = 40, .alf = 30}, true, -1, std::nullopt},
        {39, {}, false, 0, "Вы забыли ввести площадь отверстий"},
        {40, {}, false, 0, "Вы забыли ввести площадь отверстия"},
        {41, {}, false, 0, "Вы забыли ввести площадь отверстия"},
        {44, {}, false, 0, "Вы забыли ввести площадь отверстия"},
        {45, {.A = 100}, false, -1, std::nullopt},
        {42, {.h = 300}, false, 0, "Вы забыли ввести сечение отверстия"},
        {43, {.A = 100}, false, 0, "Вы забыли ввести расход ч/з отверстие"},
        {46, {}, false, 0, "Вы забыли ввести скорость|среды в отверстии"},
        {47, {}, true, -0.5, std::nullopt},
        {48, {}, true, -1, negative},
        {49, {}, false, 0, std::nullopt},
    };
    std::vector<CheckCase> checks;
    for (const auto& c : cases)
        checks.push_back({Opening(c.code, c.g), c.ready, c.typed, c.warning});
    // ExpectChecks runs the kind's check for each entry and compares the warning, with nullopt
    // meaning accepted.
    ExpectChecks(checks);
}

// Shown holds the description without and with eps, then the five panel lines. The eps line moves
// with the kind: it is the third line for 34, 36, 40 and 48, the fourth for 37 and 38, the fifth
// for 42 and the first for 47.
TEST(Openings, DescriptionsAndPanels) {
    const std::string eps = "Коэф местного сопротивления eps= 0.750";
    struct Case {
        int code;
        Given g;
        Shown shown;
    } cases[] = {
        {34,
         {.A = 100, .B = 400},
         {" fo=100 (мм2),  f1=400 (мм2) ",
          " fo=100 (мм2),  f1=400 (мм2) , eps=0.750",
          {"Малое сечение fo = 100 (мм2)", "Большое сечение f1 = 400 (мм2)", eps, "", ""}}},
        {36,
         {.D = 200, .l = 100},
         {" d=200 (мм),  l=100 (мм)",
          " d=200 (мм),  l=100 (мм), eps=0.750",
          {"Диаметр  d= 200 (мм)", "Длина отверстия l= 100 (мм)", eps, "", ""}}},
        {37,
         {.D = 200, .h = 10, .l = 2.5},
         {" d=200 (мм),  h=10 (мм), si=2.5 (мм)",
          " d=200 (мм),  h=10 (мм), si=2.5 (мм), eps=0.750",
          {"Диаметр  d= 200 (мм)", "Выступ h= 10 (мм)", "Толщина стенки трубы si= 2.5 (мм)", eps,
           ""}}},
        {38,
         {.D = 400, .l = 40, .alf = 30},
         {" d=400 (мм),  lv=40 (мм), alf=30 (град.)",
          " d=400 (мм),  lv=40 (мм), alf=30 (град.), eps=0.750",
          {"Диаметр коллектора d= 400 (мм)", "Длина конусной части lv= 40 (мм)",
           "Угол раскрытия конуса alf= 30.0 (град.)", eps, ""}}},
        {40,
         {.A = 20000},
         {" fo=20`000 (мм2) ",
          " fo=20`000 (мм2) , eps=0.750",
          {"Площадь отверстий fo= 20`000 (мм2)", "", eps, "", ""}}},
        {42,
         {.A = 30000, .h = 300},
         {" fo=30`000 (мм2),  qo=300 (м3/ч)",
          " fo=30`000 (мм2),  qo=300 (м3/ч), eps=0.750",
          {"Площадь отверстий fo= 30`000 (мм2)", "", "Расход через отверстие qo= 300 (м3/ч)", "",
           eps}}},
        {47,
         {.A = 5},
         {" vo=5 (м/с) ",
          " vo=5 (м/с) , eps=0.750",
          {"Скорость среды в отверстии vo= 5 (м/с)", eps, "", "", ""}}},
        {48, {}, {"", " eps=0.750", {"", "", eps, "", ""}}},
    };
    // Every element gets eps 0.75, so the same eps text fits every case.
    for (const auto& c : cases)
        ExpectShown(Opening(c.code, c.g).Set(&MestRecord::eps, 0.75), c.shown);
}

TEST(Openings, TableTexts) {
    // Builds the table text anew on each call and reports whether any line equals the given one
    // exactly, spaces included.
    auto has = [](int code, const std::string& line) {
        const auto t = TableLines(KindOf(code));
        return std::find(t.begin(), t.end(), line) != t.end();
    };
    EXPECT_EQ(TableLines(KindOf(39))[0], "<Таблица 39> Прямой канал с сеткой или решеткой ");
    EXPECT_EQ(TableLines(KindOf(39))[1], "[7] таб. 12.20 стр. 266");
    // The wall pipe's rows: thinner than 0.2 d, and 0.2 d or more; the key 0.002 widens
    // the cells by one.
    EXPECT_TRUE(has(37, "       |   0.0  0.002   0.01   0.05    0.2    0.5    1.0 "));
    EXPECT_TRUE(has(37, "    0  |   0.5   0.57   0.63    0.8   0.92    1.0   0.94 "));
    EXPECT_TRUE(has(37, ">=0.2  |   0.5   0.51   0.52   0.65   0.66   0.72   0.72 "));
    EXPECT_TRUE(has(42, "  0.6  | -21.2   -2.5    0.3    1.0    1.2 "));
    // What the lookup of 40 uses is what the report prints.
    EXPECT_TRUE(has(40, " eps  | 64.5  30.0  14.9   9.0  6.27  4.54  3.54   2.7  2.28"));
    EXPECT_TRUE(has(41, " 2fo/f |  0.4   0.5   0.6   0.7   0.8   0.9   1.0   1.4   1.8"));
    EXPECT_TRUE(has(41, "     2fo - суммарная площадь двух отверстий (Fo)"));
    // The input label names the same total area Fo as the table's legend.
    EXPECT_STREQ(KindOf(41).inputs[0].label, "Суммарная площадь двух отверстий Fo (мм2):");
    EXPECT_TRUE(has(43, "     fot - площадь отверстия"));
    EXPECT_TRUE(has(43, "     qot - расход через отверстие"));
    for (int code : {37, 38}) EXPECT_TRUE(has(code, "[7] таб. 12.18 стр. 266")) << code;
    for (int code : {44, 45}) EXPECT_TRUE(has(code, "[7] таб. 12.25 стр. 267")) << code;
    // Kind 35 prints no table, only its name and the fixed value.
    EXPECT_EQ(TableLines(KindOf(35)), (Lines{"Вход в трубу из атмосферы", "   eps=1"}));
}

}  // namespace
}  // namespace kvilon
