/*
 * Tests the balance planner that sizes ducts to equalise the ends. PlanBalance is run on each
 * network of BalanceNetworks() at each tolerance and held to the stored exhaustive optima.
 * TrialLosses is checked against a whole calculation at the same sizes. Other tests cover the
 * sizes SizeCandidates offers, the refusals and their messages, and the effect of pricing the fan
 * energy. Each test builds a scheme through Calc and compares the plan's before state with its
 * after state.
 */
#include "sizing/balance.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <string>

#include "calculation/velocity_limits.hpp"
#include "sizing/balance_networks.hpp"
#include "workspace/duct_sizes.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

using testing::BalanceNetworks;
using testing::Calc;
using testing::kBalanceTolerances;
using testing::OutcomeOf;

struct Optimum {
    int beyond;
    double surface;  // m2
};
// The exhaustive optimum of each network of BalanceNetworks() at each tolerance, worked out
// by the slow test that enumerates every combination.
constexpr Optimum kExhaustive[][std::size(kBalanceTolerances)] = {
#include "sizing/balance_optima.inc"
};

// The plan may leave fewer ends beyond the tolerance than the enumeration found, never more.
// Surface is held within 2 % only when the counts tie. The fan pressure must not rise above the
// design's. Fixed sizes stay as they are, and every free section comes back fixed as "d" at a
// velocity inside the kind's limits.
TEST(Balance, MatchesTheExhaustiveSearch) {
    const auto& networks = BalanceNetworks();
    ASSERT_EQ(networks.size(), std::size(kExhaustive));
    for (std::size_t n = 0; n < networks.size(); ++n) {
        const auto& net = networks[n];
        Calc c(net.kind);
        net.build(c);
        for (std::size_t t = 0; t < std::size(kBalanceTolerances); ++t) {
            const double tolerance = kBalanceTolerances[t];
            // These are the same options OutcomeOf totals with, so the planner's figures and the
            // stored ones are measured alike.
            const BalancePlan plan = PlanBalance(c.ws, {tolerance, std::nullopt, 1500});
            ASSERT_NE(plan.status, BalancePlan::Status::Invalid) << net.name << plan.message;
            const auto found = OutcomeOf(plan.after, tolerance);
            const Optimum& best = kExhaustive[n][t];
            SCOPED_TRACE(std::string(net.name) + ", tolerance " + std::to_string(tolerance));
            EXPECT_LE(found.beyond, best.beyond);
            if (found.beyond == best.beyond) {
                // For example, a stored optimum of 25.0 m2 accepts any surface up to 25.5 m2.
                EXPECT_LE(found.surface, best.surface * 1.02);
            }
            // The 1e-9 allows for rounding when the plan keeps the design pressure exactly.
            EXPECT_LE(found.poter, plan.before.values.Poter + 1e-9);
            const auto limits = VelocityLimitsOf(EntryOfKind(net.kind));
            const auto& before = plan.before.ws.scheme.Shem.rows;
            const auto& after = plan.after.ws.scheme.Shem.rows;
            for (std::size_t i = 0; i < after.size(); ++i) {
                // Rows are paired by index, so this relies on the plan keeping the scheme's rows
                // in the same order and count.
                if (!SizeIsFree(before[i])) {
                    EXPECT_EQ(SizeOf(after[i]), SizeOf(before[i]));
                    continue;
                }
                EXPECT_EQ(after[i].zad, "d");
                EXPECT_FALSE(limits.TooFast(after[i].vi) || limits.TooSlow(after[i].vi))
                    << "section " << after[i].N_uch << ": " << after[i].vi;
            }
        }
    }
}

// Velocities leave end 1 23 % short; two sections a size larger at once balance every end.
TEST(Balance, FindsABalanceThatNeedsTwoSectionsLarger) {
    Calc c(1);
    testing::TwoLargerBalance(c);
    // At 10 % the design leaves one end beyond. The plan must bring that to none while adding at
    // most 25.324 - 25.214 = 0.110 m2 of surface.
    const BalancePlan plan = PlanBalance(c.ws, {10, std::nullopt, 1500});
    ASSERT_EQ(plan.status, BalancePlan::Status::Balanced) << plan.message;
    const auto before = OutcomeOf(plan.before, 10), after = OutcomeOf(plan.after, 10);
    EXPECT_EQ(before.beyond, 1);
    EXPECT_NEAR(before.surface, 25.214, 0.001);
    EXPECT_EQ(after.beyond, 0);
    EXPECT_LE(after.surface, 25.324 + 0.001);
    EXPECT_LE(after.poter, before.poter);
}

