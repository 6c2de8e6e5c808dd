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
            std::printf(
                "[ balance ] %s, tolerance %g %%: surface %.3f m2 (exhaustive %.3f, gap "
                "%.1f %%), ends beyond %d (exhaustive %d)\n",
                net.name, tolerance, greedy.surface, best[t].surface, gap, greedy.beyond,
                best[t].beyond);
            EXPECT_LE(greedy.poter, plan.before.values.Poter + 1e-9) << net.name;
            const auto limits = VelocityLimitsOf(EntryOfKind(net.kind));
            const auto& before = plan.before.ws.scheme.Shem.rows;
            const auto& after = plan.after.ws.scheme.Shem.rows;
            for (std::size_t i = 0; i < after.size(); ++i) {
                if (!SizeIsFree(before[i])) {
                    EXPECT_EQ(SizeOf(after[i]), SizeOf(before[i])) << net.name;
                    continue;
                }
                EXPECT_EQ(after[i].zad, "d");
                EXPECT_FALSE(limits.TooFast(after[i].vi) || limits.TooSlow(after[i].vi))
                    << net.name << ", section " << after[i].N_uch << ": " << after[i].vi;
            }
            EXPECT_LE(greedy.beyond, best[t].beyond + 1) << net.name;
            if (greedy.beyond == best[t].beyond) {
                EXPECT_LE(gap, 15) << net.name;
            }
        }
    }
}

// A trial's losses are those of the whole scheme calculated at the same sizes: the copy
// carries every local resistance that reads the size, joined to the right sections.
TEST(Balance, TrialLossesAreTheCalculationsOwn) {
    for (const Network& net : kNetworks) {
        Calc c(net.kind);
        net.build(c);
        BalanceState design{c.ws, {}};
        ASSERT_EQ(CalculateQuietly(design).status, CalcOutcome::Calculated);
        const TrialLosses trials(design.ws);
        std::vector<DuctSize> sizes;
        for (const auto& s : design.ws.scheme.Shem.rows) sizes.push_back(SizeOf(s));
        std::vector<Trial> list;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            if (!SizeIsFree(design.ws.scheme.Shem.rows[i])) continue;
            const auto candidates = SizeCandidates(design.ws.scheme.Shem.rows[i], net.kind);
            list.push_back({i, candidates.front()});
        }
        const auto results = trials.Evaluate(list, sizes);
        for (std::size_t t = 0; t < list.size(); ++t) {
            ASSERT_TRUE(results[t].ok) << net.name;
            std::vector<DuctSize> changed = sizes;
            changed[list[t].row] = list[t].size;
            BalanceState whole;
            ASSERT_TRUE(trials.CalculateAll(changed, whole));
            const auto& touched = trials.Touched(list[t].row);
            for (std::size_t k = 0; k < touched.size(); ++k)
                EXPECT_DOUBLE_EQ(results[t].poter[k], whole.ws.scheme.Shem.rows[touched[k]].poter)
                    << net.name << ", trial on row " << list[t].row << ", row " << touched[k];
            EXPECT_DOUBLE_EQ(results[t].vi, whole.ws.scheme.Shem.rows[list[t].row].vi);
        }
    }
}

TEST(Balance, CandidatesKeepTheVelocityLimitsAndDropBeatenSizes) {
    Calc c(1);
    ShemRecord& rect = c.Section(1, "", 1000, kRect);
    rect.qi = 1000;
    for (const DuctSize& z : SizeCandidates(rect, 1)) {
        EXPECT_LE(1000 / 3600.0 / z.Area(), 12.005);
        // 100 x 200 is beaten by 150 x 150: more area, the same perimeter.
        EXPECT_FALSE(z.a == 100 && z.b == 200);
    }
    struct Case {
        double flow;
        int kind;
        double first, last;  // diameters
    } cases[] = {
        {1000, 3, 125, 180},      // aspiration: 10 to 25 m/s
        {1000, 1, 180, 2000},     // ventilation: up to 12 m/s
        {10, 3, 100, 100},        // too slow at any size: the smallest
        {500000, 1, 2000, 2000},  // too fast at any size: the largest
    };
    for (const auto& k : cases) {
        ShemRecord round = c.Section(2, "", k.flow);
        round.qi = k.flow;
        const auto list = SizeCandidates(round, k.kind);
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list.front().d, k.first) << k.flow;
        EXPECT_EQ(list.back().d, k.last) << k.flow;
    }
}

TEST(Balance, RefusesWhatItCannotSize) {
    struct Case {
        const char* name;
        int kind;
        std::function<void(Calc&)> build;
        const char* message;
    } cases[] = {
        {"check kind", 4, [](Calc& c) { c.Section(1, "", 500).D = 200; },
         "увязка подбором сечений выполняется только для расчета нового воздуховода"},
        {"refused by the calculation", 0, [](Calc& c) { c.Section(1, "7", 500); },
         "расчет схемы не выполнен"},
        {"one section named by two lists", 0,
         [](Calc& c) {
             c.Section(1, "", 500).V_uch = 5;
             c.Section(2, "1", 0).V_uch = 5;
             c.Section(3, "1,2", 0).V_uch = 5;
         },
         "сеть не является деревом: участок назван в списках нескольких участков"},
    };
    for (const auto& k : cases) {
        Calc c(k.kind);
        k.build(c);
        const BalancePlan plan = PlanBalance(c.ws, {});
        EXPECT_EQ(plan.status, BalancePlan::Status::Invalid) << k.name;
        EXPECT_EQ(plan.message, k.message) << k.name;
    }
}

// With the fan energy priced, larger ducts pay for themselves: more metal, less pressure.
TEST(Balance, EnergyPriceMovesTowardLargerDuctsAndLowerPressure) {
    Calc c(0);
    ASSERT_TRUE(
        ReadTableSet(std::string(KVILON_EXAMPLES) + "/office-supply.sxm", c.ws.scheme.Tables()));
    ParametersFromParam(c.ws);
    const BalancePlan plain = PlanBalance(c.ws, {});
    BalanceOptions priced;
    priced.energy = EnergyPrice{6, 4000, 15, 0.6};
    const BalancePlan paid = PlanBalance(c.ws, priced);
    ASSERT_NE(paid.status, BalancePlan::Status::Invalid);
    EXPECT_LT(paid.after.values.Poter, plain.after.values.Poter);
    EXPECT_LT(paid.after.values.Poter, paid.before.values.Poter);
    EXPECT_GT(TotalsOf(paid.after, priced).surface, TotalsOf(plain.after, {}).surface);
    EXPECT_GT(TotalsOf(paid.after, priced).energy, 0);
}

}  // namespace
}  // namespace kvilon
