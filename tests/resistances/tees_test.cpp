/*
 * Tests the tee calculations for the codes 27 to 32 and 79 to 82. Sections turns a Sides value
 * into section records numbered 1, 2 and 3. Calc points a MestRecord's ns, np and no at those
 * records, runs EpsilonOf with a local report and section lookup, and returns the record, the
 * return value and the trace. The tests check worked coefficients, the exact trace text, typed
 * coefficients, diameter positions and the derived tables against their given cells. They also
 * check the description and panel text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "resistances/framework.hpp"
#include "resistances/kind.hpp"
#include "resistances/tees.hpp"

namespace kvilon {
namespace {

// The three sections of a tee: 1 trunk, 2 passage, 3 branch.
struct Sides {
    // Suffixes s, p and o are trunk, passage and branch; the trace prints q as flow (m3/h), v as
    // speed (m/s), f as area (m2) and d as diameter. The branch diameter is dO because do is a C++
    // keyword.
    double qs = 0, qp = 0, qo = 0;
    double fs = 0, fp = 0, fo = 0;
    double vs = 0, vp = 0, vo = 0;
    double ds = 0, dp = 0, dO = 0;
};

// Keys 1, 2 and 3 match the ns, np and no that Calc sets, so findSection resolves each side. Only
// N_uch, qi, fi, vi and D are filled; every other ShemRecord field keeps its default.
std::map<std::int32_t, ShemRecord> Sections(const Sides& s) {
    std::map<std::int32_t, ShemRecord> m;
    // Captures m by reference; m[n] = r replaces any earlier record with the same number.
    auto put = [&](std::int32_t n, double q, double f, double v, double d) {
        ShemRecord r;
        r.N_uch = n;
        r.qi = q;
        r.fi = f;
        r.vi = v;
        r.D = d;
        m[n] = r;
    };
    put(1, s.qs, s.fs, s.vs, s.ds);
    put(2, s.qp, s.fp, s.vp, s.dp);
    put(3, s.qo, s.fo, s.vo, s.dO);
    return m;
}

// record is the MestRecord after EpsilonOf has written eps_p and eps_o into it; returned is what
// EpsilonOf returns.
struct Result {
    MestRecord record;
    long double returned = 0;
    std::vector<std::string> lines;  // the trace after the reference line
};

// alf defaults to 30 degrees. With typed set, ne_raschet and the coefficients 0.1, 0.2 and 0.3 go
// in before the call, and TypedCoefficients expects them back unchanged.
Result Calc(int code, const Sides& s, double alf = 30, bool typed = false) {
    const auto sections = Sections(s);
    Result r;
    r.record.cod = code;
    r.record.ns = 1;
    r.record.np = 2;
    r.record.no = 3;
    // The record's own section is the trunk, number 1.
    r.record.N_uch = 1;
    r.record.alf = alf;
    if (typed) {
        r.record.ne_raschet = true;
        r.record.eps_s = 0.1;
        r.record.eps_p = 0.2;
        r.record.eps_o = 0.3;
    }
    // The report must be started before EpsilonOf writes to it through ctx.report.
    ReportStream report;
    report.StartReportStream();
    EpsilonContext ctx;
    ctx.report = &report;
    // The returned pointer points into sections, which lives until Calc returns, so ctx must not
    // outlive this call. Unknown numbers give nullptr.
    ctx.findSection = [&](std::int32_t n) -> const ShemRecord* {
        auto at = sections.find(n);
        return at == sections.end() ? nullptr : &at->second;
    };
    // FindKind is dereferenced unchecked, so every code passed to Calc must be a known kind.
    r.returned = EpsilonOf(*FindKind(code), r.record, ctx);
    // Only the first cell of each report record is kept.
    for (const auto& rec : report.Records()) r.lines.emplace_back(rec.Cell(0));
    // The first trace line must be the reference header joined to the first line of the kind's
    // table text. It is then erased, so lines holds only what follows it.
    EXPECT_EQ(r.lines.front(), "Расчет местн.сопротивления ведется по таблице: " +
                                   TableLines(*FindKind(code)).front());
    r.lines.erase(r.lines.begin());
    return r;
}

// The worked examples and numeric edge cases: eps_p and eps_o to three decimals.
TEST(Tees, WorkedCoefficients) {
    // A NAN in epsP or epsO means that coefficient is not checked (see the isnan tests below).
    struct Case {
        const char* what;
        int code;
        Sides s;
        double epsP, epsO;
        double alf = 30;
    } cases[] = {
        {"27: fo/fp 0.4, qo/qs 0.5", 27, {.qs = 1000, .qo = 500, .fs = 0.1, .fp = 0.1, .fo = 0.04},
         1.6, 1.1},
        {"27: no flow in the trunk takes qo/qs 0.1", 27, {.qo = 500, .fp = 0.1, .fo = 0.04}, 0.2,
         -9.4},
        // 400 and 250 are positions 13 and 8: K = 0, Kp = 5; halfway between 0.1 and 0.9.
        {"28: K 0, Kp 5, qo/qs 0.25", 28, {.qs = 1000, .qo = 250, .ds = 400, .dp = 400, .dO = 250},
         NAN, 0.5},
        {"28: K 7 has no table", 28, {.qs = 1000, .qo = 250, .ds = 400, .dp = 200, .dO = 250}, 0,
         0},
        // Kp 0 is taken as 1, qo/qs below the columns as 0.05.
        {"28: no flow, equal diameters", 28, {.ds = 400, .dp = 400, .dO = 400}, 0, -3.7},
        // fs = fo + fp: eps_o = (5/4)^2; vp/vs 0.8 gives 0.1.
        {"31: fs = fo + fp", 31, {.fs = 0.3, .fp = 0.2, .fo = 0.1, .vs = 5, .vp = 4, .vo = 4},
         0.1, 1.5625},
        {"31: fs > fo + fp, vo/vs 0.5", 31, {.fs = 0.4, .fp = 0.2, .fo = 0.1, .vs = 4, .vo = 2}, 0,
         6.2},
        // q 0.5, fs/fo 2: A 0.55, D 1, eps_o 0.55*(1 + 1 - 0.5); eps_p (0.775 - 0.25)/0.25.
        {"82: q 0.5, fs/fo 2", 82, {.qs = 1000, .qo = 500, .fs = 0.2, .fo = 0.1}, 2.1, 0.825},
        // 79: A 0.55; eps_o 0.55*(1 + 1 - 0.5 - 1.7*2*0.25) = 0.3575;
        // eps_p (1 - 0.25 - 1.74*2*0.25)/0.25 = -0.48.
        {"79: q 0.5, fs/fo 2", 79, {.qs = 1000, .qo = 500, .fs = 0.2, .fo = 0.1}, -0.48, 0.3575},
        {"80: no flow", 80, {.fs = 0.2, .fo = 0.1}, 0, 0},
        {"30: given branch row, alf 30", 30, {.qs = 1000, .qo = 100, .fs = 1, .fp = 0.5, .fo = 0.3},
         NAN, -11.7},
        {"30: given passage row", 30, {.qs = 1000, .qo = 600, .fs = 1, .fp = 1, .fo = 0.2}, -13,
         NAN},
        // fo/fs 0.45 is taken down to 0.4 (the second given branch row); fp/fs 0.55 to 0.5.
        {"30: ratios taken down", 30, {.qs = 1000, .qo = 200, .fs = 1, .fp = 0.55, .fo = 0.45},
         NAN, -2.4},
    };
    // Without typed coefficients, every case expects a return of 0 and eps_s left at 0; only eps_p
    // and eps_o are computed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = Calc(c.code, c.s, c.alf);
        EXPECT_EQ(r.returned, 0);
        EXPECT_EQ(r.record.eps_s, 0);
        if (!std::isnan(c.epsP)) {
            EXPECT_NEAR(r.record.eps_p, c.epsP, 1e-9);
        }
        if (!std::isnan(c.epsO)) {
            EXPECT_NEAR(r.record.eps_o, c.epsO, 1e-9);
        }
    }
}

// Checks the trace text exactly. Thousands are separated by a backtick, as in 1`200.000, and a
// zero flow prints as "-".
TEST(Tees, TraceLines) {
    const Result r27 = Calc(27, {.qs = 1200, .qp = 700, .qo = 500, .fs = 0.1, .fp = 0.1,
                                .fo = 0.04, .vs = 3.33, .vp = 1.94, .vo = 3.47});
    EXPECT_EQ(r27.lines,
              (std::vector<std::string>{
                  "Характеристики участков:",
                  "Расходы: qs= 1`200.000 (м3/ч),  qp= 700.000 (м3/ч),  qo= 500.000 (м3/ч)",
                  "Скорости:vs= 3.330 (м/c),   vp= 1.940 (м/c),   vo= 3.470 (м/c) ",
                  "Сечения: fs= 0.10000 (м2),  fp= 0.10000 (м2),  fo= 0.04000 (м2)",
                  "Нахожу для прохода eps_p= 1.100 для ответвления eps_o= 1.017",
              }));
    // Calibre difference by DiameterPosition: ds 400 is 13, dp 355 falls between 325 (11) and 400
    // (13), giving 12 and so K = 1. dO 2500 is clamped to 27, giving Kp = 27 - 13 = 14.
    const Result r29 = Calc(29, {.qs = 1000, .qo = 250, .ds = 400, .dp = 355, .dO = 2500});
    EXPECT_EQ(r29.lines[2], "Диаметры:ds=400.000 (м),   dp=355.000 (м),   do=2`500.000 (м) ");
    EXPECT_EQ(r29.lines[3], "Разница калибров:между ds и dp K=1, между ds и do Kp=14");
    const Result r28 = Calc(28, {.ds = 400, .dp = 400, .dO = 250});
    EXPECT_EQ(r28.lines[1], "Расходы: qs=- (м3/ч),  qp=- (м3/ч),  qo=- (м3/ч)");
    EXPECT_EQ(r28.lines[3], "Разница калибров:между ds и dp K= 0, между ds и do Kp= 5");
    // fp/fs 0.95 and fo/fs 0.71 are taken down to the tabled 0.90 and 0.60 for alf 45.
    const Result r30 = Calc(30, {.qs = 1000, .qo = 100, .fs = 1, .fp = 0.95, .fo = 0.71}, 45);
    EXPECT_EQ(r30.lines[1], "Угол alf=45.000 (град.)");
    EXPECT_EQ(r30.lines[4], "Принимаем fp/fs= 0.90, fo/fs= 0.60, для alf= 45.0 (град.)");
    const Result r31 = Calc(31, {.fs = 0.3, .fp = 0.2, .fo = 0.1, .vs = 5, .vp = 4, .vo = 4});
    EXPECT_EQ(r31.lines, (std::vector<std::string>{
                             "Характеристики участков:",
                             "Скорости:vs=5.000 (м/c),   vp=4.000 (м/c),   vo=4.000 (м/c) ",
                             "Сечения: fs=0.30000 (м2),  fp=0.20000 (м2),  fo=0.10000 (м2)",
                             "Для ответвления eps_o=(vs/vo)^2= 1.563",
                             "Для прохода eps_p= 0.100",
                         }));
    const Result r82 = Calc(82, {.qs = 1000, .qo = 500, .fs = 0.2, .fo = 0.1});
    // The first four lines are the section data; only the formula lines from A onward are
    // compared.
    const std::vector<std::string> formulas(r82.lines.begin() + 4, r82.lines.end());
    EXPECT_EQ(formulas,
              (std::vector<std::string>{
                  "Определяю поправочный коэф. A= 0.550",
                  " Коэф. сопротивления ответвления:",
                  "eps_o=( A*(1 + ((qo*fs)/(qs*fo))^2 - 2*(1-qo/qs)^2 ) ) / ((qo*fs)/(qs*fo))^2= "
                  "0.825",
                  "",
                  " где значение А определяем по [10] таб. 1.51 стр. 316",
                  " Коэф. сопротивления прохода:",
                  "eps_p=( 1.55*qo/qs - (qo/qs)^2 )/ (1-qo/qs)^2= 2.100",
              }));
}

// Typed coefficients stay as typed; the trunk's reaches the calculation through the return.
TEST(Tees, TypedCoefficients) {
    // With the 0.1/0.2/0.3 typed values, the codes 28 to 32 print a blank after "eps_p=" and
    // "eps_o=", and the others do not. In every code the return carries eps_s = 0.1.
    for (int code : {27, 28, 29, 30, 31, 32, 79, 80, 81, 82}) {
        SCOPED_TRACE(code);
        const Result r = Calc(code, {.qs = 1000, .qo = 500, .fs = 0.2, .fo = 0.1}, 30, true);
        const bool tight = code >= 28 && code <= 32;
        EXPECT_EQ(r.lines, std::vector<std::string>{
                               tight ? "Принято пользователем eps_s= 0.100, eps_p= 0.200, eps_o= 0.300"
                                     : "Принято пользователем eps_s= 0.100, eps_p=0.200, eps_o=0.300"});
        EXPECT_NEAR(static_cast<double>(r.returned), 0.1, 1e-12);
        EXPECT_EQ(r.record.eps_p, 0.2);
        EXPECT_EQ(r.record.eps_o, 0.3);
    }
}

// Positions are clamped at both ends: 0 and 100 are both 1, and 1850 to 2500 are all 27.
TEST(Tees, DiameterPositions) {
    const std::pair<double, int> cases[] = {{0, 1},     {100, 1},   {101, 2},   {250, 8},
                                            {325, 11},  {400, 13},  {1800, 26}, {1850, 27},
                                            {2000, 27}, {2500, 27}};
    for (auto [d, position] : cases) EXPECT_EQ(DiameterPosition(d), position) << d;
}

// Cells the source does not give are computed; every cell is a number, and the fitted
// relations stay within their stated mean deviation of the given cells.
TEST(Tees, DerivedTablesReproduceTheGivenRows) {
    // Every cell of every table of these four codes must be finite, derived cells included.
    for (int code : {28, 29, 30, 32}) {
        for (const NumberTable& t : FindKind(code)->tables)
            for (const auto& row : t.values)
                for (double v : row) EXPECT_TRUE(std::isfinite(v)) << code;
    }
    const NumberTable& branch28 = FindKind(28)->tables[0];
    // Given cells must come through exactly, not replaced by the fitted values.
    EXPECT_EQ(branch28.values[0][0], -3.7);  // given rows are kept as given
    EXPECT_EQ(branch28.values[9][5], 1.4);
    EXPECT_EQ(FindKind(28)->tables[4].values[9][2], -0.8);
    EXPECT_EQ(FindKind(30)->tables[0].values[1][0], -22.4);
    EXPECT_EQ(FindKind(30)->tables[17].values[0][5], -13);

    // Code 28, dp = ds, the columns qo/qs 0.2 to 0.5 (the lower ones repeat the source's 0.2).
    double branch = 0, passage = 0;
    int nBranch = 0, nPassage = 0;
    for (std::size_t kp = 0; kp < 10; ++kp)
        for (std::size_t c = 2; c < 6; ++c) {
            const double q = branch28.columns[c];
            // The arguments are code, branch-or-passage, K, Kp and qo/qs; kp is zero-based here,
            // so Kp is kp + 1.
            branch += std::fabs(static_cast<double>(DiameterStepEps(28, true, 0, int(kp) + 1, q)) -
                                branch28.values[kp][c]);
            ++nBranch;
            if (kp == 0 || kp == 9) {
                passage += std::fabs(
                    static_cast<double>(DiameterStepEps(28, false, 0, int(kp) + 1, q)) -
                    FindKind(28)->tables[4].values[kp][c]);
                ++nPassage;
            }
        }
    EXPECT_LE(branch / nBranch, 0.6);
    EXPECT_LE(passage / nPassage, 0.4);

    // These rows are the code 30 cells for alf 30. The first holds the -11.7 that the "given
    // branch row" case returns, and the second starts with the -22.4 at tables[0] row 1. The
    // passage's -13 is the tables[17] cell that the "given passage row" case returns.
    const double pantsBranch[2][6] = {{-11.7, -1.0, 0.6, 0.8, 1.0, 1.0},
                                      {-22.4, -2.4, 0.5, 0.8, 0.9, 0.9}};
    const double pantsPassage[6] = {0.2, 0.0, -0.4, -1.8, -5.2, -13};
    double b = 0, p = 0;
    for (int c = 0; c < 6; ++c) {
        // q steps 0.1 to 0.6 over the six columns.
        const double q = 0.1 * (c + 1);
        b += std::fabs(static_cast<double>(PantsEps(true, 30, 0.5, 0.3, q)) - pantsBranch[0][c]);
        b += std::fabs(static_cast<double>(PantsEps(true, 30, 0.5, 0.4, q)) - pantsBranch[1][c]);
        p += std::fabs(static_cast<double>(PantsEps(false, 30, 1, 0.2, q)) - pantsPassage[c]);
    }
    // 12 branch cells (two rows of six) and six passage cells.
    EXPECT_LE(b / 12, 0.6);
    EXPECT_LE(p / 6, 0.1);
}

// describe with false gives an empty string and with true lists the three coefficients. The panel
// has five lines, with the coefficients on the fourth.
TEST(Tees, DescriptionAndPanel) {
    MestRecord m;
    m.cod = 27;
    m.eps_s = 0.1;
    m.eps_p = 0.25;
    m.eps_o = 1.5;
    const KindDescriptor& k = *FindKind(27);
    EXPECT_EQ(k.describe(k, m, false), "");
    EXPECT_EQ(k.describe(k, m, true), " eps_s=0.100, eps_p=0.250, eps_o=1.500");
    EXPECT_EQ(k.panel(k, m),
              (PanelLines{"", "", "", "eps на участках eps_s=0.100 eps_p=0.250 eps_o=1.500", ""}));
}

}  // namespace
}  // namespace kvilon
