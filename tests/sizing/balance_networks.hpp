#pragma once
// Small networks of the design kinds for the balance, and the exhaustive search over their
// sizes that the balance is held to.

#include <array>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "calculation/calc_fixture.hpp"
#include "sizing/balance.hpp"

namespace kvilon::testing {

// Sections are numbered so that a section's list names the ones upstream of it; planned
// velocities leave the branches short of the main line.
struct BalanceNetwork {
    const char* name;
    std::function<void(Calc&)> build;
    int kind;
};

inline void Distributor(Calc& c, int section, double eps) {
    c.Element(section, 1, eps);
}

// A node fitting: its branch record (`branchCode`) and its passage record (the next code).
inline void Node(Calc& c, int branchCode, int trunk, int passage, int branch) {
    for (auto [code, on] : {std::pair{branchCode, branch}, std::pair{branchCode + 1, passage}}) {
        MestRecord& m = c.ws.scheme.Mest.rows.emplace_back();
        m.N_uch = on;
        m.cod = code;
        m.ns = trunk;
        m.np = passage;
        m.no = branch;
        m.n = 1;
        m.n_zap = static_cast<int>(c.ws.scheme.Mest.rows.size());
    }
}

// A tee, kept on the trunk.
inline void Tee(Calc& c, int code, int trunk, int passage, int branch) {
    MestRecord& m = c.ws.scheme.Mest.rows.emplace_back();
    m.N_uch = trunk;
    m.cod = code;
    m.ns = trunk;
    m.np = passage;
    m.no = branch;
    m.alf = 30;
    m.n_zap = static_cast<int>(c.ws.scheme.Mest.rows.size());
}

inline void Lengths(Calc& c, std::initializer_list<double> lengths) {
    int n = 1;
    for (double l : lengths) c.S(n++).L_uch = l;
}

// Ends 1 and 2 joined into 3, 3 and end 4 into 5, the fan's; a local resistance typed on
// each end.
struct TwoJunctions {
    const char* konfig;
    std::array<double, 3> flow;  // of the ends 1, 2, 4, m3/h
    std::array<double, 5> velocity, length;
    std::array<double, 3> eps;  // on the ends 1, 2, 4
};

inline void Build(Calc& c, const TwoJunctions& n) {
    const char* lists[] = {"", "", "1,2", "", "3,4"};
    const double flows[] = {n.flow[0], n.flow[1], 0, n.flow[2], 0};
    for (int i = 0; i < 5; ++i) {
        c.Section(i + 1, lists[i], flows[i], n.konfig).V_uch = n.velocity[i];
        c.S(i + 1).L_uch = n.length[i];
    }
    Distributor(c, 1, n.eps[0]), Distributor(c, 2, n.eps[1]), Distributor(c, 4, n.eps[2]);
}

// The joints of Build's network: node fittings from `nodeCode`, or tees of `teeCode`.
inline void Joints(Calc& c, int nodeCode, int teeCode) {
    for (auto [trunk, passage, branch] : {std::array{3, 1, 2}, std::array{5, 3, 4}})
        nodeCode ? Node(c, nodeCode, trunk, passage, branch)
                 : Tee(c, teeCode, trunk, passage, branch);
}

// The supply network where only two sections larger at once balance it: 250/200/280/250/325
// mm by velocities, sizes alone balance it within 4 %.
inline void TwoLargerBalance(Calc& c) {
    Build(c, {kRound, {600, 400, 700}, {4, 4, 5, 4, 6}, {8, 3, 6, 2, 10}, {2, 2, 2}});
    Joints(c, 73, 0);
}

inline const std::vector<BalanceNetwork>& BalanceNetworks() {
    static const std::vector<BalanceNetwork> networks = {
        {"supply, node fittings, two sections larger", TwoLargerBalance, 1},
        {"exhaust with node fittings",
         [](Calc& c) {
             Build(c, {kRound, {450, 300, 600}, {6, 6, 6, 6, 6}, {4, 2, 12, 3, 6}, {2, 1.5, 1}});
             Joints(c, 69, 0);
         },
         0},
        {"aspiration, one size fixed",
         [](Calc& c) {
             Build(c, {kRound,
                       {900, 700, 500},
                       {16, 16, 17, 16, 18},
                       {8, 3, 10, 2, 10},
                       {0.8, 0.5, 0.6}});
             c.Section(6, "5", 0);
             c.S(6).D = 400, c.S(6).zad = "d";
         },
         3},
        {"supply, rectangular trunk",
         [](Calc& c) {
             c.Section(1, "", 800, kRect).V_uch = 5;
             c.Section(2, "1", 0, kRect).V_uch = 5;
             c.Section(3, "", 400).V_uch = 4;
             c.Section(4, "2,3", 0, kRect).V_uch = 5;
             c.Section(5, "", 350).V_uch = 4;
             c.Section(6, "4,5", 0, kRect).V_uch = 5;
             Lengths(c, {10, 20, 3, 10, 2, 10});
             Distributor(c, 1, 2), Distributor(c, 3, 2), Distributor(c, 5, 2);
         },
         1},
        {"exhaust, rectangular, tees",
         [](Calc& c) {
             Build(c, {kRect, {500, 300, 400}, {5, 5, 6, 5, 7}, {6, 2, 8, 3, 12}, {1.5, 1, 1.2}});
             Joints(c, 0, 27);
         },
         0},
        {"supply, round, tees",
         [](Calc& c) {
             Build(c, {kRound, {700, 350, 500}, {4, 4, 5, 4, 6}, {9, 2, 5, 3, 8}, {2, 2.5, 1.5}});
             Joints(c, 0, 32);
         },
         1},
        {"aspiration, tees",
         [](Calc& c) {
             Build(c,
                   {kRound, {800, 600, 400}, {17, 17, 18, 17, 19}, {7, 2, 6, 3, 9}, {1, 0.6, 0.8}});
             Joints(c, 0, 29);
         },
         3},
    };
    return networks;
}

inline constexpr double kBalanceTolerances[] = {5, 10, 15, 25};

struct BalanceOutcome {
    double surface = 0, poter = 0;
    int beyond = 0;
};

inline BalanceOutcome OutcomeOf(const BalanceState& s, double tolerance) {
    const BalanceTotals t = TotalsOf(s, {tolerance, std::nullopt, 1500});
    return {t.surface, t.poter, t.devices};
}

// The least surface, per tolerance, over every combination of the standard sizes from three
// steps below the velocity design's to one above, the fan pressure held at the design's;
// the fewest ends beyond the tolerance first.
inline std::vector<BalanceOutcome> ExhaustiveBalance(const BalanceState& design) {
    const auto& rows = design.ws.scheme.Shem.rows;
    std::vector<std::vector<DuctSize>> options(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!SizeIsFree(rows[i])) continue;
        const auto all = SizeCandidates(rows[i], design.ws.state.calcKind);
        std::size_t k = 0;
        while (k + 1 < all.size() && all[k].Area() < SizeOf(rows[i]).Area()) ++k;
        const std::size_t from = k > 3 ? k - 3 : 0;
        options[i].assign(all.begin() + static_cast<long>(from),
                          all.begin() + static_cast<long>(std::min(all.size(), k + 2)));
    }
    std::vector<BalanceOutcome> best(std::size(kBalanceTolerances),
                                     {std::numeric_limits<double>::infinity(), 0, 1 << 20});
    std::vector<std::size_t> pick(rows.size(), 0);
    BalanceState trial;
    for (;;) {
        trial.ws = design.ws;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (!options[i].empty())
                SetFixedSize(trial.ws.scheme.Shem.rows[i], options[i][pick[i]]);
        if (CalculateQuietly(trial).status == CalcOutcome::Calculated)
            for (std::size_t t = 0; t < best.size(); ++t) {
                const BalanceOutcome o = OutcomeOf(trial, kBalanceTolerances[t]);
                BalanceOutcome& b = best[t];
                if (o.poter <= design.values.Poter + 1e-9 &&
                    (o.beyond < b.beyond || (o.beyond == b.beyond && o.surface < b.surface)))
                    b = o;
            }
        std::size_t i = 0;
        for (; i < rows.size(); ++i) {
            if (options[i].empty()) continue;
            if (++pick[i] < options[i].size()) break;
            pick[i] = 0;
        }
        if (i == rows.size()) return best;
    }
}

}  // namespace kvilon::testing
