#pragma once
// Correction factors and air properties.

#include <array>
#include <string>

#include "support/report_stream.hpp"

namespace kvilon {

// Correction of the friction loss for the roughness of the material.
long double RoughnessFactor(long double v, long double ke);

// The same factor for one roughness along the velocity, with the roughness step done once:
// the smaller-section search asks for it some hundred thousand times.
class RoughnessCurve {
  public:
    static constexpr std::size_t kVelocities = 60;
    explicit RoughnessCurve(long double ke);
    long double At(long double v) const;

  private:
    std::array<double, kVelocities> byVelocity_{};
};

struct TemperatureFactor {
    long double k1;  // friction
    long double k2;  // local resistances
};
TemperatureFactor TemperatureFactors(long double t);

// Kinematic viscosity of air, m2/s.
long double AirViscosity(long double t);
// Density of air, kg/m3.
long double AirDensity(long double t);

// The temperatures a table is given for, degrees C; beyond them its end values are taken.
struct TemperatureSpan {
    double low, high;
    bool Covers(double t) const { return t >= low && t <= high; }
    // Both spans at once.
    TemperatureSpan Within(TemperatureSpan other) const;
};
TemperatureSpan TemperatureFactorSpan();
TemperatureSpan ViscositySpan();
TemperatureSpan DensitySpan();

// The reference block of the correction tables for the list of tables used.
void PrintCorrectionTables(ReportStream& report);

}  // namespace kvilon
