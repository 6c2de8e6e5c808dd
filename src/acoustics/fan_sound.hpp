#pragma once
// The fan's sound power in the duct by VDI 2081-1 (2001, 4.3): an overall level from the
// flow and the total pressure, a spectrum shape by the Strouhal number of each band, then
// the bands brought back to the overall level as VDI 2081-2 does.

#include "acoustics/bands.hpp"
#include "workspace/sound_data.hpp"

namespace kvilon {

struct FanDuty {
    double flow = 0;      // m3/h
    double pressure = 0;  // Pa, the fan's total pressure rise
    double rpm = 1450;    // min-1
    // Blades of an axial fan: its blade-pass octave gets the allowance; 0 when not known.
    int blades = 0;
    // V/V_opt: the duty's place against the best-efficiency point.
    double flowRatio = 1;
};

struct FanSound {
    double overall = 0;     // L_W4, dB
    Spectrum bands{};       // the method's band levels
    Spectrum normalised{};  // the same shape summing to the overall level
};

FanSound VdiFanSound(FanClass fan, const FanDuty& duty);

}  // namespace kvilon
