#include "calculation/fan_check.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/numbers.hpp"

namespace kvilon {
namespace {

// Computed values arrive rounded to 3 decimals in extended precision; typed ones as double.
long double Computed(long double x) {
    return RoundDecimals(3, x);
}

TEST(FanCheck, ComparesAsShown) {
    struct Case {
        double passport;
        long double needed;
        bool covers;
    } cases[] = {
        {118.55, Computed(118.55L), true},    // typed as displayed: the double is below
        {1100.55, Computed(1100.55L), true},  // the same for a flow
        {118.549, Computed(118.55L), false},
        {118.5496, Computed(118.55L), true},  // shows as 118.550
        {118.5494, Computed(118.55L), false},
        {0, 0, true},
    };
    for (const auto& c : cases) EXPECT_EQ(FanCovers(c.passport, c.needed), c.covers) << c.passport;
}

TEST(FanCheck, HeadReserveOnTheSideOfTheVerdict) {
    struct Case {
        double fanHead;
        long double poter;
        long double reserve;
    } cases[] = {
        {1050, 1000, 5},
        {800, 1000, 20},
        {118.55, Computed(118.55L), 0},
        {0.9996, 1, 0},  // shows as 1.000: no reserve either way, never below 0
        {100, 0, 0},     // no losses: undefined, shown as 0
        {1, 3, Computed(100 - 100.0L / 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HeadReserve(c.fanHead, c.poter), c.reserve) << c.fanHead;
        EXPECT_FALSE(std::signbit(HeadReserve(c.fanHead, c.poter))) << c.fanHead;
    }
}

}  // namespace
}  // namespace kvilon
