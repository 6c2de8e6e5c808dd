/*
 * Computes a fan's sound power in each octave band from its class row and its duty, then shifts
 * every band by one amount so that they sum to the overall level.
 */
#include "acoustics/fan_sound.hpp"

#include <cmath>
#include <numbers>

#include "workspace/physics.hpp"
#include "workspace/sound_data.hpp"

namespace kvilon {

namespace {

// The off-design correction in dB: forward-curved drum fans take the first cubic and every other
// class takes the second. At x = 1 these give 0.107 and 0.1.
double OffDesign(FanClass fan, double x) {
    if (fan == FanClass::DrumForward) return 1.5 - 0.453 * x - 7.05 * x * x + 6.11 * x * x * x;
    return 18.9 - 46.6 * x + 33.0 * x * x - 5.2 * x * x * x;
}

}  // namespace

FanSound VdiFanSound(FanClass fan, const FanDuty& duty) {
    const FanClassRow& k = RowOf(kFanClasses, fan);
    FanSound sound;
    sound.overall =
        k.specificLevel + 10 * std::log10(duty.flow / 3600) + 20 * std::log10(duty.pressure);
    const double offDesign = OffDesign(fan, duty.flowRatio);
    const double bladePass = duty.rpm * duty.blades / 60;
    for (std::size_t i = 0; i < kBandCount; ++i) {
        const double f = kBands[i];
        const double strouhal = 60 * f / (kPi * duty.rpm);
        const double shape = -5 - 5 * std::pow(std::log10(strouhal) + k.c3, 2);
        sound.bands[i] = sound.overall + shape + offDesign;
        // The band's octave runs from f/√2 up to just below f√2. At 1450 rpm and 8 blades, the
        // blade-pass rate is 193.3 Hz, which falls in the 250 Hz band.
        const bool bladeOctave = duty.blades > 0 && bladePass >= f / std::numbers::sqrt2 &&
                                 bladePass < f * std::numbers::sqrt2;
        if (bladeOctave) sound.bands[i] += k.bladePassAllowance;
    }
    // After this shift, the normalised bands sum on an energy basis to exactly the overall level.
    const double shift = sound.overall - EnergySum(sound.bands);
    for (std::size_t i = 0; i < kBandCount; ++i) sound.normalised[i] = sound.bands[i] + shift;
    return sound;
}

}  // namespace kvilon
