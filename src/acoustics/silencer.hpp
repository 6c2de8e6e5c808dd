#pragma once
// What a silencer must take away so that a room meets its limit: the insertion loss per band.

#include <array>

#include "acoustics/bands.hpp"
#include "acoustics/noise_inputs.hpp"

namespace kvilon {

// Whole dB per band, rounded up (0 where the band needs nothing), for the room's level `lp`.
using InsertionLoss = std::array<int, kBandCount>;
InsertionLoss RequiredInsertionLoss(const Spectrum& lp, const NoiseLimit& limit);

}  // namespace kvilon
