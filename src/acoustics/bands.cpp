/*
 * Adds levels on an energy basis and builds on that sum: the level after one path element, the
 * A-weighted level, and the NR rating, found by trying the rounded NR curves upward until one
 * holds every band.
 */
#include "acoustics/bands.hpp"

#include <cmath>
#include <limits>

namespace kvilon {

double EnergySum(std::span<const double> levels) {
    double power = 0;
    // Each level becomes a power 10^(L/10), so two levels of 60 dB give 2e6 and then 10 lg 2e6 =
    // 63.0 dB.
    for (double l : levels) power += std::pow(10.0, l / 10);
    // A power of 0 (no levels, or only levels of -infinity) would make log10 undefined, so it
    // gives -infinity.
    return power > 0 ? 10 * std::log10(power) : -std::numeric_limits<double>::infinity();
}

double EnergySum(double a, double b) {
    const double both[] = {a, b};
    return EnergySum(both);
}

Spectrum Flat(double level) {
    Spectrum s;
    s.fill(level);
    return s;
}

Spectrum PassElement(const Spectrum& in, const Spectrum& attenuation,
                     const PartialSpectrum& regenerated) {
    Spectrum out;
    for (std::size_t i = 0; i < kBandCount; ++i) {
        // Attenuation comes off first and the element's own noise is added after it, only in the
        // bands where that noise is present.
        out[i] = in[i] - attenuation[i];
        if (regenerated[i]) out[i] = EnergySum(out[i], *regenerated[i]);
    }
    return out;
}

double AWeightedLevel(const Spectrum& levels) {
    Spectrum weighted;
    for (std::size_t i = 0; i < kBandCount; ++i) weighted[i] = levels[i] + kAWeighting[i];
    return EnergySum(weighted);
}

namespace {
constexpr Spectrum kNrA = {35.5, 22, 12, 4.8, 0, -3.5, -6.1, -8};
constexpr Spectrum kNrB = {0.79, 0.87, 0.93, 0.974, 1, 1.015, 1.025, 1.03};
constexpr int kHighestNr = 200;
}  // namespace

Spectrum NrCurve(int nr) {
    Spectrum curve;
    for (std::size_t i = 0; i < kBandCount; ++i)
        curve[i] = std::floor(kNrA[i] + kNrB[i] * nr + 0.5 + 1e-9);  // 53.5 in binary is below it
    return curve;
}

int NrRating(const Spectrum& levels) {
    // The first curve that holds is the lowest, so levels at or below the NR 0 curve rate 0.
    for (int nr = 0; nr < kHighestNr; ++nr)
        if (WithinCurve(levels, NrCurve(nr))) return nr;
    // Beyond any curve a room could have: the exact crossing, for the report to show.
    double worst = 0;
    // Reached only when even NR 199 fails: (L - a) / b is where each band meets its curve, and the
    // largest of these is the rating; it never falls below 0.
    for (std::size_t i = 0; i < kBandCount; ++i)
        worst = std::max(worst, (levels[i] - kNrA[i]) / kNrB[i]);
    // Only a finite number of sane size becomes an integer.
    constexpr double kMostShown = 1000;
    // For example, 250.2 rounds up to 251, and anything above 1000 is shown as 1000.
    return static_cast<int>(
        std::ceil(std::isnan(worst) ? kMostShown : std::min(worst, kMostShown)));
}

bool WithinCurve(const Spectrum& levels, const Spectrum& curve) {
    // A band exactly on the curve still passes; only a level strictly above it fails.
    for (std::size_t i = 0; i < kBandCount; ++i)
        if (levels[i] > curve[i]) return false;
    return true;
}

}  // namespace kvilon
