/*
 * Gives each kind of duct path element its attenuation in every band, from lookup rows or
 * formulas, and its flow noise as a partial spectrum. Each noise function returns an all-empty
 * spectrum when a velocity, area, diameter, height or loss coefficient it takes is not finite and
 * positive. Ducts and bends pick their row by the shape's largest side. The fitting, damper and
 * outlet formulas share the octave and logarithm helpers.
 */
#include "acoustics/path_elements.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "workspace/physics.hpp"

namespace kvilon {

namespace {

double Lg(double x) {
    return std::log10(x);
}

// The octave holding f, counted from 125 Hz (125 Hz: 0, 1 kHz: 3).
int OctaveFrom125(double f) {
    // Rounds to the nearest octave: 63 Hz gives log2 0.504 = -0.99, so -1, and 8 kHz gives 6.
    return static_cast<int>(std::floor(std::log2(f / 125) + 0.5));
}

// VDI 2081-1 Table 5, dB/m: rows up to the largest side (rectangular) or the bore (round);
// the last column stands for 1 kHz and above. A size on a row's limit takes that row.
struct DuctRow {
    double upTo;
    std::array<double, 5> perMetre;
};
constexpr DuctRow kRectRows[] = {{0.20, {0.60, 0.60, 0.45, 0.30, 0.30}},
                                 {0.40, {0.60, 0.60, 0.45, 0.30, 0.20}},
                                 {0.80, {0.60, 0.60, 0.30, 0.15, 0.15}},
                                 {1.00, {0.45, 0.30, 0.15, 0.10, 0.05}}};
constexpr DuctRow kRoundRows[] = {{0.20, {0.10, 0.10, 0.15, 0.15, 0.30}},
                                  {0.40, {0.05, 0.10, 0.10, 0.15, 0.20}},
                                  {0.80, {0, 0.05, 0.05, 0.10, 0.15}},
                                  {1.00, {0, 0, 0, 0.05, 0.05}}};

// VDI 2081-1 Table 7, 90 degree bends printed for a 1250 mm side: 31.5 Hz .. 8 kHz.
using BendRow = std::array<double, 9>;
constexpr BendRow kRadiusedBend = {0, 1, 2, 3, 3, 3, 3, 3, 3};
constexpr BendRow kSharpBend = {0, 3, 7, 6, 3, 3, 3, 3, 3};
constexpr BendRow kSharpVanesBend = {0, 1, 6, 6, 1, 1, 1, 1, 2};

// NaN and the infinities fail isfinite, and zero and negative values fail x > 0.
bool Usable(double x) {
    return std::isfinite(x) && x > 0;
}

}  // namespace

double DuctShape::Area() const {
    // A round shape ignores a and b, and a rectangular one ignores d.
    return round ? kPi * d * d / 4 : a * b;
}

double DuctShape::LargestSide() const {
    return round ? d : std::max(a, b);
}

double DuctShape::AreaDiameter() const {
    // A rectangle of 0.5 by 0.5 m gives sqrt(4 * 0.25 / π) = 0.564 m.
    return round ? d : std::sqrt(4 * Area() / kPi);
}

Spectrum StraightDuctAttenuation(const DuctShape& duct, double length) {
    Spectrum out = Flat(0);
    const double size = duct.LargestSide();
    // The rows rise by upTo, so the first one that is not exceeded is the size's row. A 0.5 m
    // rectangular side skips the 0.20 and 0.40 rows and takes the 0.80 row.
    for (const DuctRow& row : duct.round ? std::span(kRoundRows) : std::span(kRectRows)) {
        if (size > row.upTo) continue;
        for (std::size_t i = 0; i < kBandCount; ++i)
            out[i] = row.perMetre[std::min<std::size_t>(i, 4)] * length;
        break;
    }
    return out;  // above 1 m the loss is negligible (VDI 6.1)
}

Spectrum BendAttenuation(const DuctShape& duct, BendLook look, double soundSpeed) {
    const BendRow& row = look == BendLook::Radiused ? kRadiusedBend
                         : look == BendLook::Sharp  ? kSharpBend
                                                    : kSharpVanesBend;
    const double size = duct.LargestSide();
    Spectrum out = Flat(0);
    // A zero or unusable size would divide by zero in the limit frequency, so the bend is given no
    // loss.
    if (!Usable(size)) return out;
    // The row's 125 Hz column moves to the octave of the duct's limit frequency.
    const double limit = duct.round ? 0.586 * soundSpeed / size : soundSpeed / (2 * size);
    // A 0.5 m rectangular side gives 343 / 1 = 343 Hz, and log2(343 / 125) = 1.46 rounds to a
    // shift of 1.
    const int shift = OctaveFrom125(limit);
    for (std::size_t i = 0; i < kBandCount; ++i) {
        const int column = static_cast<int>(i) + 1 - shift;  // 63 Hz is column 1
        // With a shift of 1, 63 Hz takes column 0 and 125 Hz takes column 1. Bands that fall
        // before the row start stay at 0, and columns past 8 repeat the last entry.
        if (column < 0) continue;
        out[i] = row[static_cast<std::size_t>(std::min(column, 8))];
    }
    return out;
}

double SplitAttenuation(double branch, double total) {
    // Unusable areas or flows give no split at all; otherwise, for example, 0.1 of 0.4 gives 10 lg
    // 4 = 6.0 dB.
    return Usable(branch) && Usable(total) ? 10 * Lg(total / branch) : 0;
}

Spectrum EndReflection(double outletArea, double solidAngle, double aspectRatio,
                       double soundSpeed) {
    Spectrum out = Flat(0);
    if (!Usable(outletArea)) return out;
    for (std::size_t i = 0; i < kBandCount; ++i) {
        const double f = kBands[i];
        const double wave = soundSpeed / (4 * kPi * f);
        // The loss grows as the frequency or the opening shrinks. The clamp keeps it between 0 and
        // 15 dB, so no band gains level.
        const double loss = 10 * Lg(1 + wave * wave * solidAngle / outletArea) +
                            aspectRatio * (0.04283 * Lg(f * std::sqrt(outletArea)) - 0.0303);
        out[i] = std::clamp(loss, 0.0, 15.0);
    }
    return out;
}

double RoomTerm(double directivity, double distance, double absorptionArea) {
    // With Q = 2, r = 1 m and A = 10 m2: 0.159 + 0.4 = 0.559, which gives -2.5 dB.
    return 10 * Lg(directivity / (4 * kPi * distance * distance) + 4 / absorptionArea);
}

double AbsorptionArea(double volume, double reverberationTime, double soundSpeed) {
    // 24 ln10 / 343 is 0.161, so 100 m3 at 0.5 s gives 32.2 m2.
    return 24 * std::numbers::ln10 / soundSpeed * volume / reverberationTime;
}

PartialSpectrum StraightDuctNoise(double velocity, double area) {
    PartialSpectrum out{};
    if (!Usable(velocity) || !Usable(area)) return out;
    const double overall = 7 + 50 * Lg(velocity) + 10 * Lg(area);
    for (std::size_t i = 0; i < kBandCount; ++i)
        out[i] = overall - 2 - 26 * Lg(1.14 + 0.02 * kBands[i] / velocity);
    return out;
}

namespace {

// VDI 2081-1 Eq. 18; the rounding term only for a junction.
PartialSpectrum FittingNoise(double mainVelocity, double branchVelocity, double branchDiameter,
                             std::optional<double> roundingRatio) {
    PartialSpectrum out{};
    if (!Usable(mainVelocity) || !Usable(branchVelocity) || !Usable(branchDiameter)) return out;
    for (std::size_t i = 0; i < kBandCount; ++i) {
        const double f = kBands[i];
        const double st = f * branchDiameter / branchVelocity;
        // At St of 1 or less, lg St is not positive and pow(lgSt, 1.268) would be undefined, so
        // these bands stay empty.
        if (st <= 1) continue;
        const double lgSt = Lg(st);
        const double shape = 12 - 21.5 * std::pow(lgSt, 1.268) +
                             (32 + 13 * lgSt) * Lg(mainVelocity / branchVelocity);
        // The ratio is clamped to 0..0.20, so a ratio above 0.15 flips the sign of the term. A
        // ratio of 0 gives the largest term, 13.9 * (3.43 - lg St) * 0.15.
        const double k = roundingRatio
                             ? 13.9 * (3.43 - lgSt) * (0.15 - std::clamp(*roundingRatio, 0.0, 0.20))
                             : 0;
        out[i] = shape + 10 * Lg(f / std::numbers::sqrt2) + 30 * Lg(branchDiameter) +
                 50 * Lg(branchVelocity) + k;
    }
    return out;
}

}  // namespace

PartialSpectrum JunctionNoise(double mainVelocity, double branchVelocity, double branchDiameter,
                              double roundingRatio) {
    // A junction always has a rounding term, while a bend passes none and gets no term.
    return FittingNoise(mainVelocity, branchVelocity, branchDiameter, roundingRatio);
}

PartialSpectrum BendNoise(double velocity, double diameter) {
    return FittingNoise(velocity, velocity, diameter, std::nullopt);
}

PartialSpectrum DamperNoise(double lossCoefficient, double velocity, double area, double height,
                            DamperBlades blades) {
    PartialSpectrum out{};
    const double c = lossCoefficient;
    if (!Usable(c) || !Usable(velocity) || !Usable(area) || !Usable(height)) return out;
    // (sqrt C - 1)/(C - 1) without its gap at C = 1.
    const double blockage = blades == DamperBlades::One && c > 4 ? 0.68 * std::pow(c, -0.15) - 0.22
                                                                 : 1 / (std::sqrt(c) + 1);
    // This is the velocity in the constriction: 5 m/s at a blockage of 1/3 gives 15 m/s.
    const double uc = velocity / blockage;
    for (std::size_t i = 0; i < kBandCount; ++i) {
        const double f = kBands[i];
        const double st = f * height / uc;
        // The two branches nearly meet at St = 25, giving -51.26 and -51.29 dB there.
        const double kd = st <= 25 ? -36.3 - 10.7 * Lg(st) : -1.1 - 35.9 * Lg(st);
        out[i] = kd + 10 * Lg(f / 63) + 50 * Lg(uc) + 10 * Lg(area) + 10 * Lg(height) + 41.3;
    }
    return out;
}

PartialSpectrum OutletNoise(double lossCoefficient, double faceVelocity, double faceArea,
                            bool round) {
    PartialSpectrum out{};
    if (!Usable(lossCoefficient) || !Usable(faceVelocity) || !Usable(faceArea)) return out;
    const double overall =
        10 * Lg(10.76 * faceArea) + 30 * Lg(lossCoefficient) + 60 * Lg(3.28 * faceVelocity) - 31.3;
    // The peak octave is at 160.1 times the face velocity in Hz: 3 m/s gives 480 Hz, which rounds
    // to the 500 Hz octave (2).
    const int peak = OctaveFrom125(160.1 * faceVelocity);
    const double c0 = round ? -5.82 : -11.82;
    for (std::size_t i = 0; i < kBandCount; ++i) {
        // A is positive above the peak and negative below it; 63 Hz counts as octave -1.
        const double a = OctaveFrom125(kBands[i]) - peak;
        // The -0.15 A term makes the fall steeper above the peak: one octave up gives -1.28 dB and
        // one octave down gives -0.98 dB.
        out[i] = overall + c0 - 0.15 * a - 1.13 * a * a;
    }
    return out;
}

}  // namespace kvilon
