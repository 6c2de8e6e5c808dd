/*
 * Checks the reference lookups for roughness factor, temperature correction factors, air viscosity
 * and air density against expected values. Each check is a fixed input–output pair, and the
 * tolerances are tight enough that a changed table entry or lookup rule shows up.
 */
#include "calculation/reference_tables.hpp"

#include <gtest/gtest.h>

namespace kvilon {
namespace {

// Cases mix inputs that land directly on an expected value with in-between inputs. For example, v
// 0.1 and 0.2 at ke 1 must both give 1.04, and v 4.4 must give 1.39 plus a third of 0.01.
TEST(ReferenceTables, RoughnessFactor) {
    struct Case {
        long double v, ke;
        double expected;
    } cases[] = {{5, 0.1, 1},    {15, 10, 2.78},    {3, 2.5, 1.566},           {20, 12, 2.78},
                 {0.1, 1, 1.04}, {0.2, 1, 1.04},    {4.4, 1, 1.39 + 0.01 / 3}, {4.3, 4, 1.89},
                 {1, 0.05, 1},   {10.25, 10, 2.665}};
    // The message after each expectation prints the failing case's inputs, because the loop itself
    // gives no other way to tell cases apart.
    for (const auto& c : cases)
        EXPECT_NEAR((double)RoughnessFactor(c.v, c.ke), c.expected, 1e-12)
            << (double)c.v << " " << (double)c.ke;
}

// At 20 degrees both factors must be exactly 1. The 112.5 case checks an input between the other
// tabled temperatures.
TEST(ReferenceTables, TemperatureFactors) {
    struct Case {
        long double t;
        double k1, k2;
    } cases[] = {
        {20, 1, 1}, {-40, 1.18, 1.2}, {250, 0.7, 0.62}, {15, 1.01, 1.015}, {112.5, 0.815, 0.765}};
    for (const auto& c : cases) {
        auto f = TemperatureFactors(c.t);
        EXPECT_NEAR((double)f.k1, c.k1, 1e-12) << (double)c.t;
        EXPECT_NEAR((double)f.k2, c.k2, 1e-12) << (double)c.t;
    }
}

TEST(ReferenceTables, AirProperties) {
    // The 1e-18 tolerance is needed because viscosities are around 1e-5; a looser absolute
    // tolerance would accept almost any value.
    EXPECT_NEAR((double)AirViscosity(20), 0.000015, 1e-18);
    EXPECT_NEAR((double)AirViscosity(-40), 0.00001166, 1e-18);
    EXPECT_NEAR((double)AirViscosity(900), 0.000134, 1e-18);
    EXPECT_NEAR((double)AirViscosity(30), 0.00001599, 1e-18);
    EXPECT_DOUBLE_EQ((double)AirDensity(20), 1.205);
    EXPECT_DOUBLE_EQ((double)AirDensity(1200), 0.277);
    EXPECT_DOUBLE_EQ((double)AirDensity(-60), 1.582);
    // At 1 degree the density 1.2885 is not a round table value, so this case checks a value
    // between entries rather than a direct lookup.
    EXPECT_NEAR((double)AirDensity(1), 1.2885, 1e-12);
}

}  // namespace
}  // namespace kvilon
