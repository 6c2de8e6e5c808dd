#pragma once
// Small networks of the design kinds for the balance, and the exhaustive search over their
// sizes that the balance is held to.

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

// The supply network where only two sections larger at once balance it: 250/200/280/250/325
// mm by velocities, sizes alone balance it within 4 %.
inline void TwoLargerBalance(Calc& c) {
    c.Section(1, "", 600).V_uch = 4;
    c.Section(2, "", 400).V_uch = 4;
    c.Section(3, "1,2", 0).V_uch = 5;
    c.Section(4, "", 700).V_uch = 4;
    c.Section(5, "3,4", 0).V_uch = 6;
    Lengths(c, {8, 3, 6, 2, 10});
    Distributor(c, 1, 2), Distributor(c, 2, 2), Distributor(c, 4, 2);
    Node(c, 73, 3, 1, 2);
    Node(c, 73, 5, 3, 4);
}

inline const std::vector<BalanceNetwork>& BalanceNetworks() {
    static const std::vector<BalanceNetwork> networks = {
        {"supply, node fittings, two sections larger", TwoLargerBalance, 1},
        {"exhaust with node fittings",
         [](Calc& c) {
             c.Section(1, "", 450).V_uch = 6;
             c.Section(2, "", 300).V_uch = 6;
             c.Section(3, "1,2", 0).V_uch = 6;
             c.Section(4, "", 600).V_uch = 6;
             c.Section(5, "3,4", 0).V_uch = 6;
             Lengths(c, {4, 2, 12, 3, 6});
             Distributor(c, 1, 2), Distributor(c, 2, 1.5), Distributor(c, 4, 1);
             Node(c, 69, 3, 1, 2);
             Node(c, 69, 5, 3, 4);
         },
         0},
        {"aspiration, one size fixed",
         [](Calc& c) {
             c.Section(1, "", 900).V_uch = 16;
             c.Section(2, "", 700).V_uch = 16;
             c.Section(3, "1,2", 0).V_uch = 17;
             c.Section(4, "", 500).V_uch = 16;
             c.Section(5, "3,4", 0).V_uch = 18;
             c.Section(6, "5", 0);
             c.S(6).D = 400, c.S(6).zad = "d";
             Lengths(c, {8, 3, 10, 2, 10, 10});
             Distributor(c, 1, 0.8), Distributor(c, 2, 0.5), Distributor(c, 4, 0.6);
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
             c.Section(1, "", 500, kRect).V_uch = 5;
             c.Section(2, "", 300, kRect).V_uch = 5;
             c.Section(3, "1,2", 0, kRect).V_uch = 6;
             c.Section(4, "", 400, kRect).V_uch = 5;
             c.Section(5, "3,4", 0, kRect).V_uch = 7;
             Lengths(c, {6, 2, 8, 3, 12});
             Distributor(c, 1, 1.5), Distributor(c, 2, 1), Distributor(c, 4, 1.2);
             Tee(c, 27, 3, 1, 2);
             Tee(c, 27, 5, 3, 4);
         },
         0},
        {"supply, round, tees",
         [](Calc& c) {
             c.Section(1, "", 700).V_uch = 4;
             c.Section(2, "", 350).V_uch = 4;
             c.Section(3, "1,2", 0).V_uch = 5;
             c.Section(4, "", 500).V_uch = 4;
             c.Section(5, "3,4", 0).V_uch = 6;
             Lengths(c, {9, 2, 5, 3, 8});
             Distributor(c, 1, 2), Distributor(c, 2, 2.5), Distributor(c, 4, 1.5);
             Tee(c, 32, 3, 1, 2);
             Tee(c, 32, 5, 3, 4);
         },
         1},
        {"aspiration, tees",
         [](Calc& c) {
             c.Section(1, "", 800).V_uch = 17;
             c.Section(2, "", 600).V_uch = 17;
             c.Section(3, "1,2", 0).V_uch = 18;
             c.Section(4, "", 400).V_uch = 17;
             c.Section(5, "3,4", 0).V_uch = 19;
             Lengths(c, {7, 2, 6, 3, 9});
             Distributor(c, 1, 1), Distributor(c, 2, 0.6), Distributor(c, 4, 0.8);
             Tee(c, 29, 3, 1, 2);
             Tee(c, 29, 5, 3, 4);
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
