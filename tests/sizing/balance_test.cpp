#include "sizing/balance.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <string>

#include "calculation/calc_fixture.hpp"
#include "calculation/velocity_limits.hpp"
#include "workspace/duct_sizes.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

using testing::Calc;

// Small networks of the design kinds. Sections are numbered so that a section's list names
// the ones upstream of it; planned velocities leave the branches short of the main line.
struct Network {
    const char* name;
    std::function<void(Calc&)> build;
    int kind;
};

void Distributor(Calc& c, int section, double eps) {
    c.Element(section, 1, eps);
}

// Node fittings of round sections in exhaust (69 branch, 70 passage), computed.
void Node(Calc& c, int trunk, int passage, int branch) {
    for (auto [code, on] : {std::pair{69, branch}, std::pair{70, passage}}) {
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

const Network kNetworks[] = {
    {"exhaust with node fittings",
     [](Calc& c) {
         c.Section(1, "", 450).V_uch = 6;
         c.Section(2, "", 300).V_uch = 6;
         c.Section(3, "1,2", 0).V_uch = 6;
         c.Section(4, "", 600).V_uch = 6;
         c.Section(5, "3,4", 0).V_uch = 6;
         c.S(1).L_uch = 4, c.S(2).L_uch = 2, c.S(3).L_uch = 12, c.S(4).L_uch = 3;
         c.S(5).L_uch = 6;
         Distributor(c, 1, 2), Distributor(c, 2, 1.5), Distributor(c, 4, 1);
         Node(c, 3, 1, 2);
         Node(c, 5, 3, 4);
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
         c.S(1).L_uch = 8, c.S(2).L_uch = 3, c.S(4).L_uch = 2;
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
         c.S(2).L_uch = 20, c.S(3).L_uch = 3, c.S(5).L_uch = 2;
         Distributor(c, 1, 2), Distributor(c, 3, 2), Distributor(c, 5, 2);
     },
     1},
};

struct Outcome {
    double surface = 0, poter = 0;
    int beyond = 0;
};

Outcome OutcomeOf(const BalanceState& s, double tolerance) {
    const BalanceTotals t = TotalsOf(s, {tolerance, std::nullopt, 1500});
    return {t.surface, t.poter, t.devices};
}

constexpr double kTolerances[] = {10, 25};

// The least surface, per tolerance, over every combination of the candidates up to one step
// above the velocity design's size, the fan pressure held at the design's; when no
// combination is within the tolerance, the fewest ends beyond it first.
std::vector<Outcome> Exhaustive(const BalanceState& design) {
    const auto& rows = design.ws.scheme.Shem.rows;
    std::vector<std::vector<DuctSize>> options(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!SizeIsFree(rows[i])) continue;
        const auto all = SizeCandidates(rows[i], design.ws.state.calcKind);
        std::size_t top = 0;
        while (top + 1 < all.size() && all[top].Area() < SizeOf(rows[i]).Area()) ++top;
        options[i].assign(all.begin(), all.begin() + std::min(all.size(), top + 2));
    }
    std::vector<Outcome> best(std::size(kTolerances),
                              {std::numeric_limits<double>::infinity(), 0, 1 << 20});
    std::vector<std::size_t> pick(rows.size(), 0);
    BalanceState trial;
    for (;;) {
        trial.ws = design.ws;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (!options[i].empty())
                SetFixedSize(trial.ws.scheme.Shem.rows[i], options[i][pick[i]]);
        EXPECT_EQ(CalculateQuietly(trial).status, CalcOutcome::Calculated);
        for (std::size_t t = 0; t < best.size(); ++t) {
            const Outcome o = OutcomeOf(trial, kTolerances[t]);
            Outcome& b = best[t];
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

TEST(Balance, ComesCloseToTheExhaustiveSearch) {
    for (const Network& net : kNetworks) {
        Calc c(net.kind);
        net.build(c);
        std::vector<Outcome> best;
        for (std::size_t t = 0; t < std::size(kTolerances); ++t) {
            const double tolerance = kTolerances[t];
            const BalancePlan plan = PlanBalance(c.ws, {tolerance, std::nullopt, 1500});
            ASSERT_NE(plan.status, BalancePlan::Status::Invalid) << net.name << plan.message;
            if (best.empty()) best = Exhaustive(plan.before);
            const Outcome greedy = OutcomeOf(plan.after, tolerance);
            const double gap = (greedy.surface - best[t].surface) / best[t].surface * 100;
            std::printf("[ balance ] %s, tolerance %g %%: surface %.3f m2 (exhaustive %.3f, gap "
                        "%.1f %%), ends beyond %d (exhaustive %d)\n",
                        net.name, tolerance, greedy.surface, best[t].surface, gap, greedy.beyond,
                        best[t].beyond);
            EXPECT_LE(greedy.poter, plan.before.values.Poter + 1e-9) << net.name;
            EXPECT_LE(greedy.beyond, best[t].beyond + 1) << net.name;
            if (greedy.beyond == best[t].beyond) {
                EXPECT_LE(gap, 15) << net.name;
            }
        }
    }
}

}  // namespace
}  // namespace kvilon
