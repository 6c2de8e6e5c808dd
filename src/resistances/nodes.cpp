// Node branches and passages, codes 69 to 76: one side of a tee or cross by the method of
// ВСН 353-86, by its formula (n = 1) or its table (n = 0). The record sits on its own side
// (the branch no or the passage np) and names the node's three sections.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "resistances/framework.hpp"
#include "resistances/kind.hpp"
#include "resistances/table_text.hpp"
#include "resistances/tees.hpp"
#include "support/numbers.hpp"

namespace kvilon {

// ---- Formulas -------------------------------------------------------------------------------
//
// ffp = fp/fs, ffo = fo/fs, qqo = qo/qs. A zero divisor means a side without flow (or all of
// it), which has no loss: eps 0. So does a fractional power of a base that is not positive;
// squares and cubes are plain products.

namespace {

// Returns 0 and raises the shared bad flag when the base is not positive; NaN also counts, since
// !(NaN > 0) holds. The flag is only ever set, never cleared, so one bad factor among several
// makes NodeFormula give 0 for the whole expression.
long double Power(long double base, long double exponent, bool& bad) {
    if (!(base > 0)) {
        bad = true;
        return 0;
    }
    return std::pow(base, exponent);
}

long double Sq(long double x) {
    return x * x;
}

}  // namespace

// Each case first returns 0 when a divisor it uses is zero, then evaluates in long double. The
// last line maps a raised bad flag or a non-finite result to 0, and an unknown code also gives 0.
// Example for 73 with ffo = 0.5 and qqo = 0.5, so ffo/qqo = 1: 1 - 0.58 + 0.54 + 0.025 = 0.985.
long double NodeFormula(int code, long double ffp, long double ffo, long double qqo) {
    bool bad = false;
    long double eps = 0;
    switch (code) {
        case 69:
            // Code 69 divides by qqo (ffo/qqo) and by ffo (qqo/ffo), so either being zero ends
            // here.
            if (qqo == 0 || ffo == 0) return 0;
            eps = (-0.7L - 6.05L * Sq(1 - ffp) * (1 - ffp)) * Sq(ffo / qqo) +
                  (1.32L + 3.23L * Sq(1 - ffp)) * (ffo / qqo) + (0.5L + 0.42L * ffp) -
                  0.167L * (qqo / ffo);
            break;
        case 70:
        case 72:
            // These cases divide by 2*ffo and by 1 - qqo; qqo == 1 means the whole stem flow takes
            // the branch and the passage carries none.
            if (ffo == 0 || qqo == 1) return 0;
            // The max(…, 0) clamps keep each square root at 0 instead of NaN. Codes 70 and 72
            // differ only in the constant 1.7 or 1.5. Example with ffp = 1, ffo = 0.5, qqo = 0.5:
            // the first factor is 0 + 0.25 + 0.05 = 0.3, the last is (1/0.5)^2 = 4. The middle is
            // 1.5 + 0 - sqrt(0.75) ≈ 0.634 for 72, so eps ≈ 0.761. For 70 it is ≈ 0.834, so eps ≈
            // 1.001.
            eps = ((1 - std::sqrt(std::max(ffp, 0.0L))) + 0.5L * qqo + 0.05L) *
                  ((code == 70 ? 1.7L : 1.5L) + (1 / (2 * ffo) - 1) * qqo -
                   std::sqrt(std::max((ffp + ffo) * qqo, 0.0L))) *
                  Sq(ffp / (1 - qqo));
            break;
        case 71: {
            // ffo is a divisor in ffp/ffo and in ffo/qqo, and qqo is a divisor in ffo/qqo and in
            // the exponent term 0.15/qqo.
            if (ffo == 0 || qqo == 0) return 0;
            // A branch wider than the passage: the root of a negative difference is 0.
            const long double root = std::sqrt(std::max(ffp - ffo, 0.0L));
            // Each Power call may set bad: a non-positive ffp/ffo, a negative qqo or a
            // non-positive ffp + ffo turns the result into 0 at the end.
            eps = (-0.5L * (ffp / ffo) + 4.1L * Power(ffp / ffo, 1.25L, bad) *
                                             Power(qqo, 1.5L, bad) *
                                             Power(ffp + ffo, -2 * (1 - 0.15L / qqo * root), bad)) *
                  Sq(ffo / qqo);
            break;
        }
        case 73:
            if (qqo == 0 || ffo == 0) return 0;
            eps = Sq(ffo / qqo) - 0.58L * (ffo / qqo) + 0.54L + 0.025L * (qqo / ffo);
            break;
        case 74:
        case 76:
            // Codes 74 and 76 share one formula. It divides by 1 - qqo (squared in the first term)
            // and by ffp.
            if (qqo == 1 || ffp == 0) return 0;
            eps = 0.45L * (ffp / Sq(1 - qqo)) + (0.6L - 1.7L * ffp) * (ffp / (1 - qqo)) -
                  (0.25L - 0.9L * Sq(ffp)) + 0.19L * ((1 - qqo) / ffp);
            break;
        case 75:
            if (qqo == 0 || ffo == 0) return 0;
            eps = Sq(ffo / qqo) - 0.42L * (ffo / qqo) + 0.81L + 0.06L * Sq(qqo / ffo);
            break;
        default:
            return 0;
    }
    // Only case 71 can raise bad. isfinite also turns overflow or NaN from any case into 0.
    return bad || !std::isfinite(eps) ? 0 : eps;
}

namespace {

// ---- Tables ---------------------------------------------------------------------------------

constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();  // "-" in the source

// The fo/fs column headers, descending. ByTable clamps fo/fs to [0.1, front()], so the first entry
// is the widest column that can be looked up.
constexpr std::array<double, 8> kBranchesRound = {0.65, 0.6, 0.5, 0.4, 0.3, 0.25, 0.2, 0.1};
constexpr std::array<double, 9> kBranchesRect = {0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.25, 0.2, 0.1};
// The index into this array is also the index into a kind's tables, because BlockList emits the
// blocks in this same order.
constexpr std::array<double, 5> kBlocks = {1.0, 0.8, 0.65, 0.6, 0.5};  // fp/fs, in this order
// The qo/qs row headers of the blocks. Blocks 0,6 and 0,5 share kShares06, and block 0,8 has a
// round and a rectangular variant of different length.
constexpr std::array<double, 7> kShares10 = {0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
constexpr std::array<double, 6> kShares08Round = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
constexpr std::array<double, 7> kShares08Rect = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
constexpr std::array<double, 6> kShares065 = {0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
constexpr std::array<double, 7> kShares06 = {0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8};

constexpr const char* kSource1 = "[8] прил.2 таб.1";
constexpr const char* kSource2 = "[8] прил.2 таб.2";
constexpr const char* kSource3 = "[8] прил.2 таб.3";
constexpr const char* kSource4 = "[8] прил.2 таб.4";
constexpr const char* kSource5 = "[8] прил.2 таб.5";

// Code 69, block fp/fs 1,0, as the source prints it.
constexpr Grid<7, 8> kBranchRound10 = {kSource1,
                                       kShares10,
                                       kBranchesRound,
                                       {{
                                           {kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, -4.8, 0.73},
                                           {kEmpty, kEmpty, kEmpty, -4.8, -1.35, -0.17, 0.73, 1.42},
                                           {kEmpty, -1.35, -0.17, 0.73, 1.35, 1.39, 1.42, 1.12},
                                           {0.47, 0.73, 1.11, 1.39, 1.42, 1.39, 1.29, 0.83},
                                           {1.32, 1.3, 1.39, 1.42, 1.35, 1.26, 1.12, kEmpty},
                                           {1.35, 1.4, 1.42, 1.38, 1.24, kEmpty, kEmpty, kEmpty},
                                           {1.41, 1.42, 1.39, 1.29, kEmpty, kEmpty, kEmpty, kEmpty},
                                       }}};

// An empty cell is looked up as the nearest value of its row (the earlier one when two are
// as near).
template <std::size_t R, std::size_t C>
Grid<R, C> FillEmpty(Grid<R, C> g) {
    // Each row is copied first, so the search reads only original cells, and filled values never
    // spread into other gaps. At each distance the left neighbour is tried before the right.
    // Example, the first row of kBranchRound10: column 0 finds -4.8 at distance 6, and column 5
    // finds -4.8 at distance 1 on the right. A row with no value at all stays NaN.
    for (auto& row : g.at) {
        const auto source = row;
        for (std::size_t c = 0; c < C; ++c) {
            if (!std::isnan(source[c])) continue;
            for (std::size_t d = 1; d < C; ++d) {
                if (c >= d && !std::isnan(source[c - d])) {
                    row[c] = source[c - d];
                    break;
                }
                if (c + d < C && !std::isnan(source[c + d])) {
                    row[c] = source[c + d];
                    break;
                }
            }
        }
    }
    return g;
}

}  // namespace

// The exhaust blocks the source does not print (69: fp/fs 0,8 to 0,5; 70 to 72: all five)
// tabulate the kind's own formula, as the standard's tables do: each cell is the formula
// at its fp/fs, fo/fs and qo/qs, rounded to two decimals like the given cells. Where the
// formula gives no value (a zero divisor, the root of a negative difference) the mends of
// the formula method apply.
double NodeTableCell(int code, double ffp, double ffo, double qqo) {
    // The rounding goes through long double. Zero divisors and invalid powers have already become
    // 0 in NodeFormula, so such cells read 0.00.
    return static_cast<double>(RoundDecimals(2, NodeFormula(code, ffp, ffo, qqo)));
}

namespace {

template <std::size_t R, std::size_t C>
Grid<R, C> FormulaBlock(int code, double ffp, const std::array<double, R>& shares,
                        const std::array<double, C>& branches) {
    // The source stays null here; MakeBlocks sets it only on the first block. Cell [r][c] takes
    // fo/fs from column c and qo/qs from row r.
    Grid<R, C> g{nullptr, shares, branches, {}};
    for (std::size_t r = 0; r < R; ++r)
        for (std::size_t c = 0; c < C; ++c)
            g.at[r][c] = NodeTableCell(code, ffp, branches[c], shares[r]);
    return g;
}

// The five blocks of an exhaust kind, fp/fs 1,0 to 0,5; as printed (with gaps) and as
// looked up.
template <std::size_t C, std::size_t R08>
struct ExhaustBlocks {
    // Each block's row count follows its shares array: 7 for 1,0, R08 for 0,8, 6 for 0,65, and 7
    // each for 0,6 and 0,5.
    Grid<7, C> b10;
    Grid<R08, C> b08;
    Grid<6, C> b065;
    Grid<7, C> b06;
    Grid<7, C> b05;
};

template <std::size_t C, std::size_t R08>
ExhaustBlocks<C, R08> MakeBlocks(int code, const char* source,
                                 const std::array<double, R08>& shares08,
                                 const std::array<double, C>& branches) {
    // Aggregate initialisation fills the fields in declaration order, so these five calls must
    // stay in the order b10, b08, b065, b06, b05.
    ExhaustBlocks<C, R08> b{FormulaBlock(code, 1.0, kShares10, branches),
                            FormulaBlock(code, 0.8, shares08, branches),
                            FormulaBlock(code, 0.65, kShares065, branches),
                            FormulaBlock(code, 0.6, kShares06, branches),
                            FormulaBlock(code, 0.5, kShares06, branches)};
    b.b10.source = source;
    return b;
}

// Block 1,0 of code 69 is replaced by the printed grid, gaps included, for display. Blocks 0,8 to
// 0,5 remain formula-made and have no gaps.
const auto kPrinted69 = [] {
    auto b = MakeBlocks(69, kSource1, kShares08Round, kBranchesRound);
    b.b10 = kBranchRound10;
    return b;
}();
// Copies the printed blocks and fills only block 1,0. kPrinted69 is defined earlier in this file,
// so it is initialised before this copy.
const auto kLookup69 = [] {
    auto b = kPrinted69;
    b.b10 = FillEmpty(kBranchRound10);
    return b;
}();
// Round exhaust kinds use table 1 and the round axes; rectangular ones use table 5 and the
// rectangular axes.
const auto kBlocks70 = MakeBlocks(70, kSource1, kShares08Round, kBranchesRound);
const auto kBlocks71 = MakeBlocks(71, kSource5, kShares08Rect, kBranchesRect);
const auto kBlocks72 = MakeBlocks(72, kSource5, kShares08Rect, kBranchesRect);

// The order matches kBlocks, which ByTable relies on when it indexes kind.tables by NearestBlock.
template <class B>
std::vector<NumberTable> BlockList(const B& b) {
    return {b.b10, b.b08, b.b065, b.b06, b.b05};
}

template <class B>
std::vector<std::string> BlockText(const B& b) {
    // The corner label names the axes: qo/qs down the rows, fo/fs across the columns.
    const char* corner = "qo/qs\\fo/fs";
    return Join({{"fp/fs = 1,0"},
                 PlainGridText(b.b10, corner),
                 {"fp/fs = 0,8"},
                 PlainGridText(b.b08, corner),
                 {"fp/fs = 0,65"},
                 PlainGridText(b.b065, corner),
                 {"fp/fs = 0,6"},
                 PlainGridText(b.b06, corner),
                 {"fp/fs = 0,5"},
                 PlainGridText(b.b05, corner)});
}

constexpr Grid<11, 8> kBranchRoundSupply = {kSource2,
                                            {0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.95},
                                            kBranchesRound,
                                            {{
                                                {29.5, 29.5, 29.5, 29.5, 29.5, 19.8, 12, 2.5},
                                                {19.8, 19.8, 19.8, 12, 6.2, 4.1, 2.5, 0.7},
                                                {7.5, 6.2, 4.1, 2.5, 1.3, 0.95, 0.7, 0.5},
                                                {3, 2.5, 1.7, 1.1, 0.7, 0.6, 0.55, 0.45},
                                                {1.65, 1.4, 0.95, 0.7, 0.6, 0.55, 0.55, 0.55},
                                                {1.05, 0.9, 0.7, 0.6, 0.55, 0.55, 0.45, 0.45},
                                                {0.8, 0.7, 0.6, 0.5, 0.5, 0.5, 0.45, 0.45},
                                                {0.65, 0.6, 0.55, 0.5, 0.5, 0.45, 0.45, 0.45},
                                                {0.55, 0.55, 0.5, 0.55, 0.55, 0.55, 0.55, 0.55},
                                                {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5},
                                                {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5},
                                            }}};

// The columns are fp/fs, not fo/fs. The table serves both passage kinds, 74 and 76, and ByTable
// picks fp/fs as its column ratio for them.
constexpr Grid<10, 5> kPassageSupply = {kSource3,
                                        {0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9},
                                        {1, 0.8, 0.65, 0.6, 0.5},
                                        {{
                                            {0.2, 0.25, 0.3, 0.3, 0.3},
                                            {0.15, 0.2, 0.3, 0.3, 0.3},
                                            {0.15, 0.2, 0.25, 0.25, 0.3},
                                            {0.15, 0.2, 0.25, 0.25, 0.3},
                                            {0.2, 0.25, 0.3, 0.3, 0.3},
                                            {0.3, 0.4, 0.4, 0.4, 0.35},
                                            {0.75, 0.7, 0.6, 0.6, 0.55},
                                            {2, 1.55, 1.25, 1.1, 0.9},
                                            {4.5, 4.5, 3.3, 2.9, 2},
                                            {10, 10, 10, 10, 10},
                                        }}};

// The ten fo/fs columns run down to 0.05. The last column holds negative coefficients, and lookup
// returns them as they are.
constexpr Grid<11, 10> kBranchRectSupply = {
    kSource4,
    {0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.95},
    {0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.25, 0.2, 0.1, 0.05},
    {{
        {23.7, 23.7, 23.7, 23.7, 23.7, 23.7, 23.7, 15.1, 3.9, 1.3},
        {23.7, 23.7, 23.7, 23.7, 15.1, 8.5, 6, 3.9, 1.3, 0.7},
        {15.1, 11.3, 8.5, 6, 3.9, 2.4, 1.8, 1.3, 0.7, 0.5},
        {6.8, 5.3, 4, 2.8, 2, 1.3, 1, 0.9, 0.6, 0.4},
        {3.9, 3.1, 2.4, 1.8, 1.3, 1, 0.8, 0.7, 0.5, 0.3},
        {2.7, 2.2, 1.6, 1.3, 1, 0.8, 0.73, 0.65, 0.5, 0.2},
        {2, 1.7, 1.3, 1.1, 0.9, 0.7, 0.7, 0.6, 0.4, 0.06},
        {1.6, 1.3, 1.1, 0.9, 0.8, 0.7, 0.6, 0.6, 0.35, -0.06},
        {1.3, 1.1, 0.9, 0.8, 0.7, 0.6, 0.6, 0.5, 0.3, -0.2},
        {1.2, 1.05, 0.9, 0.8, 0.7, 0.6, 0.6, 0.5, 0.2, -0.3},
        {1.1, 0.97, 0.85, 0.75, 0.7, 0.6, 0.5, 0.5, 0.2, -0.35},
    }}};

// This note heads the text of each exhaust kind, whose missing blocks come from NodeTableCell.
const char* const kComputedNote = "значения, не приведенные в источнике, рассчитаны по формулам";

// ---- epsilon ----------------------------------------------------------------------------------

// The flows and areas of the node's three sections.
struct NodeSides {
    // The zero defaults remain for any side whose section is not found, so ratios involving it are
    // built from zeros.
    double qs = 0, qp = 0, qo = 0, fs = 0, fp = 0, fo = 0;
};

// Each of ns, np and no is resolved the same way. The element's own section N_uch comes from
// ctx.section when that is set; any other number goes to ctx.findSection. Without a match, that
// side's flow qi and area fi stay 0.
NodeSides SidesOf(const MestRecord& m, const EpsilonContext& ctx) {
    auto find = [&](std::int32_t n) -> const ShemRecord* {
        if (n == m.N_uch && ctx.section) return ctx.section;  // the element's own section
        return ctx.findSection ? ctx.findSection(n) : nullptr;
    };
    NodeSides s;
    if (const ShemRecord* r = find(m.ns)) {
        s.qs = r->qi;
        s.fs = r->fi;
    }
    if (const ShemRecord* r = find(m.np)) {
        s.qp = r->qi;
        s.fp = r->fi;
    }
    if (const ShemRecord* r = find(m.no)) {
        s.qo = r->qi;
        s.fo = r->fi;
    }
    return s;
}

// Meaningful only for codes 69 to 76: 69 to 72 are exhaust kinds, and 73 to 76 are supply kinds.
bool IsExhaust(int code) {
    return code <= 72;
}

// The text is only shown to the user; the value comes from NodeFormula. The flags choose which
// area ratios ByFormula writes to the trace.
struct NodeFormulaText {
    int code;
    const char* text;
    bool ffp, ffo;  // the area ratios the formula uses (every one uses qqo)
};

constexpr NodeFormulaText kFormulas[] = {
    {69,
     "eps=( -0.7-6.05*(1-ffp)^3 ) * (ffo/qqo)^2 + ( 1.32+3.23*(1-ffp)^2 )*(ffo/qqo) + ( "
     "0.5+0.42*ffp)-0.167*(qqo/ffo)",
     true, true},
    // The opening bracket of the first factor is missing in the source; the value is
    // computed as for 72.
    {70,
     "eps=(1-sqrt(ffp))+(0.5*qqo)+0.05 )*( 1.7+ ((1/(2*ffo))-1)*qqo - sqrt((ffp+ffo)*qqo) ) * "
     "(ffp/(1-qqo))^2",
     true, true},
    {71,
     "eps=(  -0.5*(ffp/ffo) + 4.1*(ffp/ffo)^1.25 * (qqo)^1.5 * "
     "(ffp+ffo)^(-2*(1-(0.15/qqo*sqrt(ffp-ffo)) ))  )    )   *  (ffo/qqo)^2",
     true, true},
    {72,
     "eps=( (1-sqrt(ffp))+(0.5*qqo)+0.05 )*( 1.5+ ((1/(2*ffo))-1)*qqo - sqrt((ffp+ffo)*qqo) ) "
     "* (ffp/(1-qqo))^2",
     true, true},
    {73, "eps=(ffo/qqo)^2 - 0.58*(ffo/qqo) + 0.54 + 0.025*(qqo/ffo)", false, true},
    {74,
     "eps=0.45*(ffp/(1-qqo)^2) + (0.6-1.7*ffp)*(ffp/(1-qqo)) - (0.25-0.9*(ffp)^2)+0.19*((1-qqo)/"
     "ffp)",
     true, false},
    {75, "eps=(ffo/qqo)^2 - 0.42*(ffo/qqo) + 0.81 + 0.06*(qqo/ffo)^2", false, true},
    {76,
     "eps=0.45*(ffp/sqr(1-qqo)) + (0.6-1.7*ffp)*(ffp/(1-qqo)) - (0.25-0.9*sqr(ffp))+0.19*((1-qqo)/"
     "ffp)",
     true, false},
};

// A linear search; a code absent from kFormulas falls back to the entry for 69.
const NodeFormulaText& FormulaOf(int code) {
    for (const auto& f : kFormulas)
        if (f.code == code) return f;
    return kFormulas[0];
}

// Computes the three ratios, traces the ones the formula uses, then evaluates NodeFormula. Eps is
// returned unrounded; three decimals appear only in the trace.
long double ByFormula(const KindDescriptor& kind, const NodeSides& s, EpsilonContext& ctx) {
    const NodeFormulaText& f = FormulaOf(kind.code);
    const double ffp = Ratio(s.fp, s.fs), ffo = Ratio(s.fo, s.fs), qqo = Ratio(s.qo, s.qs);
    // For code 70 only the spacing of the trace labels changes ("ffo=" with no space); the
    // computation is the same.
    const bool tight = kind.code == 70;
    if (f.ffp) ctx.Line("Отношение площадей ffp = fp/fs =" + Num(ffp, 3));
    if (f.ffo)
        ctx.Line(std::string(tight ? "Отношение площадей ffo= fo/fs =" :
                                     "Отношение площадей ffo = fo/fs =") +
                 Num(ffo, 3));
    ctx.Line(std::string(tight ? "Отношение расходов qqo= qo/qs =" :
                                 "Отношение расходов qqo = qo/qs =") +
             Num(qqo, 3));
    const long double eps = NodeFormula(kind.code, ffp, ffo, qqo);
    ctx.Line("Нахожу " + std::string(f.text) + " = " + Num(eps, 3));
    return eps;
}

// The argument traced, brought into [lo, hi] and traced again.
double Taken(EpsilonContext& ctx, const char* ratio, const char* name, double x, double lo,
             double hi) {
    ctx.Line(std::string(ratio) + " " + name + " =" + Num(x, 3));
    const double taken = std::clamp(x, lo, hi);
    ctx.Line(std::string("Принимаем для поиска в таблице ") + name + " =" + Num(taken, 3));
    return taken;
}

// The block nearest fp/fs (an exact match wins; equally near, the one listed first).
std::size_t NearestBlock(double ffp) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < kBlocks.size(); ++i)
        if (std::fabs(ffp - kBlocks[i]) < std::fabs(ffp - kBlocks[best]) - 1e-12) best = i;
    return best;
}

// Exhaust kinds first choose one of five blocks by fp/fs, then look up qo/qs by fo/fs. Supply
// kinds have a single table. The column ratio is fp/fs for passages 74 and 76 and fo/fs for
// branches. Every argument is clamped into its table's header range before Lookup.
long double ByTable(const KindDescriptor& kind, const NodeSides& s, EpsilonContext& ctx) {
    const char* areas = "Отношение площадей";
    const char* flows = "Отношение расходов";
    long double eps = 0;
    if (IsExhaust(kind.code)) {
        // fp/fs is clamped to the block range [0,5; 1,0], while the trace on the next line shows
        // the unclamped ratio.
        const double raw = std::clamp(Ratio(s.fp, s.fs), 0.5, 1.0);
        ctx.Line("Отношение площадей fp/fs =" + Num(Ratio(s.fp, s.fs), 3));
        const std::size_t b = NearestBlock(raw);
        const double block = static_cast<double>(RoundDecimals(2, kBlocks[b]));
        ctx.Line("Принимаем для поиска в таблице fp/fs =" + Num(block, 3));
        const NumberTable& t = kind.tables[b];
        // 0.1 is the smallest column in both exhaust axes, and front() is the largest (0.65 round,
        // 0.8 rectangular). The exhaust passages 70 and 72 also take fo/fs here.
        const double ffo = Taken(ctx, areas, "fo/fs", Ratio(s.fo, s.fs), 0.1,
                                 t.columns.front());
        const double qqo =
            Taken(ctx, flows, "qo/qs", Ratio(s.qo, s.qs), t.rows.front(), t.rows.back());
        eps = Lookup(t, qqo, ffo);
    } else {
        const NumberTable& t = kind.tables[0];
        const bool passage = kind.code == 74 || kind.code == 76;
        const double ratio = passage ? Ratio(s.fp, s.fs) : Ratio(s.fo, s.fs);
        // The columns descend, so back() is the lower bound: 0.05 to 0.8 for rectangular branches,
        // and 0.5 to 1 for passages.
        const double col = Taken(ctx, areas, passage ? "fp/fs" : "fo/fs", ratio,
                                 t.columns.back(), t.columns.front());
        const double qqo =
            Taken(ctx, flows, "qo/qs", Ratio(s.qo, s.qs), t.rows.front(), t.rows.back());
        eps = Lookup(t, qqo, col);
    }
    ctx.Line("Нахожу eps= " + Num(eps, 3));
    return eps;
}

// A user-entered eps (ne_raschet) is returned untouched, with no sides read. Otherwise n == 1
// selects the formula, and any other value selects the table. The reference and section data are
// traced before either method runs, and a non-finite result is returned as 0.
long double NodeEpsilon(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    if (m.ne_raschet) {
        ctx.Line("Принято пользователем eps= " + Num(m.eps, 3));
        return m.eps;
    }
    const bool formula = m.n == 1;
    if (formula) {
        ctx.RefLine(NameOf(kind));
    } else {
        const auto lines = TableLines(kind);
        ctx.RefLine("Расчет местн.сопротивления ведется по таблице: " + lines[0] + lines[1]);
    }
    const NodeSides s = SidesOf(m, ctx);
    ctx.Line("Характеристики участков:");
    ctx.Line("Расходы: qs=" + Num(s.qs, 3) + " (м3/ч),  qp=" + Num(s.qp, 3) + " (м3/ч),  qo=" +
             Num(s.qo, 3) + " (м3/ч)");
    ctx.Line("Сечения: fs=" + Num(s.fs, 3) + " (м2),   fp=" + Num(s.fp, 3) + " (м2),   fo=" +
             Num(s.fo, 3) + " (м2) ");
    const long double eps = formula ? ByFormula(kind, s, ctx) : ByTable(kind, s, ctx);
    return std::isfinite(eps) ? eps : 0;
}

// Returns an empty string unless the caller asks for the coefficient.
std::string DescribeNode(const KindDescriptor&, const MestRecord& m, bool withCoefficient) {
    return withCoefficient ? " eps=" + Num(m.eps, 3) : std::string();
}

// Only the fourth of the five panel lines carries text: the coefficient.
PanelLines PanelOfNode(const KindDescriptor&, const MestRecord& m) {
    return {"", "", "", "eps на участке eps=" + Num(m.eps, 3), ""};
}

// ---- The kinds --------------------------------------------------------------------------------

const ChoiceInput kMethod = {
    .label = "  Способ расчета  ",
    .look = ChoiceLook::Radio,
    .name = "RadioGroup1",
    .field = &MestRecord::n,
    .items = {"считать по таблице", "считать по формуле"},
    .values = {0, 1},
};

// Odd codes (69, 71, 73, 75) are branches, with host combo 2; even codes are passages, with host
// combo 1. The table text lists the second title line, the formula text, the table lines and a
// legend of the symbols. The tables must keep the order that ByTable indexes.
KindDescriptor Node(int code, const char* heading, KindLook look, const char* titleSecondLine,
                    std::vector<NumberTable> tables, std::vector<std::string> tableLines) {
    const bool branch = code % 2 == 1;
    const NodeFormulaText& f = FormulaOf(code);
    std::vector<std::string> text = {titleSecondLine, "вычисляется по формуле:", f.text,
                                     "или по таблице:"};
    text.insert(text.end(), tableLines.begin(), tableLines.end());
    text.push_back("        fs,fp,fo - площадь поперечного сечения ствола, прохода, ответвления,(м2)");
    text.push_back("        qs,qp,qo - расход в стволе, проходе, ответвлении,м3/ч)");
    return {
        .code = code,
        .heading = heading,
        .look = look,
        .layout = KindLayout::Node,
        .hostCombo = branch ? 2 : 1,
        .choices = {kMethod},
        .typedCoefficient = TypedCoefficient::ByKind,
        .tableTitle = branch ? "Коэффициенты сопротивления Ответвления узла (тройник, крестовина)"
                             : "Коэффициенты сопротивления Прохода узла (тройник, крестовина)",
        .tableByMethod = true,
        .tables = std::move(tables),
        .tableText = std::move(text),
        .epsilon = NodeEpsilon,
        .describe = DescribeNode,
        .panel = PanelOfNode,
        .acoustic = AcousticRole::Junction,
    };
}

// Each exhaust kind gets five blocks and a note that some values are computed. Each supply kind
// gets one table, and 74 and 76 share kPassageSupply. Code 69 looks up gap-filled grids but
// displays the printed grid with its gaps.
std::vector<KindDescriptor> NodeKinds() {
    return {
        Node(69, "Ответвление узла (тройник, крестовина) круглого сечения в режиме вытяжки",
             {.picture = "27",
              .shape = ShapeFit::RoundOnly,
              .name = "Ответвление узла (тройник, крестовина) круглого сечения (вытяжка)"},
             " круглого сечения в режиме вытяжки", BlockList(kLookup69),
             Join({{kSource1, kComputedNote}, BlockText(kPrinted69)})),
        Node(70, "Проход узла (тройник, крестовина) круглого сечения в режиме вытяжки",
             {.picture = "27",
              .shape = ShapeFit::RoundOnly,
              .name = "Проход узла (тройник, крестовина) круглого сечения (вытяжка)"},
             " круглого сечения в режиме вытяжки", BlockList(kBlocks70),
             Join({{kSource1, kComputedNote}, BlockText(kBlocks70)})),
        Node(71, "Ответвление узла (тройник, крестовина) прямоугольного сечения в режиме вытяжки",
             {.picture = "27",
              .shape = ShapeFit::RectOnly,
              .name = "Ответвление узла (тройник, крестовина) прямоугольного сечения (вытяжка)"},
             " прямоугольного сечения в режиме вытяжки", BlockList(kBlocks71),
             Join({{kSource5, kComputedNote}, BlockText(kBlocks71)})),
        Node(72, "Проход узла (тройник, крестовина) прямоугольного сечения в режиме вытяжки",
             {.picture = "27",
              .shape = ShapeFit::RectOnly,
              .name = "Проход узла (тройник, крестовина) прямоугольного сечения (вытяжка)"},
             " прямоугольного сечения в режиме вытяжки", BlockList(kBlocks72),
             Join({{kSource5, kComputedNote}, BlockText(kBlocks72)})),
        Node(73, "Ответвление узла (тройник, крестовина) круглого сечения в режиме притока",
             {.picture = "31",
              .shape = ShapeFit::RoundOnly,
              .name = "Ответвление узла (тройник, крестовина) круглого сечения (приток)"},
             " круглого сечения в режиме притока", {kBranchRoundSupply},
             Join({{kSource2}, PlainGridText(kBranchRoundSupply, "qo/qs\\fo/fs")})),
        Node(74, "Проход узла (тройник, крестовина) круглого сечения в режиме притока",
             {.picture = "31",
              .shape = ShapeFit::RoundOnly,
              .name = "Проход узла (тройник, крестовина) круглого сечения (приток)"},
             " круглого сечения в режиме притока", {kPassageSupply},
             Join({{kSource3}, PlainGridText(kPassageSupply, "qo/qs\\fp/fs"), {"0.95"}})),
        Node(75, "Ответвление узла (тройник, крестовина) прямоугольного сечения в режиме притока",
             {.picture = "31",
              .shape = ShapeFit::RectOnly,
              .name = "Ответвление узла (тройник, крестовина) прямоугольного сечения (приток)"},
             " прямоугольного сечения в режиме притока", {kBranchRectSupply},
             Join({{kSource4}, PlainGridText(kBranchRectSupply, "qo/qs\\fo/fs")})),
        Node(76, "Проход узла (тройник, крестовина) прямоугольного сечения в режиме притока",
             {.picture = "31",
              .shape = ShapeFit::RectOnly,
              .name = "Проход узла (тройник, крестовина) прямоугольного сечения (приток)"},
             " прямоугольного сечения в режиме притока", {kPassageSupply},
             Join({{kSource3}, PlainGridText(kPassageSupply, "qo/qs\\fp/fs"), {"0.95"}})),
    };
}

}  // namespace

// Registers all eight node kinds under one family, with the tee symbol.
void RegisterNodes(KindRegistry& registry) {
    static constexpr KindFamily kFamily = {"Тройники, крестовины ВСН 353-86", SymbolKind::Tee};
    registry.Add(kFamily, NodeKinds());
}

}  // namespace kvilon
