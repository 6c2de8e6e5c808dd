#pragma once
// Octave bands 63 Hz .. 8 kHz and what is done with levels in them: energy addition, one
// element of a path, the A-weighted level and the NR rating.

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "workspace/sound_data.hpp"

namespace kvilon {

// A source that is absent in some bands (a fitting below its valid Strouhal range).
using PartialSpectrum = std::array<std::optional<double>, kBandCount>;

inline constexpr double kSoundSpeed = 343;  // m/s, air at about 20 C
inline constexpr double kAirDensity = 1.2;  // kg/m3

// 10 lg sum 10^(L/10); an empty list gives no level at all (-infinity).
double EnergySum(std::span<const double> levels);
double EnergySum(double a, double b);
// A spectrum with the same level in every band.
Spectrum Flat(double level);

// One element of a path, band by band: what passes the element after its attenuation, with
// the element's own noise added on an energy basis.
Spectrum PassElement(const Spectrum& in, const Spectrum& attenuation,
                     const PartialSpectrum& regenerated);

// A-weighting of the bands, dB.
inline constexpr Spectrum kAWeighting = {-26.2, -16.1, -8.6, -3.2, 0, 1.2, 1.0, -1.1};
double AWeightedLevel(const Spectrum& levels);

// The NR curve, L = a + b NR rounded half up (AS 1469 / ISO R1996 coefficients).
Spectrum NrCurve(int nr);
// The lowest NR curve no band exceeds (0 at least).
int NrRating(const Spectrum& levels);
// No band above the curve.
bool WithinCurve(const Spectrum& levels, const Spectrum& curve);

}  // namespace kvilon
