#pragma once
// Correction factors and air properties.

#include <array>
#include <span>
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

// The reference block of the correction tables for the list of tables used.
void PrintCorrectionTables(ReportStream& report);

// The tables themselves, for the printed reference block.
struct RoughnessTable {
    std::span<const double> velocities;
    std::span<const double> roughness;
    std::span<const double> values;  // row by row, roughness.size() per row
};
RoughnessTable RoughnessFactorTable();
std::span<const double> TemperatureKeys();
std::span<const double> K1Values();
std::span<const double> K2Values();
std::span<const double> ViscosityKeys();
std::span<const double> ViscosityValues();  // Nu * 10^6

}  // namespace kvilon
