#pragma once
// The physical constants and the formulas of a duct section, each in one place: the
// calculation, the solve, the balance, the compensation, the resistances and the acoustics
// take them from here.

#include <cmath>
#include <numbers>

namespace kvilon {

// π as the handbook's formulas write it. The calculation's areas, diameters and surfaces are
// defined with 3.14 and every number it prints follows from them, so whatever must agree
// with the calculation (the solve, the balance's trials, the compensation, the checks of a
// local resistance's size) takes this one.
inline constexpr long double kHandbookPi = 3.14L;
// π to fourteen decimals, as the tees' formulas take it for their angles: the coefficients
// they print follow from this value.
inline constexpr long double kPiOfTeeAngles = 3.14159265358979L;
// The true π, where no calculated number has to agree with the handbook's: the acoustics'
// spreading, wave lengths and fan speeds.
inline constexpr double kPi = std::numbers::pi;

// Standard air (20 °C, 101.3 kPa), kg/m3: the density the friction tables are given for,
// hence the density factor kp = ro / 1.2, and the one a scheme without a density of its own is
// calculated at.
inline constexpr long double kStandardAirDensity = 1.2L;
// Air at 20 °C, kg/m3: the first tab's density of a new scheme and of one whose Param gives
// neither temperature nor density.
inline constexpr long double kAirDensityAt20 = 1.205L;

// The kinematic viscosity of air at 20 °C, m2/s. The calculation takes the viscosity at the
// scheme's temperature from its table (this value outside it); the compensation's search
// for a smaller section takes this one whatever the temperature, as the program always has:
// its losses only rank the sizes it offers, and the recalculation after the choice gives the
// numbers that count.
inline constexpr long double kAirViscosityAt20 = 14.9e-6L;

// The area of a round duct of diameter d (mm), m2: π d² / 4 with the handbook's π.
inline long double RoundArea(long double d) {
    return kHandbookPi * std::pow(d / 2000, 2.0L);
}
// The area of a rectangular duct a x b (mm), m2.
inline long double RectArea(long double a, long double b) {
    return a * b / 1000000;
}

// The density factor of the friction loss: the friction tables hold for standard air.
inline long double DensityFactor(long double ro) {
    return ro / kStandardAirDensity;
}

// The friction loss of a section, Pa: k1·kp·ntr·R·l, the loss of one metre R (Pa/m) over the
// length l (m) corrected for temperature (k1), density (kp) and roughness (ntr), as the
// handbook gives it. The calculation passes R·l rounded as its report prints it, with l = 1.
inline long double SectionFrictionLoss(long double k1, long double kp, long double ntr,
                                       long double R, long double l) {
    return k1 * kp * ntr * R * l;
}

}  // namespace kvilon
