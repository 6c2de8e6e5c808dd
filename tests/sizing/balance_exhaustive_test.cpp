// The exhaustive optima the balance test holds the search to, enumerated anew: every
// combination of sizes of every network, a few seconds. Run with the "slow" label; with
// KVILON_PRINT_OPTIMA set it prints the table in the form of balance_optima.inc.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "sizing/balance_networks.hpp"

namespace kvilon {
namespace {

using namespace testing;

struct Optimum {
    int beyond;
    double surface;
};
constexpr Optimum kExhaustive[][std::size(kBalanceTolerances)] = {
#include "sizing/balance_optima.inc"
};

TEST(BalanceExhaustive, OptimaAreAsStored) {
    const auto& networks = BalanceNetworks();
    ASSERT_EQ(networks.size(), std::size(kExhaustive));
    const bool print = std::getenv("KVILON_PRINT_OPTIMA") != nullptr;
    for (std::size_t n = 0; n < networks.size(); ++n) {
        Calc c(networks[n].kind);
        networks[n].build(c);
        BalanceState design{c.ws, {}};
        ASSERT_EQ(CalculateQuietly(design).status, CalcOutcome::Calculated);
        const auto best = ExhaustiveBalance(design);
        if (print) std::fprintf(stderr, "    // %s\n    {", networks[n].name);
        for (std::size_t t = 0; t < best.size(); ++t) {
            if (print)
                std::fprintf(stderr, "%s{%d, %.3f}", t ? ", " : "", best[t].beyond,
                             best[t].surface);
            EXPECT_EQ(best[t].beyond, kExhaustive[n][t].beyond) << networks[n].name;
            EXPECT_NEAR(best[t].surface, kExhaustive[n][t].surface, 0.0006) << networks[n].name;
        }
        if (print) std::fprintf(stderr, "},\n");
    }
}

}  // namespace
}  // namespace kvilon
