/*
 * Tests the node resistance kinds 69 to 76 (trunk, passage and branch sections). It checks their
 * coefficients by table and by formula, their trace lines, their derived table blocks, their
 * printed table and their description. Calc is the shared driver. It stores the three sections
 * under numbers 1, 2 and 3, builds a record that points at them, runs EpsilonOf and keeps the
 * first cell of every report record. Several tests also call NodeFormula, NodeTableCell, Lookup
 * and TableLines directly, so the table path and the formula path can be compared with each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "resistances/framework.hpp"
#include "resistances/kind.hpp"
#include "resistances/tees.hpp"

namespace kvilon {
namespace {

// A node of three sections: 1 trunk, 2 passage, 3 branch; the record sits on its own side.
struct Node {
    // Flows of trunk, passage and branch; a field left out of an initializer stays 0, which the
    // formula cases use to model a section with no flow.
    double qs = 0, qp = 0, qo = 0;
    // Areas in the same order; the ratios fp/fs and fo/fs come from these, so with fs = 1 each
    // ratio equals the area itself.
    double fs = 0, fp = 0, fo = 0;
};

// What one calculation yields: the coefficient as EpsilonOf returns it, and the report text in
// record order.
struct Result {
    // Kept as long double so the value returned by EpsilonOf is stored without rounding; the tests
    // narrow it to double only to compare.
    long double eps = 0;
    std::vector<std::string> lines;
};

// The enumerator's integer is what goes into MestRecord::n, so Table must stay 0 and Formula 1.
enum Method { Table = 0, Formula = 1 };

// A typed value of 0 or more is stored as entered by the user, so 0 itself counts as typed; the
// default -1 leaves the coefficient to be computed.
Result Calc(int code, Method method, const Node& n, double typed = -1) {
    std::map<std::int32_t, ShemRecord> sections;
    // Each section carries only its number, flow and area; putting the same number twice would
    // overwrite the earlier record in the map.
    auto put = [&](std::int32_t number, double q, double f) {
        ShemRecord r;
        r.N_uch = number;
        r.qi = q;
        r.fi = f;
        sections[number] = r;
    };
    put(1, n.qs, n.fs);
    put(2, n.qp, n.fp);
    put(3, n.qo, n.fo);
    MestRecord m;
    m.cod = code;
    m.ns = 1;
    m.np = 2;
    m.no = 3;
    // Odd codes sit on section 3 (the branch), even codes on section 2 (the passage): 73 takes 3,
    // 74 takes 2.
    m.N_uch = code % 2 ? 3 : 2;
    m.n = method;
    if (typed >= 0) {
        m.ne_raschet = true;
        m.eps = typed;
    }
    ReportStream report;
    // The report is started before the context and the calculation use it.
    report.StartReportStream();
    EpsilonContext ctx;
    ctx.report = &report;
    // Points into the map; std::map never moves its nodes, so the pointer stays valid for as long
    // as sections lives.
    ctx.section = &sections[m.N_uch];
    // Lets the calculation fetch the other sections by number; an unknown number yields nullptr
    // instead of inserting an empty record.
    ctx.findSection = [&](std::int32_t number) -> const ShemRecord* {
        auto at = sections.find(number);
        return at == sections.end() ? nullptr : &at->second;
    };
    Result r;
    r.eps = EpsilonOf(*FindKind(code), m, ctx);
    // Only column 0 of each record is kept; every trace test compares that text alone.
    for (const auto& rec : report.Records()) r.lines.emplace_back(rec.Cell(0));
    return r;
}

// The worked examples and edge cases of both methods.
TEST(Nodes, WorkedCoefficients) {
    // One expected coefficient per case; the what text labels a failure through SCOPED_TRACE.
    struct Case {
        const char* what;
        int code;
        Method method;
        Node n;
        double eps;
    } cases[] = {
        {"73 table: fo/fs 0.3, qo/qs 0.25, between 1.3 and 0.7", 73, Table,
         {.qs = 1000, .qo = 250, .fs = 1, .fo = 0.3}, 1.0},
        // Columns 1.0 and 0.8 at rows 0.7 (2, 1.55) and 0.8 (4.5, 4.5): 1.775 and 4.5,
        // then halfway.
        {"74 table: fp/fs 0.9, qo/qs 0.75", 74, Table, {.qs = 1000, .qo = 750, .fs = 1, .fp = 0.9},
         3.1375},
        {"76 reads the table of 74", 76, Table, {.qs = 1000, .qo = 750, .fs = 1, .fp = 0.9},
         3.1375},
        {"75 table: fo/fs 0.05, qo/qs 0.95", 75, Table, {.qs = 1000, .qo = 950, .fs = 1, .fo = 0.05},
         -0.35},
        // Given block 1,0: row 0.1 with its empty cells filled by the nearest, -4.8.
        {"69 table: an empty cell", 69, Table, {.qs = 1000, .qo = 100, .fs = 1, .fp = 1, .fo = 0.65},
         -4.8},
        {"69 table: row 0.4, fo/fs 0.1 empty", 69, Table,
         {.qs = 1000, .qo = 400, .fs = 1, .fp = 1, .fo = 0.1}, 1.12},
        {"69 table: a given cell", 69, Table, {.qs = 1000, .qo = 300, .fs = 1, .fp = 1, .fo = 0.4},
         1.39},
        // fp/fs 0.4 is taken as 0.5; the block 0.5 tabulates the formula (rounded).
        {"69 table: fp/fs below the blocks", 69, Table,
         {.qs = 1000, .qo = 300, .fs = 1, .fp = 0.4, .fo = 0.4}, NodeTableCell(69, 0.5, 0.4, 0.3)},
        {"73 formula: ffo 0.3, qqo 0.3", 73, Formula, {.qs = 1000, .qo = 300, .fs = 1, .fo = 0.3},
         0.985},
        {"74 formula: no flow in the passage (qqo 1)", 74, Formula,
         {.qs = 1000, .qo = 1000, .fs = 1, .fp = 0.8}, 0},
        {"69 formula: no flow in the branch", 69, Formula, {.qs = 1000, .fs = 1, .fp = 1, .fo = 0.3},
         0},
        {"71 formula: no passage area, a power of 0", 71, Formula,
         {.qs = 1000, .qo = 300, .fs = 1, .fo = 0.3}, 0},
        {"72 formula: no branch area", 72, Formula, {.qs = 1000, .qo = 300, .fs = 1, .fp = 0.8}, 0},
        {"75 formula: no trunk", 75, Formula, {.qo = 300, .fo = 0.3}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The tolerance of 1e-9 is tight enough that an interpolation step taken in the wrong
        // direction fails.
        EXPECT_NEAR(static_cast<double>(Calc(c.code, c.method, c.n).eps), c.eps, 1e-9);
    }
}

// Pins one formula by hand and then runs a grid of 8 codes × 4 × 3 × 4 = 384 ratio sets, including
// zeros, that must all give a finite value.
TEST(Nodes, FormulaEdges) {
    // 71 with a branch wider than the passage: the root of fp - fo is taken as 0, so the
    // power is (ffp+ffo)^-2: (-0.5*0.5 + 4.1*0.5^1.25*0.5^1.5*1.2^-2)*(0.8/0.5)^2.
    const double expected =
        (-0.5 * 0.5 + 4.1 * std::pow(0.5, 1.25) * std::pow(0.5, 1.5) * std::pow(1.2, -2)) * 2.56;
    // The arguments are code, ffp, ffo, qqo, as in the loop below: here ffo 0.8 exceeds ffp 0.4,
    // and ffo/qqo = 1.6 gives the factor 2.56.
    EXPECT_NEAR(static_cast<double>(NodeFormula(71, 0.4, 0.8, 0.5)), expected, 1e-12);
    // Every formula gives a number for any ratios, 0 where it has none.
    for (int code = 69; code <= 76; ++code)
        for (double ffp : {0.0, 0.5, 1.0, 2.0})
            for (double ffo : {0.0, 0.3, 1.5})
                for (double qqo : {0.0, 0.5, 1.0, 3.0})
                    EXPECT_TRUE(std::isfinite(static_cast<double>(NodeFormula(code, ffp, ffo, qqo))))
                        << code << " " << ffp << " " << ffo << " " << qqo;
}

TEST(Nodes, NearestBlock) {
    struct Case {
        double fp;
        const char* taken;
    } cases[] = {  // equally near: the block listed first (1.0, 0.8, 0.65, 0.6, 0.5)
        {0.72, "=0.650"}, {0.4, "=0.500"}, {0.9, "=1.000"}, {0.725, "=0.800"},
                 {0.625, "=0.650"}, {0.55, "=0.600"}, {1.3, "=1.000"}};
    for (const auto& c : cases) {
        const Result r = Calc(69, Table, {.qs = 1000, .qo = 300, .fs = 1, .fp = c.fp, .fo = 0.3});
        // Index 5 is the sixth report line, which prints the fp/fs that was taken, as the full
        // trace in TraceLines shows.
        EXPECT_EQ(r.lines[5], std::string("Принимаем для поиска в таблице fp/fs ") + c.taken)
            << c.fp;
    }
}

// fp/fs = 0.36/0.5 = 0.72 takes block 0.65, fo/fs = 0.07/0.5 = 0.14 and qo/qs = 0.2. The expected
// value reads tables[2], the third block in the order 1.0, 0.8, 0.65, at row 0.2 and column 0.14.
// Flows over a thousand print with a backtick separator.
TEST(Nodes, TraceLines) {
    const Result table = Calc(69, Table, {.qs = 1000, .qp = 800, .qo = 200, .fs = 0.5,
                                         .fp = 0.36, .fo = 0.07});
    EXPECT_EQ(table.lines,
              (std::vector<std::string>{
                  "Расчет местн.сопротивления ведется по таблице: <Таблица 69> Коэффициенты "
                  "сопротивления Ответвления узла (тройник, крестовина) круглого сечения в режиме "
                  "вытяжки",
                  "Характеристики участков:",
                  "Расходы: qs=1`000.000 (м3/ч),  qp=800.000 (м3/ч),  qo=200.000 (м3/ч)",
                  "Сечения: fs=0.500 (м2),   fp=0.360 (м2),   fo=0.070 (м2) ",
                  "Отношение площадей fp/fs =0.720",
                  "Принимаем для поиска в таблице fp/fs =0.650",
                  "Отношение площадей fo/fs =0.140",
                  "Принимаем для поиска в таблице fo/fs =0.140",
                  "Отношение расходов qo/qs =0.200",
                  "Принимаем для поиска в таблице qo/qs =0.200",
                  "Нахожу eps= " + Num(Lookup(FindKind(69)->tables[2], 0.2, 0.14), 3),
              }));
    // With ffo = qqo = 0.3 both ratios are 1, so the formula gives 1 - 0.58 + 0.54 + 0.025 =
    // 0.985. The absent passage prints as "-".
    const Result formula = Calc(73, Formula, {.qs = 1000, .qo = 300, .fs = 1, .fo = 0.3});
    EXPECT_EQ(formula.lines,
              (std::vector<std::string>{
                  "Ответвление узла (тройник, крестовина) круглого сечения (приток)",
                  "Характеристики участков:",
                  "Расходы: qs=1`000.000 (м3/ч),  qp=- (м3/ч),  qo=300.000 (м3/ч)",
                  "Сечения: fs=1.000 (м2),   fp=- (м2),   fo=0.300 (м2) ",
                  "Отношение площадей ffo = fo/fs =0.300",
                  "Отношение расходов qqo = qo/qs =0.300",
                  "Нахожу eps=(ffo/qqo)^2 - 0.58*(ffo/qqo) + 0.54 + 0.025*(qqo/ffo) = 0.985",
              }));
    // Kind 70 prints ffo= and qqo= with no space before the equals sign, unlike 73; the test pins
    // each kind's own spacing.
    const Result passage = Calc(70, Formula, {.qs = 1000, .qp = 700, .qo = 300, .fs = 1, .fp = 1,
                                             .fo = 0.3});
    EXPECT_EQ(passage.lines[4], "Отношение площадей ffp = fp/fs =1.000");
    EXPECT_EQ(passage.lines[5], "Отношение площадей ffo= fo/fs =0.300");
    EXPECT_EQ(passage.lines[6], "Отношение расходов qqo= qo/qs =0.300");
    // A typed coefficient yields a single line and none of the section lines, even with every
    // section empty.
    const Result typed = Calc(75, Table, {}, 0.7);
    EXPECT_EQ(typed.lines, std::vector<std::string>{"Принято пользователем eps= 0.700"});
    EXPECT_NEAR(static_cast<double>(typed.eps), 0.7, 1e-12);
}

// The exhaust blocks the source leaves out tabulate the formula; the formula stays close to
// the one block given, and every cell is a number.
TEST(Nodes, DerivedBlocksFollowTheFormula) {
    // Every cell of every table of kinds 69 to 76 must be finite, including the blocks computed
    // from the formula.
    for (int code = 69; code <= 76; ++code)
        for (const NumberTable& t : FindKind(code)->tables)
            for (const auto& row : t.values)
                for (double v : row) EXPECT_TRUE(std::isfinite(v)) << code;
    // tables[0] of 69 is the block fp/fs 1.0, the block the source gives.
    const NumberTable& given = FindKind(69)->tables[0];
    EXPECT_EQ(given.values[3][0], 0.47);
    // The cells the source prints in each row (the others are "-"), from..to by column.
    const std::pair<std::size_t, std::size_t> printed[] = {{6, 7}, {3, 7}, {1, 7}, {0, 7},
                                                           {0, 6}, {0, 4}, {0, 3}};
    double sum = 0, worst = 0;
    int n = 0;
    // The printed ranges cover 2 + 5 + 7 + 8 + 7 + 5 + 4 = 38 cells. Each cell is compared with
    // the formula tabulated at the block, column and row of that cell.
    for (std::size_t r = 0; r < given.rows.size(); ++r)
        for (std::size_t c = printed[r].first; c <= printed[r].second; ++c) {
            const double d = std::fabs(NodeTableCell(69, 1.0, given.columns[c], given.rows[r]) -
                                       given.values[r][c]);
            sum += d;
            worst = std::max(worst, d);
            ++n;
        }
    EXPECT_EQ(n, 38);
    // The formula may differ from the given block, but only by at most 0.1 on average and 0.25 at
    // the worst cell.
    EXPECT_LE(sum / n, 0.1);
    EXPECT_LE(worst, 0.25);
    const NumberTable& block08 = FindKind(70)->tables[1];
    // Exact equality: block 0.8 of kind 70 must hold the very number NodeTableCell returns for
    // fo/fs 0.4 and qo/qs 0.3.
    EXPECT_EQ(block08.values[2][3], NodeTableCell(70, 0.8, 0.4, 0.3));
}

TEST(Nodes, GivenBlockPrintsItsEmptyCells) {
    // The heading of the given block is split over two lines. Empty cells print as "-" and given
    // cells keep their value, as in row 0.05.
    const auto text = TableLines(*FindKind(69));
    EXPECT_EQ(text[0],
              "<Таблица 69> Коэффициенты сопротивления Ответвления узла (тройник, крестовина)");
    EXPECT_EQ(text[1], " круглого сечения в режиме вытяжки");
    EXPECT_NE(std::find(text.begin(), text.end(),
                        "0.05           -     -     -     -     -     -  -4.8  0.73"),
              text.end());
    EXPECT_EQ(text.back(), "        qs,qp,qo - расход в стволе, проходе, ответвлении,м3/ч)");
}

TEST(Nodes, DescriptionAndPanel) {
    MestRecord m;
    m.cod = 74;
    m.eps = 0.35;
    const KindDescriptor& k = *FindKind(74);
    // Node kinds print none of their own sizes, so the description is empty unless eps is asked
    // for, and then the value has three decimals.
    EXPECT_EQ(k.describe(k, m, false), "");
    EXPECT_EQ(k.describe(k, m, true), " eps=0.350");
    // Of the five panel lines, only the fourth is filled, and it carries eps.
    EXPECT_EQ(k.panel(k, m), (PanelLines{"", "", "", "eps на участке eps=0.350", ""}));
}

}  // namespace
}  // namespace kvilon
