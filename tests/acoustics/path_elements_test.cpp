// The element formulas against the worked sheets they come with: VDI 2081-2 (2005) Table 1
// and Long's duct paths (Architectural Acoustics, Table 14.9).

#include "acoustics/path_elements.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "acoustics/fan_sound.hpp"

namespace kvilon {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kVdiSoundSpeed = 340;
constexpr double kSingle = 0.05;  // the VDI sheet prints one decimal
constexpr double kRunning = 0.1;  // its running totals

void ExpectBands(const Spectrum& got, const Spectrum& want, double tolerance) {
    for (std::size_t i = 0; i < kBandCount; ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << kBands[i] << " Hz";
}

void ExpectBands(const PartialSpectrum& got, const Spectrum& want, double tolerance) {
    for (std::size_t i = 0; i < kBandCount; ++i) {
        ASSERT_TRUE(got[i]) << kBands[i] << " Hz";
        EXPECT_NEAR(*got[i], want[i], tolerance) << kBands[i] << " Hz";
    }
}

// Element 1: RR fan, 16 000 m3/h, 600 Pa total, 1250 min-1.
TEST(FanSound, VdiWorkedFan) {
    const FanSound fan =
        VdiFanSound(FanClass::RadialBackward, {.flow = 16000, .pressure = 600, .rpm = 1250});
    EXPECT_NEAR(fan.overall, 96.0, kSingle);
    ExpectBands(fan.bands, {90.4, 88.8, 86.3, 82.9, 78.6, 73.4, 67.2, 60.2}, kSingle);
    ExpectBands(fan.normalised, {92.3, 90.7, 88.2, 84.8, 80.5, 75.3, 69.2, 62.1}, kSingle);
    EXPECT_NEAR(EnergySum(fan.bands), 94.1, kSingle);
    EXPECT_NEAR(AWeightedLevel(fan.bands), 84.5, kSingle);
    EXPECT_NEAR(EnergySum(fan.normalised), fan.overall, 1e-9);
}

// The shape moves with the speed and the class; the allowance of an axial fan lands in the
// octave of its blade-pass frequency only.
TEST(FanSound, ShapeAndBladePass) {
    const FanDuty duty{.flow = 5000, .pressure = 300, .rpm = 1450};
    const FanSound rr = VdiFanSound(FanClass::RadialBackward, duty);
    const FanSound t = VdiFanSound(FanClass::DrumForward, duty);
    EXPECT_NEAR(t.overall - rr.overall, 2, 1e-9);
    for (std::size_t i = 1; i < kBandCount; ++i) EXPECT_LT(rr.bands[i], rr.bands[i - 1]);

    FanDuty axial = duty;
    const FanSound plain = VdiFanSound(FanClass::AxialDiffuser, axial);
    axial.blades = 10;  // 1450 * 10 / 60 = 241.7 Hz: the 250 Hz octave
    const FanSound bladed = VdiFanSound(FanClass::AxialDiffuser, axial);
    for (std::size_t i = 0; i < kBandCount; ++i)
        EXPECT_NEAR(bladed.bands[i] - plain.bands[i], i == 2 ? 4 : 0, 1e-9) << kBands[i];
}

// Element 3: branch 0.30 m2 with 4200 m3/h off a 0.90 m2 feeder with 16 000 m3/h; r/d 0.025;
// branches 0.30, 0.36 and 0.42 m2.
TEST(PathElements, VdiWorkedJunction) {
    const double branchArea = 0.30;
    const double split = SplitAttenuation(branchArea, 0.30 + 0.36 + 0.42);
    EXPECT_NEAR(split, 5.6, kSingle);
    const PartialSpectrum noise = JunctionNoise(16000 / 3600.0 / 0.90, 4200 / 3600.0 / branchArea,
                                                std::sqrt(4 * branchArea / kPi), 0.025);
    ExpectBands(noise, {39.1, 33.5, 27.4, 20.7, 13.7, 6.2, -1.5, -9.6}, kSingle);
    const Spectrum afterSilencer = {86.3, 73.9, 54.4, 50.5, 45.7, 45.1, 49.5, 44.7};
    ExpectBands(PassElement(afterSilencer, Flat(split), noise),
                {80.8, 68.3, 48.9, 44.9, 40.2, 39.5, 44.0, 39.1}, kRunning);
}

// Element 14: round radiused bend 160 mm at 3.868 m/s.
TEST(PathElements, VdiWorkedBend) {
    const DuctShape duct{.round = true, .d = 0.160};
    ExpectBands(BendAttenuation(duct, BendLook::Radiused, kVdiSoundSpeed), {0, 0, 0, 1, 2, 3, 3, 3},
                0);
    // The sheet adds L* rounded to one decimal: at 125 Hz 22.95 prints as 23.0.
    ExpectBands(BendNoise(3.868, 0.160), {26.9, 23.0, 18.1, 12.5, 6.5, -0.1, -7.0, -14.4},
                kSingle + 0.005);
}

// The printed row is for a 1250 mm side; a larger duct moves it down, a smaller one up.
TEST(PathElements, BendRowFollowsTheDuctSize) {
    struct Case {
        DuctShape duct;
        BendLook look;
        Spectrum want;
    } cases[] = {
        {{.round = false, .a = 1.25, .b = 0.5}, BendLook::Sharp, {3, 7, 6, 3, 3, 3, 3, 3}},
        {{.round = false, .a = 2.5, .b = 2.5}, BendLook::Sharp, {7, 6, 3, 3, 3, 3, 3, 3}},
        {{.round = false, .a = 0.3, .b = 0.2}, BendLook::SharpVanes, {0, 0, 1, 6, 6, 1, 1, 1}},
        {{.round = true, .d = 0}, BendLook::Radiused, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        ExpectBands(BendAttenuation(c.duct, c.look, kVdiSoundSpeed), c.want, 0);
}

// Element 18: a 200 mm outlet in the ceiling; the lowest band is capped at 15 dB.
TEST(PathElements, VdiWorkedEndReflection) {
    ExpectBands(EndReflection(kPi * 0.01, 2 * kPi, 1, kVdiSoundSpeed),
                {15.0, 10.2, 5.3, 2.1, 0.7, 0.2, 0.1, 0.1}, kSingle);
    // A free outlet radiates into twice the space and reflects less at low frequencies.
    const Spectrum free = EndReflection(kPi * 0.01, 4 * kPi, 1, kVdiSoundSpeed);
    EXPECT_DOUBLE_EQ(free[0], 15);
    EXPECT_GT(free[1], 10.2 + 2);
}

// Element 19: listener at 1.5 m from an outlet with Q = 2 in a room of 20 m2 absorption.
TEST(PathElements, RoomTerm) {
    EXPECT_NEAR(RoomTerm(2, 1.5, 20), -5.7, kSingle);
    // Sabine: 100 m3 at 0.8 s.
    EXPECT_NEAR(AbsorptionArea(100, 0.8), 0.161 * 100 / 0.8, 0.05);
}

TEST(PathElements, StraightDuct) {
    const PartialSpectrum noise = StraightDuctNoise(10, 0.04);
    ASSERT_TRUE(noise[2]);
    EXPECT_NEAR(*noise[2], 35.4347, 1e-3);
    EXPECT_FALSE(StraightDuctNoise(0, 0.04)[0]);

    // Table 5 by the largest side or the bore; a size on a row's limit takes that row.
    struct Case {
        DuctShape duct;
        double at63, at1k;  // dB over 2 m
    } cases[] = {
        {{.round = false, .a = 0.2, .b = 0.1}, 1.2, 0.6},
        {{.round = false, .a = 0.1, .b = 0.201}, 1.2, 0.4},
        {{.round = false, .a = 0.8, .b = 0.8}, 1.2, 0.3},
        {{.round = true, .d = 0.4}, 0.1, 0.4},
        {{.round = true, .d = 1.0}, 0, 0.1},
        {{.round = true, .d = 1.25}, 0, 0},
    };
    for (const Case& c : cases) {
        const Spectrum a = StraightDuctAttenuation(c.duct, 2);
        EXPECT_NEAR(a[0], c.at63, 1e-12) << c.duct.LargestSide();
        EXPECT_NEAR(a[4], c.at1k, 1e-12) << c.duct.LargestSide();
        EXPECT_EQ(a[7], a[4]);
    }
}

// Throttling harder at the same velocity is louder in every band; an unknown or zero loss
// makes no noise at all.
TEST(PathElements, DamperAndOutletNoise) {
    for (DamperBlades blades : {DamperBlades::One, DamperBlades::Several}) {
        const PartialSpectrum light = DamperNoise(2, 5, 0.04, 0.2, blades);
        const PartialSpectrum hard = DamperNoise(50, 5, 0.04, 0.2, blades);
        for (std::size_t i = 0; i < kBandCount; ++i) {
            ASSERT_TRUE(light[i] && hard[i]);
            EXPECT_GT(*hard[i], *light[i] + 10) << kBands[i];
        }
        EXPECT_FALSE(DamperNoise(0, 5, 0.04, 0.2, blades)[3]);
    }
    // Both blockages agree up to C = 4.
    EXPECT_EQ(DamperNoise(3, 5, 0.04, 0.2, DamperBlades::One),
              DamperNoise(3, 5, 0.04, 0.2, DamperBlades::Several));

    // The outlet's spectrum peaks in the octave of 160 U: 3.1 m/s, 496 Hz.
    const PartialSpectrum outlet = OutletNoise(3, 3.1, 0.05, true);
    for (std::size_t i = 0; i < kBandCount; ++i)
        if (i != 3) {
            EXPECT_LT(*outlet[i], *outlet[3]) << kBands[i];
        }
}

// Long's sheet: attenuations and self-noise as printed ("0 dB" where it prints zeros, its
// floor), the cascade ours; within the sheet's whole-dB rounding.
struct PathRow {
    Spectrum attenuation;
    Spectrum selfNoise;
};

Spectrum Received(Spectrum level, std::initializer_list<PathRow> rows, const Spectrum& room) {
    for (const PathRow& r : rows) {
        PartialSpectrum self;
        for (std::size_t i = 0; i < kBandCount; ++i) self[i] = r.selfNoise[i];
        level = PassElement(level, r.attenuation, self);
    }
    for (std::size_t i = 0; i < kBandCount; ++i) level[i] -= room[i];
    return level;
}

TEST(PathCascade, LongSupplyAndReturnPaths) {
    const Spectrum fan = {90, 86, 82, 79, 77, 75, 71, 61};
    const Spectrum zeros = Flat(0);
    const Spectrum supply =
        Received(fan,
                 {{{0, 1, 2, 3, 3, 3, 3, 3}, {41, 39, 36, 29, 20, 6, 0, 0}},
                  {{7, 12, 16, 28, 35, 35, 28, 17}, {49, 43, 44, 42, 42, 45, 35, 24}},
                  {{2, 2, 3, 7, 15, 12, 11, 9}, zeros},
                  {Flat(6), zeros},
                  {{3, 3, 5, 11, 25, 22, 16, 13}, zeros},
                  {{14, 14, 16, 15, 17, 22, 16, 13}, zeros},
                  {zeros, {33, 32, 29, 23, 15, 4, 0, 0}}},
                 {6, 6, 5, 5, 6, 7, 6, 6});
    ExpectBands(supply, {52, 42, 30, 18, 9, -2, -2, -1}, 1);
    const Spectrum ret =
        Received(fan,
                 {{{0, 1, 2, 3, 3, 3, 3, 3}, {43, 42, 39, 33, 24, 12, 0, 0}},
                  {{16, 21, 35, 41, 41, 28, 21, 15}, {51, 49, 53, 56, 56, 59, 60, 53}},
                  {{1, 2, 3, 4, 5, 6, 8, 10}, {39, 38, 34, 28, 18, 4, 0, 0}},
                  {{12, 13, 19, 20, 20, 20, 21, 21}, zeros},
                  {zeros, {30, 29, 26, 20, 12, 1, 0, 0}}},
                 {9, 8, 6, 8, 8, 8, 9, 10});
    ExpectBands(ret, {52, 41, 27, 25, 23, 25, 22, 12}, 1);

    Spectrum room;
    for (std::size_t i = 0; i < kBandCount; ++i) room[i] = EnergySum(supply[i], ret[i]);
    ExpectBands(room, {55, 45, 32, 26, 23, 25, 22, 12}, 1);
    const Spectrum nc30 = {57, 48, 41, 35, 32, 29, 28, 27};  // ANSI S12.2-2019
    EXPECT_TRUE(WithinCurve(room, nc30));
    room[5] += 4.5;  // 2 kHz over the curve
    EXPECT_FALSE(WithinCurve(room, nc30));
}

TEST(Bands, NrCurvesAndRating) {
    const struct {
        int nr;
        Spectrum curve;
    } rows[] = {{15, {47, 35, 26, 19, 15, 12, 9, 7}},   {25, {55, 44, 35, 29, 25, 22, 20, 18}},
                {30, {59, 48, 40, 34, 30, 27, 25, 23}}, {45, {71, 61, 54, 49, 45, 42, 40, 38}},
                {50, {75, 66, 59, 54, 50, 47, 45, 44}}, {60, {83, 74, 68, 63, 60, 57, 55, 54}}};
    for (const auto& row : rows) {
        ExpectBands(NrCurve(row.nr), row.curve, 0);
        EXPECT_EQ(NrRating(row.curve), row.nr);
        Spectrum over = row.curve;
        over[4] += 0.01;  // one band above its curve lifts the rating
        EXPECT_EQ(NrRating(over), row.nr + 1);
    }
    EXPECT_EQ(NrRating(Flat(-20)), 0);
    EXPECT_GT(NrRating(Flat(250)), 200);
}

}  // namespace
}  // namespace kvilon
