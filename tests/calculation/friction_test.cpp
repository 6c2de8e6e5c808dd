#include "calculation/friction.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kvilon {
namespace {

TEST(Friction, OneMetreOfRoundDuct) {
    // 200 mm, 5 m/s, steel: ddi = 5^2*1.2/2 = 15 Pa, rei = 0.2*5/15e-6, ke/dei + 100/rei =
    // 0.0005 + 0.0015 = 0.002.
    const DuctFriction f = FrictionPerMetre(200, 5, 0.1, 1.2, 15e-6L);
    EXPECT_NEAR(static_cast<double>(f.ddi), 15, 1e-12);
    EXPECT_NEAR(static_cast<double>(f.rei), 66666.666666666667, 1e-8);
    EXPECT_NEAR(static_cast<double>(f.lamda), 0.1 * std::pow(0.002, 0.25), 1e-15);
    EXPECT_NEAR(static_cast<double>(f.ri), 0.1 * std::pow(0.002, 0.25) * 15 / 0.2, 1e-13);
}

TEST(Friction, DegenerateInputsGiveNoLossRatherThanNotANumber) {
    struct Case {
        long double dei, vi, ke, nu;
    } cases[] = {
        {0, 5, 0.1, 15e-6L},    // no diameter
        {200, 0, 0.1, 15e-6L},  // no flow: no dynamic pressure
        {200, 5, 0.1, 0},       // no viscosity: no Reynolds number
        {200, 5, -50, 15e-6L},  // negative roughness typed by hand
    };
    for (const auto& c : cases) {
        const DuctFriction f = FrictionPerMetre(c.dei, c.vi, c.ke, 1.2, c.nu);
        EXPECT_TRUE(std::isfinite(f.ri) && std::isfinite(f.lamda)) << static_cast<double>(c.dei);
        EXPECT_GE(f.ri, 0) << static_cast<double>(c.dei);
    }
    EXPECT_EQ(FrictionPerMetre(200, 5, -50, 1.2, 15e-6L).lamda, 0);
}

}  // namespace
}  // namespace kvilon
