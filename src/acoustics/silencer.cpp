#include "acoustics/silencer.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kvilon {

namespace {

// A fraction of a dB over the curve still asks for a whole one; the guard keeps an exact
// level from asking for one more.
int WholeDbUp(double excess) {
    constexpr double kMost = 1000;  // an integer only of a finite number of sane size
    if (std::isnan(excess)) return static_cast<int>(kMost);
    return excess > 0 ? static_cast<int>(std::ceil(std::min(excess, kMost) - 1e-9)) : 0;
}

// An A-weighted limit has no curve of its own. The one that asks for the least insertion
// loss in all is a cap on the A-weighted band levels: the bands above the cap come down to
// it, the others stay, and the cap is set so that the energy sum is the limit. Lowering the
// cap one band at a time, the loudest first, finds it: with the k loudest bands at C and the
// rest unchanged, 10^(L/10) = k 10^(C/10) + rest. Rounding every loss up keeps the sum within.
InsertionLoss ForDbA(const Spectrum& lp, double limit) {
    Spectrum weighted;
    for (std::size_t b = 0; b < kBandCount; ++b) weighted[b] = lp[b] + kAWeighting[b];
    InsertionLoss loss{};
    if (EnergySum(weighted) <= limit) return loss;
    Spectrum loudest = weighted;
    std::sort(loudest.begin(), loudest.end(), std::greater<>());
    const double target = std::pow(10.0, limit / 10);
    double cap = limit - 10 * std::log10(static_cast<double>(kBandCount));
    for (std::size_t k = 1; k <= kBandCount; ++k) {
        double rest = 0;
        for (std::size_t i = k; i < kBandCount; ++i) rest += std::pow(10.0, loudest[i] / 10);
        if (rest >= target) continue;
        const double c = 10 * std::log10((target - rest) / static_cast<double>(k));
        if (k == kBandCount || c >= loudest[k]) {
            cap = c;
            break;
        }
    }
    for (std::size_t b = 0; b < kBandCount; ++b) loss[b] = WholeDbUp(weighted[b] - cap);
    return loss;
}

}  // namespace

InsertionLoss RequiredInsertionLoss(const Spectrum& lp, const NoiseLimit& limit) {
    if (limit.kind == NoiseLimit::Kind::DbA) return ForDbA(lp, limit.value);
    // Within the limit's NR curve in every band the rating is at most the limit.
    const Spectrum curve = NrCurve(static_cast<int>(std::floor(limit.value)));
    InsertionLoss loss{};
    for (std::size_t b = 0; b < kBandCount; ++b) loss[b] = WholeDbUp(lp[b] - curve[b]);
    return loss;
}

}  // namespace kvilon
