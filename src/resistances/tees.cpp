// Tees and crosses, codes 27 to 32 and 79 to 82. A tee joins a trunk (ns), a passage (np)
// and a branch (no); its coefficients need the flows and sizes the calculation has just
// found, so epsilon reads the three sections, writes eps_s, eps_p, eps_o into the record
// itself and returns 0.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "resistances/framework.hpp"
#include "resistances/tees.hpp"
#include "resistances/kind.hpp"
#include "resistances/table_text.hpp"
#include "support/numbers.hpp"
#include "workspace/duct_sizes.hpp"
#include "workspace/physics.hpp"

namespace kvilon {

// ---- Junction physics -------------------------------------------------------------------
//
// Momentum balance over a junction whose two inflows (exhaust) or outflows (supply) meet
// the trunk fs; q = qo/qs, rp = fs/fp, ro = fs/fo, c = 2*cos(alf) for a side at alf to the
// trunk axis. Referred to the trunk's dynamic pressure, a converging junction loses
//   branch:  1 + (q*ro)^2 - 2*(1-q)^2*rp*cp - c*q^2*ro
//   passage: 1 + ((1-q)*rp)^2 - 2*(1-q)^2*rp*cp - c*q^2*ro
// (cp = cos of the passage's own angle, 1 for a straight passage); the tables refer each
// side to its own velocity, so they are divided by (q*ro)^2 and ((1-q)*rp)^2. The branch
// carries the handbook's factor A (fo/fs <= 0.35: 1; else 0.9*(1-q) up to q 0.4, then 0.55).

long double JunctionFactorA(long double ffo, long double q) {
    // Takes fo/fs and q = qo/qs. With fo/fs 0.5, q 0.3 gives 0.9*0.7 = 0.63 and q 0.5 gives 0.55;
    // any fo/fs up to 0.35 gives 1 whatever q is.
    if (ffo <= 0.35L) return 1;
    return q <= 0.4L ? 0.9L * (1 - q) : 0.55L;
}

long double ConvergingBranch(long double q, long double rp, long double ro, long double c,
                             long double cp) {
    const long double d = (q * ro) * (q * ro);
    if (d == 0) return 0;
    const long double ffo = ro == 0 ? 0 : 1 / ro;
    return JunctionFactorA(ffo, q) *
           (1 + d - 2 * (1 - q) * (1 - q) * rp * cp - c * ro * q * q) / d;
}

// Returns 0 when the passage carries nothing (q = 1) or rp is zero. With the branch's example
// numbers, e = 0.25 and the numerator is 1.25 - 0.5 - 0.866 = -0.116, giving about -0.464; no
// factor A applies here.
long double ConvergingPassage(long double q, long double rp, long double ro, long double c,
                              long double cp) {
    const long double e = ((1 - q) * rp) * ((1 - q) * rp);
    if (e == 0) return 0;
    return (1 + e - 2 * (1 - q) * (1 - q) * rp * cp - c * ro * q * q) / e;
}

namespace {

// ---- The sections of a tee ----------------------------------------------------------------

struct Side {
    // Holds the flow, velocity, area and diameter of one section, copied from the record's qi, vi,
    // fi and D; all four are zero when the section is not found.
    double q = 0, v = 0, f = 0, d = 0;
};
struct TeeSections {
    Side s, p, o;
};

Side SideOf(const EpsilonContext& ctx, std::int32_t number) {
    // Without a lookup function, or with an unknown section number, the side stays all zero, and
    // every ratio built from it later sees zeros.
    const ShemRecord* r = ctx.findSection ? ctx.findSection(number) : nullptr;
    if (!r) return {};
    return {r->qi, r->vi, r->fi, r->D};
}

TeeSections SectionsOf(const MestRecord& m, const EpsilonContext& ctx) {
    // Builds trunk, passage and branch in that order, from the record's ns, np and no.
    return {SideOf(ctx, m.ns), SideOf(ctx, m.np), SideOf(ctx, m.no)};
}

// The tee groups word their lines a little differently.
enum class Words {
    Spaced,  // 27, 79..82: "qs= ", five-decimal areas with two blanks
    Tight,   // 28, 29, 30, 31, 32: "qs=" and ", eps_p= " when typed
};

void FlowLine(const EpsilonContext& ctx, const TeeSections& t, Words w) {
    // The spaced wording puts a blank after each equals sign; flows are printed to three decimals.
    const char* eq = w == Words::Spaced ? "= " : "=";
    ctx.Line(std::string("Расходы: qs") + eq + Num(t.s.q, 3) + " (м3/ч),  qp" + eq +
             Num(t.p.q, 3) + " (м3/ч),  qo" + eq + Num(t.o.q, 3) + " (м3/ч)");
}

void VelocityLine(const EpsilonContext& ctx, const TeeSections& t, Words w) {
    const char* eq = w == Words::Spaced ? "= " : "=";
    ctx.Line(std::string("Скорости:vs") + eq + Num(t.s.v, 3) + " (м/c),   vp" + eq +
             Num(t.p.v, 3) + " (м/c),   vo" + eq + Num(t.o.v, 3) + " (м/c) ");
}

void AreaLine(const EpsilonContext& ctx, const TeeSections& t, Words w) {
    const char* eq = w == Words::Spaced ? "= " : "=";
    // Areas get five decimals, where flows and velocities get three.
    ctx.Line(std::string("Сечения: fs") + eq + Num(t.s.f, 5) + " (м2),  fp" + eq +
             Num(t.p.f, 5) + " (м2),  fo" + eq + Num(t.o.f, 5) + " (м2)");
}

// The sections' heading with their flows, velocities and areas, as the spaced tees trace it.
TeeSections SpacedCharacteristics(const MestRecord& m, const EpsilonContext& ctx) {
    // Prints the heading, then flows, velocities and areas in that order, and hands back the
    // sections it read so the caller does not read them again.
    const TeeSections t = SectionsOf(m, ctx);
    ctx.Line("Характеристики участков:");
    FlowLine(ctx, t, Words::Spaced);
    VelocityLine(ctx, t, Words::Spaced);
    AreaLine(ctx, t, Words::Spaced);
    return t;
}

// The coefficients typed by the user stay as they are.
long double TypedTee(const MestRecord& m, const EpsilonContext& ctx, Words w) {
    // Only the tight wording puts a blank after eps_p= and eps_o=; nothing is written into the
    // record.
    const char* gap = w == Words::Tight ? " " : "";
    ctx.Line("Принято пользователем eps_s= " + Num(m.eps_s, 3) + ", eps_p=" + gap +
             Num(m.eps_p, 3) + ", eps_o=" + gap + Num(m.eps_o, 3));
    // Returns the typed eps_s as the kind's result, whereas the computed path always returns 0.
    return m.eps_s;
}

// Every computed tee leaves the trunk without a coefficient.
long double StoreTee(MestRecord& m, long double epsP, long double epsO) {
    // Stores a non-finite coefficient as 0, so the record only ever receives finite numbers from
    // here.
    auto finite = [](long double x) { return std::isfinite(x) ? static_cast<double>(x) : 0.0; };
    // Overwrites any earlier eps_s in the record with 0.
    m.eps_s = 0;
    m.eps_p = finite(epsP);
    m.eps_o = finite(epsO);
    // The coefficients are carried by the record's fields, so the returned value is 0.
    return 0;
}

void FoundLine(const EpsilonContext& ctx, long double epsP, long double epsO) {
    ctx.Line("Нахожу для прохода eps_p= " + Num(epsP, 3) + " для ответвления eps_o= " +
             Num(epsO, 3));
}

// ---- 27: straight exhaust tee, rectangular ----------------------------------------------

constexpr std::array<double, 9> kShares = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
// The rows of both code-27 tables are fo/fp, and their columns are the qo/qs shares of kShares.
constexpr std::array<double, 6> kBranchAreas = {0.1, 0.2, 0.4, 0.6, 0.8, 1};
constexpr const char* kTable1238 = "[7] таб. 12.38 стр. 270";

// Only this first table of code 27 carries the source reference; the passage table holds nullptr.
constexpr Grid<6, 9> kRect90Branch = {kTable1238,
                                      kBranchAreas,
                                      kShares,
                                      {{
                                          {0.3, 0.9, 1, 1, 1, 1, 1, 1, 1},
                                          {-1.7, 0.6, 1, 1, 1, 1, 1, 1, 1},
                                          {-9.4, 0.6, 0.7, 1, 1.1, 1.1, 1.1, 1.1, 1.1},
                                          {-21, -2.7, 0.1, 0.9, 1.1, 1.2, 1.2, 1.2, 1.2},
                                          {-37, -5.5, -0.7, 0.6, 1.1, 1.2, 1.3, 1.3, 1.2},
                                          {-50, -8.8, -1.7, 0.3, 1.1, 1.3, 1.3, 1.3, 1.3},
                                      }}};
constexpr Grid<6, 9> kRect90Passage = {nullptr,
                                       kBranchAreas,
                                       kShares,
                                       {{
                                           {0.2, 0.5, 0.9, 1.5, 2.5, 4.4, 8.4, 20, 82},
                                           {0.2, 0.4, 0.8, 1.3, 2.1, 3.7, 7.1, 16.7, 69},
                                           {0.2, 0.4, 0.6, 1, 1.6, 2.8, 5.2, 12.3, 51},
                                           {0.2, 0.4, 0.6, 0.8, 1.3, 2.2, 4.1, 9.5, 39},
                                           {0.3, 0.4, 0.5, 0.7, 1.1, 1.8, 3.3, 7.6, 31},
                                           {0.3, 0.4, 0.5, 0.7, 1, 1.6, 2.8, 6.3, 25},
                                       }}};

long double Rect90(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    if (m.ne_raschet) return TypedTee(m, ctx, Words::Spaced);
    const TeeSections t = SpacedCharacteristics(m, ctx);
    // Both tables are read with the same pair: fo/fp picks the row and qo/qs the column, with the
    // row value passed first.
    const double x = Ratio(t.o.q, t.s.q), y = Ratio(t.o.f, t.p.f);
    // tables[0] is the branch and tables[1] the passage, in the order TeeKinds lists them for code
    // 27.
    const long double epsO = Lookup(kind.tables[0], y, x);
    const long double epsP = Lookup(kind.tables[1], y, x);
    FoundLine(ctx, epsP, epsO);
    return StoreTee(m, epsP, epsO);
}

}  // namespace

// ---- 28, 29, 32: round tees by diameter steps --------------------------------------------

int DiameterPosition(double d) {
    // Gives the 1-based position of the first standard diameter not below d. The last entry is
    // never tested, so a d above the one before it maps to the series size. A d above the first
    // two entries and not above the third gives 3.
    const auto series = StandardDiameters();
    for (std::size_t i = 0; i + 1 < series.size(); ++i)
        if (!(series[i] < d)) return static_cast<int>(i) + 1;
    return static_cast<int>(series.size());
}

namespace {

// These are the row keys Kp = 1 to 10 for every diameter-step table.
constexpr std::array<double, 10> kSteps = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
// Column shares qo/qs for K = 0, 1, 2 and 3: each larger K starts at a higher share and has fewer
// columns.
constexpr std::array<double, 6> kSharesK0 = {0.05, 0.1, 0.2, 0.3, 0.4, 0.5};
constexpr std::array<double, 6> kSharesK1 = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
constexpr std::array<double, 5> kSharesK2 = {0.3, 0.4, 0.5, 0.6, 0.7};
constexpr std::array<double, 4> kSharesK3 = {0.4, 0.5, 0.6, 0.7};

constexpr const char* kTable1249a = "[7] таб. 12.49 стр. 272";
constexpr const char* kTable1249b = "[7] таб. 12.49 стр. 273";

// Given by the source: code 28, branch, dp=ds.
constexpr Grid<10, 6> kRound30BranchK0 = {kTable1249a,
                                          kSteps,
                                          kSharesK0,
                                          {{
                                              {-3.7, -3.7, -3.7, -3.7, -1, -0.2},
                                              {-7.4, -7.4, -7.4, -1.3, 0, 0.3},
                                              {-3, -3, -3, 0, 0, 0.4},
                                              {-21.4, -21.4, -0.9, 0.7, 1, 1},
                                              {-10.2, -10.2, 0.1, 0.9, 1, 1.1},
                                              {-1.3, -1.3, 0.5, 0.9, 1, 1.1},
                                              {-1.5, -1.5, 0.7, 1, 1.1, 1.1},
                                              {-14.7, -0.5, 0.9, 1.1, 1.1, 1.1},
                                              {-3.9, 0.3, 1.1, 1.4, 1.4, 1.4},
                                              {-2.3, 0.7, 1.4, 1.4, 1.4, 1.4},
                                          }}};
// Given by the source: code 28, passage, dp=ds, the rows Kp = 1 and Kp = 10.
constexpr std::array<double, 6> kRound30PassageK0Kp1 = {0, 0, 0, 0.3, 0.1, 0.3};
constexpr std::array<double, 6> kRound30PassageK0Kp10 = {-0.3, -0.3, -0.8, -0.8, -0.8, -0.8};

}  // namespace

// The values the source does not print are computed (the lines above the tables of a kind
// say so in its table text). A diameter step of the standard series is on average a factor
// (1800/100)^(1/25) in diameter, so K steps make fs/fp = (1800/100)^(2K/25), Kp steps
// fs/fo likewise. Exhaust (28 at 30 degrees, 29 at 45): the converging momentum balance
// above, straight passage, fitted to the given cells of code 28 with qo/qs >= 0.2 (the lower
// columns of the source repeat the 0.2 value) by least squares: branch 1.813*e - 0.312
// (mean deviation 0.54), passage 0.063*e - 0.151 (mean deviation 0.35). Supply (32): the
// diverging relations, branch (1 + w^2 - 2*w*cos 45)/w^2 with w = vo/vs = q*ro, passage
// 0.4*(1 - w)^2/w^2 with w = vp/vs = (1-q)*rp, unfitted: the source gives no row. Every
// derived value is kept within the range of the given values of its side (32: -1 to 10),
// rounded to one decimal as the source prints them.
long double DiameterStepEps(int code, bool branch, int k, int kp, double q) {
    // One diameter step scales the area by 18^(2/25), about 1.26. K steps give rp = 1.26^K and Kp
    // steps give ro = 1.26^Kp, so K = 0 keeps rp at 1.
    const long double step = std::pow(18.0L, 2.0L / 25);
    const long double rp = std::pow(step, k), ro = std::pow(step, kp);
    // The bounds -1 and 10 hold for code 32; the exhaust sides replace them below.
    long double e = 0, lo = -1, hi = 10;
    if (code == 32) {
        const long double w = branch ? q * ro : (1 - q) * rp;
        // A zero velocity ratio gives 0 instead of dividing by zero.
        e = w == 0 ? 0
                   : branch ? (1 + w * w - 2 * w * std::cos(0.25L * kPiOfTeeAngles)) / (w * w)
                            : 0.4L * (1 - w) * (1 - w) / (w * w);
    } else {
        // Code 28 takes 30 degrees, and any other exhaust code takes 45.
        const long double c = 2 * std::cos((code == 28 ? 30 : 45) * kPiOfTeeAngles / 180);
        if (branch) {
            // Worked: code 28, K 0, Kp 1 and q 0.5 give rp 1, ro ≈ 1.26 and a balance value of
            // about 0.487, so e ≈ 1.813*0.487 - 0.312 ≈ 0.571, kept as 0.6 after clamping and
            // rounding.
            e = 1.813L * ConvergingBranch(q, rp, ro, c, 1) - 0.312L;
            lo = -21.4;
            hi = 1.4;
        } else {
            e = 0.063L * ConvergingPassage(q, rp, ro, c, 1) - 0.151L;
            lo = -0.8;
            hi = 0.3;
        }
    }
    // A non-finite value falls to its side's lower bound, not to zero.
    if (!std::isfinite(e)) e = lo;
    return RoundDecimals(1, std::clamp(e, lo, hi));
}

namespace {

template <std::size_t C>
Grid<10, C> StepTable(const char* source, int code, bool branch, int k,
                      const std::array<double, C>& shares) {
    // Row r stands for Kp = r + 1 and column c for shares[c]. Every cell is computed here, and
    // callers overwrite the cells the source gives.
    Grid<10, C> g{source, kSteps, shares, {}};
    for (std::size_t r = 0; r < 10; ++r)
        for (std::size_t c = 0; c < C; ++c)
            g.at[r][c] = static_cast<double>(
                DiameterStepEps(code, branch, k, static_cast<int>(r) + 1, shares[c]));
    return g;
}

// The eight tables of a kind: branch for K = 0..3, then passage for K = 0..3.
struct StepTables {
    // The column counts 6, 6, 5 and 4 follow the share arrays of each K.
    Grid<10, 6> k0;
    Grid<10, 6> k1;
    Grid<10, 5> k2;
    Grid<10, 4> k3;
};

StepTables MakeStepTables(const char* source, int code, bool branch) {
    // Only the K = 0 table gets the source reference.
    return {StepTable(source, code, branch, 0, kSharesK0),
            StepTable(nullptr, code, branch, 1, kSharesK1),
            StepTable(nullptr, code, branch, 2, kSharesK2),
            StepTable(nullptr, code, branch, 3, kSharesK3)};
}

// For code 28 the whole K = 0 branch table is the given one; K = 1 to 3 stay computed.
const StepTables kRound30Branch = [] {
    StepTables t = MakeStepTables(kTable1249a, 28, true);
    t.k0 = kRound30BranchK0;
    return t;
}();
// Only the rows Kp = 1 and Kp = 10 of the K = 0 passage table are given; rows 2 to 9 stay
// computed.
const StepTables kRound30Passage = [] {
    StepTables t = MakeStepTables(nullptr, 28, false);
    t.k0.at[0] = kRound30PassageK0Kp1;
    t.k0.at[9] = kRound30PassageK0Kp10;
    return t;
}();
// Codes 29 and 32 get no given cells, so each of their tables is computed.
const StepTables kRound45Branch = MakeStepTables(kTable1249a, 29, true);
const StepTables kRound45Passage = MakeStepTables(nullptr, 29, false);
const StepTables kRoundSupplyBranch = MakeStepTables(kTable1249b, 32, true);
const StepTables kRoundSupplyPassage = MakeStepTables(nullptr, 32, false);

std::vector<NumberTable> StepTableList(const StepTables& branch, const StepTables& passage) {
    // DiameterSteps relies on this order: tables[K] is the branch and tables[4 + K] the passage.
    return {branch.k0, branch.k1, branch.k2, branch.k3,
            passage.k0, passage.k1, passage.k2, passage.k3};
}

const char* const kComputedNote = "значения, не приведенные в источнике, рассчитаны по формулам";

std::vector<std::string> StepTableText(const char* source, const StepTables& branch,
                                       const StepTables& passage) {
    const char* corner = "Kp\\qo/qs";
    auto side = [&](const char* title, const StepTables& t) {
        // Each side prints its four tables in K order, each under its own heading line.
        return Join({{title, "dp=ds"},
                     PlainGridText(t.k0, corner),
                     {"dp<ds на К"},
                     PlainGridText(t.k1, corner),
                     {"dp<ds на 2К"},
                     PlainGridText(t.k2, corner),
                     {"dp<ds на 3К"},
                     PlainGridText(t.k3, corner)});
    };
    // The source and the note on computed values open the text, and a three-line legend closes it.
    return Join({{source, kComputedNote},
                 side("для ответвления:", branch),
                 side("для прохода:", passage),
                 {"     Kp - на сколько калибров dо<ds (dо<ds на Kp*К)",
                  "     K - калибр стандартного ряда диаметров",
                  "     qo, qs - расход в ответвлении и стволе"}});
}

long double DiameterSteps(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    // Only code 28 uses the spaced equals sign in the calibre line; flows print tight for all
    // three codes.
    const bool tight = kind.code != 28;
    if (m.ne_raschet) return TypedTee(m, ctx, Words::Tight);
    const TeeSections t = SectionsOf(m, ctx);
    ctx.Line("Характеристики участков:");
    FlowLine(ctx, t, Words::Tight);
    ctx.Line("Диаметры:ds=" + Num(t.s.d, 3) + " (м),   dp=" + Num(t.p.d, 3) +
             " (м),   do=" + Num(t.o.d, 3) + " (м) ");
    // K and Kp count the positions in the standard series between the trunk and the other two
    // diameters, in either direction. Positions 12, 10 and 7 for ds, dp and do give K 2 and Kp 5,
    // so tables[2] and tables[6] are read at row Kp 5.
    const int ps = DiameterPosition(t.s.d);
    const int k = std::abs(ps - DiameterPosition(t.p.d));
    const int kpRaw = std::abs(ps - DiameterPosition(t.o.d));
    const char* eq = tight ? "=" : "= ";
    ctx.Line(std::string("Разница калибров:между ds и dp K") + eq + std::to_string(k) +
             ", между ds и do Kp" + eq + std::to_string(kpRaw));
    // Kp is printed unclamped but looked up within 1 to 10, so a branch as large as the trunk
    // reads the Kp = 1 row.
    const int kp = std::clamp(kpRaw, 1, 10);
    const double x = Ratio(t.o.q, t.s.q);
    long double epsO = 0, epsP = 0;
    // K above 3 has no table, so both coefficients stay 0 and are stored that way.
    if (k <= 3) {
        const auto at = static_cast<std::size_t>(k);
        epsO = Lookup(kind.tables[at], kp, x);
        epsP = Lookup(kind.tables[4 + at], kp, x);
    }
    FoundLine(ctx, epsP, epsO);
    return StoreTee(m, epsP, epsO);
}

// ---- 30: pants tee ------------------------------------------------------------------------

constexpr std::array<double, 6> kPantsShares = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
// These are the fp/fs keys of the six tables per side and angle; PantsPassageIndex picks one of
// them.
constexpr std::array<double, 6> kPantsPassages = {0.5, 0.6, 0.7, 0.8, 0.9, 1};
constexpr std::array<double, 6> kPantsBranches05 = {0.3, 0.4, 0.5, 0.6, 0.7, 0.8};
constexpr std::array<double, 7> kPantsBranches06 = {0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8};
constexpr std::array<double, 5> kPantsBranches07 = {0.2, 0.3, 0.4, 0.5, 0.6};
constexpr const char* kTableVI7 = "[6] таб. VI-7 стр. 200";

}  // namespace

// Both legs of a pants tee leave the trunk at alf, so the passage term carries cos(alf) too
// (cp above). Fitted by least squares to the three rows the source gives (all at 30
// degrees): branch 0.933*e + 0.784 (mean deviation 0.47), passage 0.918*e - 0.190 (mean
// deviation 0.05); kept within the given values of the side (branch -22.4 to 1, passage -13
// to 0.2) and rounded to one decimal. The 45-degree rows take the same fit with c = 2*cos 45
// and the same fo/fs rows as 30 degrees.
long double PantsEps(bool branch, double alf, double ffp, double ffo, double q) {
    // The angle in degrees gives c = 2*cos(alf) for the branch term and cp = cos(alf) for the
    // passage term; the area ratios ffp and ffo are inverted into rp and ro.
    const long double a = alf * kPiOfTeeAngles / 180, c = 2 * std::cos(a), cp = std::cos(a);
    const long double rp = 1 / static_cast<long double>(ffp), ro = 1 / static_cast<long double>(ffo);
    // Worked: a branch at 30 degrees with q 0.5, ffp 1 and ffo 0.5 gives a balance value of about
    // 0.386 and e ≈ 0.933*0.386 + 0.784 ≈ 1.14, clamped to 1.0.
    const long double e = branch ? 0.933L * ConvergingBranch(q, rp, ro, c, cp) + 0.784L
                                 : 0.918L * ConvergingPassage(q, rp, ro, c, cp) - 0.190L;
    const long double lo = branch ? -22.4L : -13.0L, hi = branch ? 1.0L : 0.2L;
    return RoundDecimals(1, std::clamp(std::isfinite(e) ? e : lo, lo, hi));
}

namespace {

template <std::size_t R>
Grid<R, 6> PantsTable(const char* source, bool branch, double alf, double ffp,
                      const std::array<double, R>& branches) {
    // Rows are the fo/fs values of `branches` and columns the six shares; fp/fs is fixed for the
    // whole table.
    Grid<R, 6> g{source, branches, kPantsShares, {}};
    for (std::size_t r = 0; r < R; ++r)
        for (std::size_t c = 0; c < 6; ++c)
            g.at[r][c] =
                static_cast<double>(PantsEps(branch, alf, ffp, branches[r], kPantsShares[c]));
    return g;
}

// One side at one angle: a table of fo/fs rows for each fp/fs of kPantsPassages.
struct PantsSide {
    Grid<6, 6> p05;
    Grid<7, 6> p06;
    std::array<Grid<5, 6>, 4> p07to10;
};

PantsSide MakePantsSide(const char* source, bool branch, double alf) {
    // fp/fs 0.5 and 0.6 have their own fo/fs rows; fp/fs 0.7 to 1.0 share kPantsBranches07.
    PantsSide s{PantsTable(source, branch, alf, 0.5, kPantsBranches05),
                PantsTable(nullptr, branch, alf, 0.6, kPantsBranches06),
                {}};
    for (std::size_t i = 0; i < 4; ++i)
        s.p07to10[i] = PantsTable(nullptr, branch, alf, kPantsPassages[2 + i], kPantsBranches07);
    return s;
}

const PantsSide kPantsBranch30 = [] {
    PantsSide s = MakePantsSide(kTableVI7, true, 30);
    s.p05.at[0] = {-11.7, -1.0, 0.6, 0.8, 1.0, 1.0};  // given: fp/fs 0.5, fo/fs 0.3
    s.p05.at[1] = {-22.4, -2.4, 0.5, 0.8, 0.9, 0.9};  // given: fp/fs 0.5, fo/fs 0.4
    return s;
}();
const PantsSide kPantsBranch45 = MakePantsSide(nullptr, true, 45);
const PantsSide kPantsPassage30 = [] {
    PantsSide s = MakePantsSide(nullptr, false, 30);
    s.p07to10[3].at[0] = {0.2, 0.0, -0.4, -1.8, -5.2, -13};  // given: fp/fs 1.0, fo/fs 0.2
    return s;
}();
const PantsSide kPantsPassage45 = MakePantsSide(nullptr, false, 45);

// Tables in the order: branch 30, branch 45, passage 30, passage 45; six each by fp/fs.
std::vector<NumberTable> PantsTableList() {
    // Yields 24 tables: 0-5 are branch at 30 degrees, 6-11 branch at 45, 12-17 passage at 30 and
    // 18-23 passage at 45, and each block runs from fp/fs 0.5 to 1.0. Pants indexes into this
    // layout.
    std::vector<NumberTable> all;
    for (const PantsSide* s : {&kPantsBranch30, &kPantsBranch45, &kPantsPassage30, &kPantsPassage45}) {
        all.emplace_back(s->p05);
        all.emplace_back(s->p06);
        for (const auto& g : s->p07to10) all.emplace_back(g);
    }
    return all;
}

// 0.75 gives index 2 (0.7), 0.59 gives 0 (0.5) and 1.3 gives 5 (1.0); the 1e-9 lets a ratio
// computed as 0.6999999999 still count as 0.7.
std::size_t PantsPassageIndex(double ffp) {
    // Taken down to the tenth: below 0.6 is 0.5, 1 or more is 1.0.
    for (std::size_t i = kPantsPassages.size(); i-- > 1;)
        if (ffp >= kPantsPassages[i] - 1e-9) return i;
    return 0;
}

std::vector<std::string> PantsText() {
    const char* corner = "fo/fs\\qo/qs";
    auto side = [&](const char* title, const PantsSide& s, const char* angle) {
        std::vector<std::string> lines = {std::string(title) + " alf=" + angle + " (град.)"};
        auto add = [&](std::size_t i, const NumberTable& t) {
            // Each table is preceded by a line naming its fp/fs.
            lines.push_back("fp/fs=" + FormatFloatGeneral(kPantsPassages[i]));
            const auto g = PlainGridText(t, corner);
            lines.insert(lines.end(), g.begin(), g.end());
        };
        add(0, s.p05);
        add(1, s.p06);
        for (std::size_t i = 0; i < 4; ++i) add(2 + i, s.p07to10[i]);
        return lines;
    };
    return Join({{kTableVI7, kComputedNote},
                 side("для ответвления", kPantsBranch30, "30"),
                 side("для ответвления", kPantsBranch45, "45"),
                 side("для прохода", kPantsPassage30, "30"),
                 side("для прохода", kPantsPassage45, "45"),
                 {"     fs,fp,fo - площадь сечения ствола, прохода, ответвления",
                  "     qo, qs - расход в ответвлении и стволе"}});
}

long double Pants(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    if (m.ne_raschet) return TypedTee(m, ctx, Words::Tight);
    const TeeSections t = SectionsOf(m, ctx);
    ctx.Line("Характеристики участков:");
    ctx.Line("Угол alf=" + Num(m.alf, 3) + " (град.)");
    FlowLine(ctx, t, Words::Tight);
    AreaLine(ctx, t, Words::Tight);
    const double x = Ratio(t.o.q, t.s.q);
    // The passage area ratio picks one of the six fp/fs blocks; tables[p] is that block's
    // 30-degree branch table, and every table of the block shares its fo/fs rows.
    const std::size_t p = PantsPassageIndex(Ratio(t.p.f, t.s.f));
    const NumberTable& rows = kind.tables[p];
    // fo/fs down to the tenth at or below it, within the rows of this fp/fs.
    const double ffo = std::clamp(std::floor(Ratio(t.o.f, t.s.f) * 10 + 1e-9) / 10,
                                  rows.rows.front(), rows.rows.back());
    // Prints the keys actually used: at fp/fs 0.7, an fo/fs of 0.37 becomes 0.3, and 0.75 floors
    // to 0.7 and is then clamped to the last row, 0.6.
    ctx.Line("Принимаем fp/fs= " + Num(kPantsPassages[p], 2) + ", fo/fs= " + Num(ffo, 2) +
             ", для alf= " + Num(m.alf, 1) + " (град.)");
    // Only an alf of exactly 30 selects the 30-degree tables; any other angle reads the 45-degree
    // ones.
    const std::size_t angle = m.alf == 30 ? 0 : 6;
    // Branch tables start at 0 and passage tables at 12, so 45 degrees with fp/fs 0.8 reads tables
    // 9 and 21.
    const long double epsO = Lookup(kind.tables[angle + p], ffo, x);
    const long double epsP = Lookup(kind.tables[12 + angle + p], ffo, x);
    FoundLine(ctx, epsP, epsO);
    return StoreTee(m, epsP, epsO);
}

// ---- 31: straight supply tee, rectangular --------------------------------------------------

constexpr const char* kTable1239 = "[7] таб. 12.39 стр. 270";
// These vo/vs arguments serve both curves used when fo + fp differs from fs.
constexpr std::array<double, 12> kBranchSpeeds = {0.4, 0.5, 0.6, 0.8, 1,   1.2,
                                                  1.4, 1.6, 1.8, 2,   2.2, 2.4};
constexpr Curve<12> kSupplyBranch = {kTable1239, kBranchSpeeds,
                                     {9.4, 6.2, 4.2, 2.3, 1.6, 1.2, 1, 0.8, 0.7, 0.7, 0.7, 0.7}};
constexpr Curve<12> kSupplyPassage = {nullptr, kBranchSpeeds,
                                      {0.4, 0, -0.1, -0.1, 0, 0, 0, 0, 0, 0, 0, 0}};
// This passage curve serves fo + fp = fs and is keyed by vp/vs instead.
constexpr Curve<10> kSupplyPassageEqual = {
    nullptr, {0.4, 0.5, 0.6, 0.8, 1, 1.2, 1.4, 1.6, 1.8, 2},
    {4.4, 2, 0.8, 0.1, 0, 0.1, 0.2, 0.4, 0.6, 0.8}};

long double Rect90Supply(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    if (m.ne_raschet) return TypedTee(m, ctx, Words::Tight);
    const TeeSections t = SectionsOf(m, ctx);
    ctx.Line("Характеристики участков:");
    VelocityLine(ctx, t, Words::Tight);
    AreaLine(ctx, t, Words::Tight);
    long double epsO = 0, epsP = 0;
    // Areas are kept to four decimals; equal at that precision is equal.
    const bool equal = std::fabs(t.s.f - (t.o.f + t.p.f)) < 0.00005;
    if (!equal) {
        // Both curves are read at the same vo/vs.
        const double x = Ratio(t.o.v, t.s.v);
        epsO = Lookup(kind.tables[0], x);
        epsP = Lookup(kind.tables[1], x);
        ctx.Line("Для ответвления eps_o=" + Num(epsO, 3));
        ctx.Line("Для прохода eps_p= " + Num(epsP, 3));
    } else {
        const double r = Ratio(t.s.v, t.o.v);
        // Worked: vs 6 and vo 4 give eps_o = 1.5^2 = 2.25.
        epsO = static_cast<long double>(r) * r;
        ctx.Line("Для ответвления eps_o=(vs/vo)^2= " + Num(epsO, 3));
        // The passage reads the third table, keyed by vp/vs.
        epsP = Lookup(kind.tables[2], Ratio(t.p.v, t.s.v));
        ctx.Line("Для прохода eps_p= " + Num(epsP, 3));
    }
    return StoreTee(m, epsP, epsO);
}

// ---- 79 to 82: exhaust tees by formula ----------------------------------------------------

struct FormulaTee {
    double branchFactor, passageFactor;  // c and c' of the formulas; 82 has none
    const char* branchText;
    const char* passageText;
};

// Any code other than 79, 80 or 81 gets the entry for 82, whose factors are 0 and whose passage
// formula differs.
const FormulaTee& FormulaOf(int code) {
    static const FormulaTee k79 = {
        1.7, 1.74,
        " eps_o=( A*(1 + ((qo*fs)/(qs*fo))^2 - 2*(1-qo/qs)^2 - 1,7*(fs/fo)*(qo/qs)^2 ) ) / "
        "((qo*fs)/(qs*fo))^2",
        " eps_p=( 1 - (1-qo/qs)^2 - 1,74*(fs/fo)*(qo/qs)^2 ) / (1-qo/qs)^2"};
    static const FormulaTee k80 = {
        1.41, 1.41,
        " eps_o=( A*(1 + ((qo*fs)/(qs*fo))^2 - 2*(1-qo/qs)^2 - 1,41*(fs/fo)*(qo/qs)^2 ) ) / "
        "((qo*fs)/(qs*fo))^2",
        " eps_p=( 1 - (1-qo/qs)^2 - 1,41*(fs/fo)*(qo/qs)^2 ) / (1-qo/qs)^2"};
    static const FormulaTee k81 = {
        1, 1,
        " eps_o=( A*(1 + ((qo*fs)/(qs*fo))^2 - 2*(1-qo/qs)^2 - 1*(fs/fo)*(qo/qs)^2 ) ) / "
        "((qo*fs)/(qs*fo))^2",
        " eps_p=( 1 - (1-qo/qs)^2 - 1*(fs/fo)*(qo/qs)^2 ) / (1-qo/qs)^2"};
    static const FormulaTee k82 = {
        0, 0,
        "eps_o=( A*(1 + ((qo*fs)/(qs*fo))^2 - 2*(1-qo/qs)^2 ) ) / ((qo*fs)/(qs*fo))^2",
        "eps_p=( 1.55*qo/qs - (qo/qs)^2 )/ (1-qo/qs)^2"};
    switch (code) {
        case 79:
            return k79;
        case 80:
            return k80;
        case 81:
            return k81;
        default:
            return k82;
    }
}

long double FormulaBranch(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    if (m.ne_raschet) return TypedTee(m, ctx, Words::Spaced);
    const TeeSections t = SpacedCharacteristics(m, ctx);
    const FormulaTee& f = FormulaOf(kind.code);
    // q is qo/qs and ro is fs/fo; A is chosen from fo/fs and q as in JunctionFactorA.
    const long double q = Ratio(t.o.q, t.s.q);
    const long double ro = Ratio(t.s.f, t.o.f);
    const long double a = JunctionFactorA(Ratio(t.o.f, t.s.f), q);
    ctx.Line("Определяю поправочный коэф. A= " + Num(a, 3));
    const long double d = (q * ro) * (q * ro);
    const long double e = (1 - q) * (1 - q);
    const long double epsO =
        d == 0 ? 0 : a * (1 + d - 2 * e - f.branchFactor * ro * q * q) / d;
    long double epsP = 0;
    // With q = 1 the passage carries nothing, and eps_p stays 0 instead of dividing by zero.
    if (e != 0)
        epsP = kind.code == 82 ? (1.55L * q - q * q) / e
                               : (1 - e - f.passageFactor * ro * q * q) / e;
    ctx.Line(" Коэф. сопротивления ответвления:");
    // Each printed formula text is followed by its value, so the trace shows both.
    ctx.Line(std::string(f.branchText) + "= " + Num(epsO, 3));
    ctx.Line("");
    ctx.Line(" где значение А определяем по [10] таб. 1.51 стр. 316");
    ctx.Line(" Коэф. сопротивления прохода:");
    ctx.Line(std::string(f.passageText) + "= " + Num(epsP, 3));
    return StoreTee(m, epsP, epsO);
}

std::vector<std::string> FormulaText(int code, const char* source) {
    // Builds the kind's table text from the same formula strings the trace prints, followed by a
    // fixed table of A.
    const FormulaTee& f = FormulaOf(code);
    return {source,
            " Коэф. сопротивления ответвления:",
            f.branchText,
            " Коэф. сопротивления прохода:",
            f.passageText,
            " Значения A по [10] таб. 1.51 стр. 316:",
            " ------------------------------------",
            "  fo/fs  |   <=0.35   |    >0.35     ",
            " ------------------------------------",
            "  qo/qs  |   <=0.1    | <=0.4        | >0.4",
            "    A    |    1.0     | 0.9*(1-qo/qs)| 0.55",
            " ------------------------------------",
            "     fo, fp, fs - площадь сечения ответвления, прохода, ствола",
            "     qo, qs - расход в ответвлении и стволе"};
}

// ---- Description and panel -----------------------------------------------------------------

std::string DescribeTee(const KindDescriptor&, const MestRecord& m, bool withCoefficient) {
    // Without the coefficient flag a tee adds nothing to its description.
    if (!withCoefficient) return {};
    return " eps_s=" + Num(m.eps_s, 3) + ", eps_p=" + Num(m.eps_p, 3) + ", eps_o=" +
           Num(m.eps_o, 3);
}

PanelLines PanelOfTee(const KindDescriptor&, const MestRecord& m) {
    // Returns five panel lines; only the fourth carries the three coefficients.
    return {"", "", "",
            "eps на участках eps_s=" + Num(m.eps_s, 3) + " eps_p=" + Num(m.eps_p, 3) +
                " eps_o=" + Num(m.eps_o, 3),
            ""};
}

// ---- The kinds ----------------------------------------------------------------------------

KindDescriptor Tee(int code, const char* heading, KindLook look, std::vector<NumberTable> tables,
                   std::vector<std::string> text, EpsilonFn epsilon) {
    // Fills the fields every tee shares; code, heading, look, tables, text and epsilon are the
    // only ones that vary.
    return {
        .code = code,
        .heading = heading,
        .look = look,
        .layout = KindLayout::Tee,
        .typedCoefficient = TypedCoefficient::ByKind,
        .tables = std::move(tables),
        .tableText = std::move(text),
        .epsilon = epsilon,
        .describe = DescribeTee,
        .panel = PanelOfTee,
        .acoustic = AcousticRole::Junction,
    };
}

// Items and values pair up, so choosing an item writes 30 or 45 into MestRecord::alf, which Pants
// reads.
const ChoiceInput kPantsAngle = {
    .label = "Угол                           alf (град.)",
    .look = ChoiceLook::Combo,
    .name = "ComboBox4",
    .field = &MestRecord::alf,
    .items = {"30", "45"},
    .values = {30, 45},
};

std::vector<KindDescriptor> TeeKinds() {
    // The table lists must match what each epsilon indexes: two tables for 27, eight each for 28,
    // 29 and 32, twenty-four for 30, three for 31 and none for 79 to 82.
    std::vector<KindDescriptor> kinds = {
        Tee(27, "Тройник прямой 90 град. вытяжной прямоугольного сечения",
            {.picture = "27", .shape = ShapeFit::RectOnly}, {kRect90Branch, kRect90Passage},
            Join({{kTable1238, "для fo+fp>fs или fp=fs", "для ответвления:"},
                  PlainGridText(kRect90Branch, "fo/fp\\qo/qs"),
                  {"для прохода:"},
                  PlainGridText(kRect90Passage, "fo/fp\\qo/qs"),
                  {"     fo, fp, fs - площадь сечения ответвления, прохода, ствола",
                   "     qo, qs - расход в ответвлении и стволе"}}),
            Rect90),
        Tee(28, "Тройник вытяжной прямой 30 град.круглого сечения",
            {.picture = "28", .shape = ShapeFit::RoundOnly},
            StepTableList(kRound30Branch, kRound30Passage),
            StepTableText(kTable1249a, kRound30Branch, kRound30Passage), DiameterSteps),
        Tee(29, "Тройник вытяжной прямой 45 град.круглого сечения",
            {.picture = "28", .shape = ShapeFit::RoundOnly},
            StepTableList(kRound45Branch, kRound45Passage),
            StepTableText(kTable1249a, kRound45Branch, kRound45Passage), DiameterSteps),
        Tee(30, "Тройник штанообразный вытяжной", {.picture = "30"}, PantsTableList(), PantsText(),
            Pants),
        Tee(31, "Тройник прямой 90 град. приточный прямоугольного сечения",
            {.picture = "31", .shape = ShapeFit::RectOnly},
            {kSupplyBranch, kSupplyPassage, kSupplyPassageEqual},
            Join({{kTable1239, "для fo+fp>fs"},
                  PlainCurveText(kSupplyBranch, "vo/vs", "eps_o"),
                  {PlainCurveText(kSupplyPassage, "vo/vs", "eps_p")[1], "для fo+fp=fs",
                   "  eps_o=(vs/vo)^2"},
                  PlainCurveText(kSupplyPassageEqual, "vp/vs", "eps_p"),
                  {"     vo, vp, vs - скорость в ответвлении, проходе, стволе"}}),
            Rect90Supply),
        Tee(32, "Тройник приточный прямой 30 и 45 град.круглого сечения",
            {.picture = "28", .shape = ShapeFit::RoundOnly},
            StepTableList(kRoundSupplyBranch, kRoundSupplyPassage),
            StepTableText(kTable1249b, kRoundSupplyBranch, kRoundSupplyPassage), DiameterSteps),
        Tee(79, "Тройник вытяжной 30 град. (Fp+Fо>Fs, Fp=Fs)", {.picture = "79"}, {},
            FormulaText(79, "[10] стр. 322, 323"), FormulaBranch),
        Tee(80, "Тройник вытяжной 45 град. (Fp+Fо>Fs, Fp=Fs)", {.picture = "79"}, {},
            FormulaText(80, "[10] стр. 324"), FormulaBranch),
        Tee(81, "Тройник вытяжной 60 град. (Fp+Fо>Fs, Fp=Fs)", {.picture = "79"}, {},
            FormulaText(81, "[10] стр. 325"), FormulaBranch),
        Tee(82, "Тройник вытяжной 90 град. (Fp+Fо>Fs, Fp=Fs)", {.picture = "27"}, {},
            FormulaText(82, "[10] стр. 326"), FormulaBranch),
    };
    // Index 3 is code 30 by its place in the list, and it is the only tee that offers the angle
    // choice.
    kinds[3].choices = {kPantsAngle};
    return kinds;
}

}  // namespace

void RegisterTees(KindRegistry& registry) {
    static constexpr KindFamily kFamily = {"тройники, крестовины", SymbolKind::Tee};
    // All ten tee kinds are registered under one family.
    registry.Add(kFamily, TeeKinds());
}

}  // namespace kvilon
