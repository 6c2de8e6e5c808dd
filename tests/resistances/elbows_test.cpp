/*
 * Checks the bend and elbow resistance kinds, codes 7 to 20, that RegisterElbows puts into a
 * registry: their dialog inputs, coefficients looked up from tables with interpolation and
 * clamping, report lines, input checks, descriptions, panels and table texts. Each test builds a
 * Given, which Record and Section split into the Mest record's own parameters and the sizes of its
 * section. The ElbowKinds fixture fills its own registry on construction; Eps and Trace hand the
 * kind, the record and an EpsilonContext holding the section, plus a started report for Trace, to
 * EpsilonOf, and Check runs the kind's check on an ElementEntry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "resistances/framework.hpp"
#include "resistances/kind.hpp"

namespace kvilon {
namespace {

// Parameters of a Mest record and the sizes of its section.
struct Given {
    // alf, l, r and b1 belong to the Mest record and are copied by Record.
    double alf = 0, l = 0, r = 0, b1 = 0;
    // D, A and B belong to the section and become the d, a and b of the ratios; zero means not
    // given, printed as a dash.
    double D = 0, A = 0, B = 0;
};

// Only the kind code and the four element parameters are set; ne_raschet and eps keep their
// defaults unless a test sets them afterwards.
MestRecord Record(int code, const Given& s) {
    MestRecord m;
    m.cod = code;
    m.alf = s.alf;
    m.l = s.l;
    m.r = s.r;
    m.b1 = s.b1;
    return m;
}

ShemRecord Section(const Given& s) {
    ShemRecord sh;
    sh.D = s.D;
    sh.A = s.A;
    sh.B = s.B;
    return sh;
}

using Lines = std::vector<std::pair<std::string, std::string>>;  // band, text

class ElbowKinds : public ::testing::Test {
  protected:
    // Each test gets a fresh registry filled with the elbow kinds, so no registration is shared
    // between tests.
    ElbowKinds() { RegisterElbows(registry_); }

    // Throws on an unregistered code so the failure names the code instead of dereferencing null.
    const KindDescriptor& Kind(int code) const {
        const KindDescriptor* k = registry_.Find(code);
        if (!k) throw std::runtime_error("kind " + std::to_string(code) + " missing");
        return *k;
    }

    // Computes without a report, so nothing is traced; the section lives on this call's stack and
    // ctx only points to it for the call.
    long double Eps(int code, const Given& s) const {
        MestRecord m = Record(code, s);
        ShemRecord sh = Section(s);
        EpsilonContext ctx;
        ctx.section = &sh;
        return EpsilonOf(Kind(code), m, ctx);
    }

    // The lines epsilon writes, without the reference line that names the table.
    Lines Trace(MestRecord m, const ShemRecord* section) const {
        ReportStream report;
        // The report is started before EpsilonOf writes into it, and each record is then reduced
        // to its band and first cell.
        report.StartReportStream();
        EpsilonContext ctx;
        ctx.report = &report;
        ctx.section = section;
        EpsilonOf(Kind(m.cod), m, ctx);
        Lines lines;
        for (const auto& r : report.Records()) lines.emplace_back(r.Band(), r.Cell(0));
        EXPECT_FALSE(lines.empty());
        // The first record must be the str0 line naming the table by the first line of TableLines;
        // it is dropped so expected rows start at the lookup line, and the guard keeps an empty
        // trace from being erased.
        if (!lines.empty()) {
            EXPECT_EQ(lines.front().first, "str0");
            EXPECT_EQ(lines.front().second, "Расчет местн.сопротивления ведется по таблице: " +
                                                TableLines(Kind(m.cod)).front());
            lines.erase(lines.begin());
        }
        return lines;
    }

    // typed[0] carries the user's coefficient and ready stands for the ticked box; check receives
    // the kind descriptor along with the entry.
    std::optional<std::string> Check(int code, const Given& s, bool ready = false,
                                     double typed = 0) const {
        ElementEntry entry;
        entry.record = Record(code, s);
        entry.ready = ready;
        entry.typed[0] = typed;
        return Kind(code).check(Kind(code), entry);
    }

    KindRegistry registry_;
};

// Only the listed kinds have their inputs compared here, and every listed input shows whole
// numbers, zero decimals.
TEST_F(ElbowKinds, InputsAreTheDialogLabelsAndFields) {
    struct Row {
        int code;
        std::vector<std::pair<std::string, double MestRecord::*>> inputs;
    };
    const std::vector<Row> rows = {
        {7, {{"Угол поворота колена   alf (град):", &MestRecord::alf}}},
        {10, {{"Расстояние между осями l (мм):", &MestRecord::l}}},
        {12,
         {{"Расстояние между рукавами l (мм):", &MestRecord::l},
          {"Высота прохода bk (мм):", &MestRecord::b1}}},
        {13, {{"Радиус закругления колена r (мм):", &MestRecord::r}}},
        {17,
         {{"Угол поворота колена alf (град.):", &MestRecord::alf},
          {"Радиус колена r (мм):", &MestRecord::r}}},
        {20,
         {{"Длина отвода l (мм):", &MestRecord::l},
          {"Радиус закругления r (мм):", &MestRecord::r}}},
    };
    for (const auto& row : rows) {
        const auto& inputs = Kind(row.code).inputs;
        ASSERT_EQ(inputs.size(), row.inputs.size()) << row.code;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            EXPECT_EQ(inputs[i].label, row.inputs[i].first) << row.code;
            EXPECT_EQ(inputs[i].field, row.inputs[i].second) << row.code;
            EXPECT_EQ(inputs[i].decimals, 0) << row.code;
        }
    }
}

// Expected values worked out by hand from the tables.
TEST_F(ElbowKinds, EpsilonAtNodesBetweenThemAndClamped) {
    struct Row {
        const char* what;
        int code;
        Given s;
        double eps;
    };
    // Between nodes values are linear: alf 100 is halfway from 90 to 110 in table 7, and r/d 0.05
    // in table 13 is halfway from 0 (0.4) to 0.1 (0.35), giving 0.375. Ratios past a table's end
    // take the end column, as the "as" in each name shows. Kind 15 takes a preliminary eps and
    // multiplies by a correction C chosen without interpolation: a/b 0.625 takes the 0.5 column,
    // 1.17, while 0.7 takes the 0.75 column, 1.09. Kind 19 is three times kind 16: 3 * 0.21 =
    // 0.63.
    const std::vector<Row> rows = {
        {"7 node", 7, {.alf = 90}, 1.2},
        {"7 halfway 90..110", 7, {.alf = 100}, 1.55},
        {"7 past 180 turned back", 7, {.alf = 200}, 0.13},
        {"7 negative angle", 7, {.alf = -10}, 0},
        {"8 a/b 0.25", 8, {.alf = 90, .A = 200, .B = 800}, 1.32},
        {"8 no width: a/b 0.25", 8, {.alf = 90, .A = 500}, 1.32},
        {"8 a/b 12 as 8", 8, {.alf = 180, .A = 1200, .B = 100}, 2.52},
        {"8 a/b 1.25, alf 100", 8, {.alf = 100, .A = 500, .B = 400}, (1.55 + 1.475) / 2},
        {"9 l/d 2", 9, {.l = 400, .D = 200}, 1.1},
        {"9 l/d 1.9 across the fall", 9, {.l = 380, .D = 200}, 2.66},
        {"9 l/d 15 as 11", 9, {.l = 3000, .D = 200}, 2.3},
        {"9 no diameter", 9, {.l = 400}, 0},
        {"10 a/b 1, l/b 1", 10, {.l = 400, .A = 400, .B = 400}, 2.63},
        {"10 a/b 0.25, l/b 0.2", 10, {.l = 160, .A = 200, .B = 800}, 0.34},
        {"10 l/b 20 as 11", 10, {.l = 8000, .A = 400, .B = 400}, 2.3},
        {"11 bk/bo 1, l/bo 1.2", 11, {.l = 480, .b1 = 400, .B = 400}, 1.2},
        {"11 bk/bo 0.25 as 0.5, l/bo 5 as 2.4", 11, {.l = 2000, .b1 = 100, .B = 400}, 5.3},
        {"11 between rows 1 and 2", 11, {.l = 400, .b1 = 600, .B = 400}, 0.95},
        {"12 bk = b", 12, {.l = 480, .b1 = 400, .A = 400, .B = 400}, 1.2},
        {"12 bk/b 0.73", 12, {.l = 400, .b1 = 292, .A = 400, .B = 400}, 2.3},
        {"12 bk/b 0.75 uses 1.0", 12, {.l = 400, .b1 = 300, .A = 400, .B = 400}, 1.2},
        {"12 bk/b 2, a/b 1.5, l 0", 12, {.l = 0, .b1 = 800, .A = 600, .B = 400}, 3.7},
        {"12 bk/b 0.5, a/b 0.625", 12, {.l = 0, .b1 = 200, .A = 250, .B = 400}, (8.45 + 8.22) / 2},
        {"13 r/d 0.1", 13, {.r = 20, .D = 200}, 0.35},
        {"13 r/d 0.05", 13, {.r = 10, .D = 200}, 0.375},
        {"13 r/d 0.5 as 0.3", 13, {.r = 100, .D = 200}, 0.2},
        {"13 no diameter: r/d 0", 13, {.r = 100}, 0.4},
        {"14 node", 14, {.alf = 90, .r = 40, .D = 200}, 0.44},
        {"14 r/d 0.15", 14, {.alf = 90, .r = 30, .D = 200}, 0.57},
        {"14 r/d below 0.05, alf above 180", 14, {.alf = 200, .r = 5, .D = 200}, 1.22},
        {"15 a/b 1.5", 15, {.alf = 90, .r = 80, .A = 600, .B = 400}, 0.396},
        {"15 a/b 0.625 takes C of 0.5", 15, {.alf = 90, .r = 80, .A = 250, .B = 400}, 0.44 * 1.17},
        {"15 a/b 0.7 takes C of 0.75", 15, {.alf = 90, .r = 80, .A = 280, .B = 400}, 0.44 * 1.09},
        {"15 a/b 10 as 5", 15, {.alf = 90, .r = 80, .A = 4000, .B = 400}, 0.44 * 0.95},
        {"16 node", 16, {.alf = 90, .r = 200, .D = 200}, 0.21},
        {"16 r/d 1.25", 16, {.alf = 90, .r = 250, .D = 200}, 0.19},
        {"16 r/d 2.5 as 2", 16, {.alf = 60, .r = 500, .D = 200}, 0.12},
        {"17 a/b 2", 17, {.alf = 90, .r = 400, .A = 800, .B = 400}, 0.21 * 0.85},
        {"17 r/b below 1", 17, {.alf = 45, .r = 100, .A = 400, .B = 400}, 0.13},
        {"18 node", 18, {.alf = 60, .r = 300, .D = 200}, 0.3},
        {"18 alf 20 as 30, r/d 1 as 1.5", 18, {.alf = 20, .r = 200, .D = 200}, 0.2},
        {"18 alf 120 as 90, r/d 1.75", 18, {.alf = 120, .r = 350, .D = 200}, 0.375},
        {"19 three times 16", 19, {.alf = 90, .r = 200, .D = 200}, 0.63},
        {"20 node", 20, {.l = 200, .r = 200, .D = 200}, 1.43},
        {"20 l/d 2.5", 20, {.l = 500, .r = 200, .D = 200}, 1.29},
        {"20 l/d 10 as 6, r/d 0.5 as 1", 20, {.l = 2000, .r = 100, .D = 200}, 1.19},
    };
    for (const auto& row : rows)
        EXPECT_NEAR(static_cast<double>(Eps(row.code, row.s)), row.eps, 1e-9) << row.what;
}

// With no section in the context every size reads as zero and each zero ratio is raised to the
// first column: kind 14's r/d 0 gives the 0.05 value 0.87 and kind 8's a/b 0 gives the 0.25 value
// 1.32.
TEST_F(ElbowKinds, WithoutASectionEveryRatioIsZero) {
    EpsilonContext ctx;
    MestRecord m = Record(14, {.alf = 90, .r = 40});
    EXPECT_NEAR(static_cast<double>(EpsilonOf(Kind(14), m, ctx)), 0.87, 1e-9);  // r/d 0 as 0.05
    m = Record(8, {.alf = 90});
    EXPECT_NEAR(static_cast<double>(EpsilonOf(Kind(8), m, ctx)), 1.32, 1e-9);  // a/b 0 as 0.25
    // bk/b 0 selects the bk/bo=0.5 table, and a/b 0 is raised to 0.25 within it, giving 8.69.
    m = Record(12, {.l = 100, .b1 = 100});
    // table 0.5, a/b 0.25
    EXPECT_NEAR(static_cast<double>(EpsilonOf(Kind(12), m, ctx)), 8.69, 1e-9);
}

// Each kind prints a lookup line with its inputs, then eps to three decimals; kinds 15 and 17 also
// print the preliminary value, the correction C and their product, kind 19 the tripled value, and
// kind 12 the table it chose. Kinds 10 and 11 print b and l with three decimals, and 1200 prints
// as 1`200.
TEST_F(ElbowKinds, TraceLinesOfEveryKind) {
    struct Row {
        int code;
        Given s;
        std::vector<std::string> lines;
    };
    const std::vector<Row> rows = {
        {7, {.alf = 100}, {"Найду eps для alf=100", "eps=1.550"}},
        {8, {.alf = 90, .A = 200, .B = 800}, {"Найду eps для alf=90 а=200 b=800", "eps=1.320"}},
        {9, {.l = 400, .D = 200}, {"Найду eps для l=400 и l=200", "eps=1.100"}},
        {10,
         {.l = 400, .A = 400, .B = 400},
         {"Найду eps для a=400 b=400.000 l=400.000", "eps=2.630"}},
        {11,
         {.l = 480, .b1 = 400, .B = 400},
         {"Найду eps для bk=400 b=400 l=480.000", "eps=1.200"}},
        {12,
         {.l = 480, .b1 = 292, .A = 400, .B = 400},
         {"Найду eps для bk=292 a=400 b=400 l=480.000", "Принимаем bk/b=0.73", "eps=2.300"}},
        {13, {.r = 20, .D = 200}, {"Найду eps для r=20 и d=200", "eps=0.350"}},
        {14, {.alf = 90, .r = 40, .D = 200}, {"Найду eps для alf=90 r=40 d=200", "eps=0.440"}},
        {15,
         {.alf = 90, .r = 80, .A = 600, .B = 400},
         {"Найду eps для alf=90 r=80 a=600 b=400", "нахожу предварительное eps=0.440",
          "Принимаем поправочный коэф.для прямоуг. сечения С=0.900", "eps=eps*C=0.396"}},
        {16, {.alf = 90, .r = 200, .D = 200}, {"Найду eps для alf=90 r=200 d=200", "eps=0.210"}},
        {17,
         {.alf = 90, .r = 400, .A = 1200, .B = 400},
         {"Найду eps для alf=90 r=400 a=1`200 b=400", "нахожу предварительное eps=0.210",
          "Принимаем поправочный коэф.для прямоуг. сечения С=0.860", "eps=eps*C=0.181"}},
        {18, {.alf = 60, .r = 300, .D = 200}, {"Найду eps для alf=60 r=300 d=200", "eps=0.300"}},
        {19,
         {.alf = 90, .r = 200, .D = 200},
         {"Найду eps для alf=90 r=200 d=200", "нахожу предварительное eps=0.210",
          "eps=3*eps=0.630"}},
        {20, {.l = 1200, .r = 200, .D = 200}, {"Найду eps для l=1`200 r=200 d=200", "eps=1.190"}},
    };
    for (const auto& row : rows) {
        const ShemRecord section = Section(row.s);
        Lines expected;
        // Every line after the table line is expected on band str.
        for (const auto& text : row.lines) expected.emplace_back("str", text);
        EXPECT_EQ(Trace(Record(row.code, row.s), &section), expected) << row.code;
    }
}

TEST_F(ElbowKinds, SectionWithoutSizesPrintsDashes) {
    const Lines expected = {{"str", "Найду eps для alf=90 r=80 a=- b=-"},
                            {"str", "нахожу предварительное eps=0.870"},
                            {"str", "Принимаем поправочный коэф.для прямоуг. сечения С=1.300"},
                            {"str", "eps=eps*C=1.131"}};
    EXPECT_EQ(Trace(Record(15, {.alf = 90, .r = 80}), nullptr), expected);
}

// Kind 12 chooses one of its four tables from bk/b rounded to hundredths, taking the smallest
// table at or above it: 204/400 = 0.51 takes 0.73, 404/400 = 1.01 takes 2.00, 2000/400 = 5 stays
// at 2.00, a zero width gives 0.50, and 734/1000 still takes 0.73 while 735/1000 takes 1.00.
TEST_F(ElbowKinds, PassageHeightRoundedToHundredthsChoosesTheTable) {
    struct Row {
        double b1, B;
        const char* taken;
    };
    const std::vector<Row> rows = {
        {0, 400, "0.50"},    {200, 400, "0.50"},  {204, 400, "0.73"}, {292, 400, "0.73"},
        {734, 1000, "0.73"}, {735, 1000, "1.00"}, {400, 400, "1.00"}, {404, 400, "2.00"},
        {2000, 400, "2.00"}, {100, 0, "0.50"},
    };
    for (const auto& row : rows) {
        const Given s{.l = 100, .b1 = row.b1, .A = 400, .B = row.B};
        const ShemRecord section = Section(s);
        const Lines lines = Trace(Record(12, s), &section);
        // Kind 12 writes exactly three lines after the table line, the second naming the chosen
        // table.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1].second, std::string("Принимаем bk/b=") + row.taken)
            << row.b1 << "/" << row.B;
    }
}

// With ne_raschet set every code returns the stored eps of 2 with or without a report; codes 7 and
// 8 write only the table line, the others add the accepted line.
TEST_F(ElbowKinds, TypedCoefficientIsReturnedAndOnlyCodes7And8StaySilent) {
    for (int code = 7; code <= 20; ++code) {
        MestRecord m = Record(code, {.alf = 90, .l = 400, .r = 200, .b1 = 400});
        m.ne_raschet = true;
        m.eps = 2;
        const ShemRecord section = Section({.D = 200, .A = 400, .B = 400});
        const Lines expected =
            code <= 8 ? Lines{} : Lines{{"str", "Принято пользователем eps=2.000"}};
        EXPECT_EQ(Trace(m, &section), expected) << code;
        EpsilonContext ctx;
        EXPECT_EQ(EpsilonOf(Kind(code), m, ctx), 2) << code;
    }
}

// Warnings come from the first failing check in order: missing inputs, then a negative typed
// coefficient. A negative angle counts as forgotten for kind 8, kind 10 needs only l since a and b
// come from the section, and kind 20 asks for its length before its radius.
TEST_F(ElbowKinds, ForgottenInputsInOrderThenTheTypedCoefficient) {
    const std::string negative = "Коэф местного сопротивления|не может быть отрицательным";
    struct Row {
        int code;
        Given s;
        bool ready;
        double typed;
        std::optional<std::string> warning;
    };
    const std::vector<Row> rows = {
        {7, {}, false, 0, "Вы забыли ввести угол поворота колена !"},
        {8, {.alf = -30}, false, 0, "Вы забыли ввести угол поворота колена !"},
        {9, {}, false, 0, "Вы забыли ввести расстояние между осями"},
        {10, {.l = 100}, false, 0, std::nullopt},
        {11, {}, false, 0, "Вы забыли ввести расстояние между осями"},
        {12, {.l = 100}, false, 0, "Вы забыли ввести высоту прохода"},
        {13, {}, false, 0, "Вы забыли ввести радиус закругления колена"},
        {14, {.r = 100}, false, 0, "Вы забыли ввести угол поворота колена"},
        {19, {.alf = 90}, false, 0, "Вы забыли ввести радиус колена"},
        {20, {.r = 100}, false, 0, "Вы забыли ввести длину отвода"},
        {20, {.l = 100}, false, 0, "Вы забыли ввести радиус закругления"},
        // A forgotten input is reported before a negative coefficient.
        {16, {}, false, -0.5, "Вы забыли ввести угол поворота колена"},
        {16, {.alf = 90, .r = 100}, true, -0.5, negative},
        {16, {.alf = 90, .r = 100}, false, -0.5, std::nullopt},  // computed, not typed
        // The ready box lifts the forgotten inputs, not the coefficient check.
        {11, {}, true, 1.5, std::nullopt},
        {11, {}, true, -0.5, negative},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Check(row.code, row.s, row.ready, row.typed), row.warning)
            << row.code << " " << row.warning.value_or("accepted");
}

// describe without eps lists the inputs, showing zero as a dash and 1200 as 1`200; with eps it
// appends ", eps=" with three decimals. The panel has five lines: one per input, then the eps
// line, then blanks.
TEST_F(ElbowKinds, DescriptionsAndPanels) {
    struct Row {
        int code;
        Given s;
        double eps;
        std::string bare, full;
        std::array<std::string, 5> panel;
    };
    const std::string epsLine = "Коэф местного сопротивления eps= 0.396";
    const std::vector<Row> rows = {
        {7,
         {.alf = 90},
         0.396,
         " alf=90 (град.) ",
         " alf=90 (град.) , eps=0.396",
         {"Угол поворота колена alf=90 (град.)", epsLine, "", "", ""}},
        {10,
         {.l = 1200},
         0.396,
         " l=1`200 (мм) ",
         " l=1`200 (мм) , eps=0.396",
         {"Расстояние между осями l=1`200 (мм)", epsLine, "", "", ""}},
        {11,
         {.l = 480, .b1 = 400},
         0.396,
         " l=480 (мм) , bk=400 (мм)",
         " l=480 (мм) , bk=400 (мм), eps=0.396",
         {"Расстояние между рукавами l=480 (мм)", "Высота прохода bk=400 (мм)", epsLine, "", ""}},
        {13,
         {.r = 0},
         0.396,
         " r=- (мм) ",
         " r=- (мм) , eps=0.396",
         {"Радиус закругления колена r=- (мм)", epsLine, "", "", ""}},
        {15,
         {.alf = 90, .r = 80},
         0.396,
         " alf=90 (град.) , r=80 (мм)",
         " alf=90 (град.) , r=80 (мм), eps=0.396",
         {"Угол поворота колена alf=90 (град.)", "Радиус закругления колена r=80 (мм)", epsLine, "",
          ""}},
        {20,
         {.l = 600, .r = 200},
         0.396,
         " l=600 (мм) , r=200 (мм)",
         " l=600 (мм) , r=200 (мм), eps=0.396",
         {"Длина отвода l=600 (мм)", "Радиус закругления r=200 (мм)", epsLine, "", ""}},
    };
    for (const auto& row : rows) {
        MestRecord m = Record(row.code, row.s);
        m.eps = row.eps;
        const KindDescriptor& k = Kind(row.code);
        EXPECT_EQ(k.describe(k, m, false), row.bare) << row.code;
        EXPECT_EQ(k.describe(k, m, true), row.full) << row.code;
        EXPECT_EQ(k.panel(k, m), row.panel) << row.code;
    }
}

// Every table's second line names its source; kind 19 reuses table 16's source and ends with the
// note to multiply by 3, the same tripling its trace shows.
TEST_F(ElbowKinds, TableTextsOpenWithTitleAndSource) {
    const std::vector<std::pair<int, std::string>> sources = {
        {7, "[7] таб. 12.31 стр. 268"},  {8, "[7] таб. 12.31 стр. 268"},
        {9, "[7] таб. 12.32 стр. 268"},  {10, "[7] таб. 12.32 стр. 268"},
        {11, "[7] таб. 12.33 стр. 268"}, {12, "[7] таб. 12.33 стр. 268"},
        {13, "[7] таб. 12.34 стр. 268"}, {14, "[7] таб. 12.35 стр. 269"},
        {15, "[7] таб. 12.35 стр. 269"}, {16, "[7] таб. 12.36 стр. 269"},
        {17, "[7] таб. 12.36 стр. 269"}, {18, "[7] таб. 12.37 стр. 269"},
        {19, "[7] таб. 12.36 стр. 269"}, {20, "[7] таб. 12.24 стр. 269"},
    };
    for (const auto& [code, source] : sources) {
        const auto lines = TableLines(Kind(code));
        ASSERT_GE(lines.size(), 4u) << code;
        EXPECT_EQ(lines[1], source) << code;
    }
    EXPECT_EQ(TableLines(Kind(7))[0], "<Таблица 7> Колено с острыми кромками круглого сечения ");
    EXPECT_EQ(TableLines(Kind(12))[0],
              "<Таблица 12> П-образное колено 90 град. прямоугольного сечения");
    EXPECT_EQ(TableLines(Kind(7)).back(), "     alf - угол поворота колена");
    EXPECT_EQ(TableLines(Kind(19)).back(), "Найти eps по табл. и умножить на 3");
}

TEST_F(ElbowKinds, TableTextsLayOutTheLookupTables) {
    // has rebuilds the table text on each call and looks for an exact whole line, spaces included.
    auto has = [&](int code, const std::string& line) {
        const auto t = TableLines(Kind(code));
        return std::find(t.begin(), t.end(), line) != t.end();
    };
    // Code 10 hides the zero column that only the lookup needs.
    EXPECT_TRUE(has(10,
                    "a/b\\l/b      0.4   0.6   0.8     1   1.2   1.4   1.6   1.8     2   2.4"
                    "   2.8   3.2     4     5     6     7     9    10    11"));
    EXPECT_TRUE(has(9,
                    "l/d            0   0.4   0.6   0.8     1   1.2   1.4   1.6   1.8     2"
                    "   2.4   2.8   3.2     4     5     6     7     9    10    11"));
    EXPECT_TRUE(has(18, "1.5          0.2  0.25   0.3   0.4"));
    for (const char* table : {"bk/bo=0.5", "bk/bo=0.73", "bk/bo=1.0", "bk/bo=2.0"})
        EXPECT_TRUE(has(12, table)) << table;
    EXPECT_TRUE(has(12,
                    "6           2.59   1.8   1.3     1  0.94  0.86  0.86  0.94     1"
                    "  1.08  1.15  1.66"));
    EXPECT_TRUE(has(17, "умножить на коэффициент C:"));
    // The C row lists the corrections kinds 15 and 17 apply, such as 1.17, 1.09, 0.9 and 0.85 in
    // the coefficient cases.
    EXPECT_TRUE(has(17, "C            1.3  1.17  1.09     1   0.9  0.85  0.86   0.9  0.95"));
}

}  // namespace
}  // namespace kvilon
