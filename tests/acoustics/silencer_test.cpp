// The insertion loss a silencer must give: the excess over the limit's NR curve band by band,
// or for an A-weighted limit the least loss that brings the A level down to it.

#include "acoustics/silencer.hpp"

#include <gtest/gtest.h>

namespace kvilon {
namespace {

Spectrum Plus(const Spectrum& base, const Spectrum& add) {
    Spectrum s;
    for (std::size_t b = 0; b < kBandCount; ++b) s[b] = base[b] + add[b];
    return s;
}

TEST(Silencer, NrLimitAsksForTheExcessOverItsCurveRoundedUp) {
    const Spectrum nr35 = NrCurve(35);
    struct Case {
        Spectrum over;
        InsertionLoss loss;
    } cases[] = {
        {{0, -4, 2.3, 5, 0.01, -1, 0, 0}, {0, 0, 3, 5, 1, 0, 0, 0}},
        {{-1, -1, -1, -1, -1, -1, -1, -1}, {}},  // within the curve
        {{0, 0, 0, 0, 0, 0, 0, 0}, {}},          // on the curve is within it
    };
    for (const Case& c : cases) {
        const Spectrum lp = Plus(nr35, c.over);
        EXPECT_EQ(RequiredInsertionLoss(lp, {NoiseLimit::Kind::Nr, 35}), c.loss);
        // A limit between two curves is held to the lower one, as the room's verdict is.
        EXPECT_EQ(RequiredInsertionLoss(lp, {NoiseLimit::Kind::Nr, 35.7}), c.loss);
    }
}

TEST(Silencer, DbaLimitTakesTheLoudestWeightedBandsDownToACap) {
    const NoiseLimit limit{NoiseLimit::Kind::DbA, 45};
    Spectrum unweight;
    for (std::size_t b = 0; b < kBandCount; ++b) unweight[b] = -kAWeighting[b];
    struct Case {
        const char* what;
        Spectrum weighted;  // A-weighted band levels
        InsertionLoss loss;
    } cases[] = {
        // 49.0 dBA spread evenly: every band down to 45 - 10 lg 8 = 36.0.
        {"even", Flat(40), {5, 5, 5, 5, 5, 5, 5, 5}},
        // One band carries it: only that one, to 10 lg(10^4.5 - 7 10^2) = 44.9.
        {"one band", {20, 20, 20, 50, 20, 20, 20, 20}, {0, 0, 0, 6, 0, 0, 0, 0}},
        // Two loud bands share the cap 10 lg((10^4.5 - 6 10^3.5) / 2) = 38.0; the rest stay.
        {"two bands", {35, 35, 44, 35, 35, 35, 46, 35}, {0, 0, 6, 0, 0, 0, 8, 0}},
        {"within", Flat(30), {}},
    };
    for (const Case& c : cases) {
        const Spectrum lp = Plus(c.weighted, unweight);
        const InsertionLoss loss = RequiredInsertionLoss(lp, limit);
        EXPECT_EQ(loss, c.loss) << c.what;
        Spectrum after = lp;
        for (std::size_t b = 0; b < kBandCount; ++b) after[b] -= loss[b];
        EXPECT_LE(AWeightedLevel(after), limit.value) << c.what;
    }
}

}  // namespace
}  // namespace kvilon