// A trial's losses are those of the whole scheme calculated at the same sizes: the copy
// carries every local resistance that reads the size, joined to the right sections.
TEST(Balance, TrialLossesAreTheCalculationsOwn) {
    for (const auto& net : BalanceNetworks()) {
        Calc c(net.kind);
        net.build(c);
        BalanceState design{c.ws, {}};
        ASSERT_EQ(CalculateQuietly(design).status, CalcOutcome::Calculated);
        // Built once from the calculated design. Evaluate then takes a list of single-row trials
        // against the current sizes, and each result's poter follows the order of Touched for its
        // row.
        const TrialLosses trials(design.ws);
        std::vector<DuctSize> sizes;
        for (const auto& s : design.ws.scheme.Shem.rows) sizes.push_back(SizeOf(s));
        std::vector<Trial> list;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            if (!SizeIsFree(design.ws.scheme.Shem.rows[i])) continue;
            const auto candidates = SizeCandidates(design.ws.scheme.Shem.rows[i], net.kind);
            // Each free row gets one trial, at its first candidate.
            list.push_back({i, candidates.front()});
        }
        const auto results = trials.Evaluate(list, sizes);
        for (std::size_t t = 0; t < list.size(); ++t) {
            ASSERT_TRUE(results[t].ok) << net.name;
            std::vector<DuctSize> changed = sizes;
            changed[list[t].row] = list[t].size;
            BalanceState whole;
            // The reference is a full calculation with only that row changed. The trial's losses
            // must equal it on every touched row, and the trial row's velocity must match too.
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
        // The velocity in m/s is 1000 m3/h / 3600 over the area. For example, 0.0231 m2 gives 12.0
        // m/s, and the 0.005 absorbs rounding at the limit.
        EXPECT_LE(1000 / 3600.0 / z.Area(), 12.005);
        // 100 x 200 is beaten by 150 x 150: more area, the same perimeter.
        EXPECT_FALSE(z.a == 100 && z.b == 200);
    }
    struct Case {
        double flow;
        int kind;
        // first and last are the diameters at the ends of the candidate list. When no size meets
        // the limits, a single extreme size remains.
        double first, last;  // diameters
    } cases[] = {
        {1000, 3, 125, 180},      // aspiration: 10 to 25 m/s
        {1000, 1, 180, 2000},     // ventilation: up to 12 m/s
        {10, 3, 100, 100},        // too slow at any size: the smallest
        {500000, 1, 2000, 2000},  // too fast at any size: the largest
    };
    for (const auto& k : cases) {
        ShemRecord round = c.Section(2, "", k.flow);
        // qi is set by hand because no calculation has run, and SizeCandidates reads it.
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
        {"every size fixed by the user", 0,
         [](Calc& c) {
             c.Section(1, "", 500).D = 200;
             c.Section(2, "1", 0).D = 250;
             // One size is marked "d" and the other "v", and both count as fixed, so nothing is
             // left to size.
             c.S(1).zad = "d", c.S(2).zad = "v";
         },
         "размеры всех участков заданы пользователем: подбирать нечего"},
    };
    for (const auto& k : cases) {
        Calc c(k.kind);
        k.build(c);
        // Default options are enough here, because each case must be refused before any tolerance
        // matters.
        const BalancePlan plan = PlanBalance(c.ws, {});
        EXPECT_EQ(plan.status, BalancePlan::Status::Invalid) << k.name;
        // Messages are compared whole, so any change to the wording breaks this test.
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
    // The priced plan must end at a lower fan pressure than both the unpriced plan and its own
    // starting point.
    EXPECT_LT(paid.after.values.Poter, plain.after.values.Poter);
    EXPECT_LT(paid.after.values.Poter, paid.before.values.Poter);
    // Each surface is totalled with the options its plan was made under.
    EXPECT_GT(TotalsOf(paid.after, priced).surface, TotalsOf(plain.after, {}).surface);
    EXPECT_GT(TotalsOf(paid.after, priced).energy, 0);
}

}  // namespace
}  // namespace kvilon
