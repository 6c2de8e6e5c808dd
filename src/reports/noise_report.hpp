#pragma once
// The full report's chapter of a scheme's noise: the fan's sound data and the duty it was
// computed at, the rooms, and per end section with a room the sheet of its path from the fan
// (each element's change, its own noise and the level after it, band by band), the room's
// level against its limit, and which of the formulas the sources disagree on were taken.

#include <optional>
#include <string>

#include "acoustics/noise_inputs.hpp"
#include "acoustics/scheme_noise.hpp"
#include "support/report_stream.hpp"

namespace kvilon {

inline constexpr const char* kNoiseHeading = "Акустический расчет";

// The sound data the scheme keeps beside it; none when it keeps none or they do not read (the
// opening said so), and the report then has no such chapter.
std::optional<NoiseInputs> KeptNoiseInputs(const SchemeExtras& extras);

void ReportNoise(const SchemeNoise& noise, const NoiseDuty& duty, const NoiseInputs& inputs,
                 ReportStream& report);

}  // namespace kvilon
