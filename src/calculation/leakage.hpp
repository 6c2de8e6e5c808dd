#pragma once
// Air lost through the seams of the ducts (supply) or drawn in through them (exhaust,
// aspiration): per section, at its static pressure against the surroundings, by its class.

#include <span>
#include <vector>

#include "workspace/airtightness.hpp"
#include "workspace/network_model.hpp"
#include "workspace/scheme_tables.hpp"

namespace kvilon {

struct SectionLeakage {
    double c = 0;              // the section's class, l/(s*m2*Pa^0.65)
    long double surface = 0;   // m2, to 3 decimals
    long double pressure = 0;  // Pa, to 3 decimals
    long double leak = 0;      // m3/h, to 3 decimals, of the surface and pressure as rounded
};

struct SchemeLeakage {
    std::vector<SectionLeakage> sections;  // Shem rows; empty when no section leaks
    long double total = 0;                 // m3/h, the sum of the sections'

    bool Active() const { return !sections.empty(); }
};

// 3.6 * c * surface * p^0.65 m3/h: c in l/(s*m2) at 1 Pa, surface in m2, p in Pa.
long double LeakageFlow(double c, long double surface, long double pressure);
// The duct surface of a calculated section with its calculated sizes, as the schedule of
// ducts counts it.
long double LeakageSurface(const ShemRecord& s);
// The static pressure of a calculated section: the mean of the heads at its ends, less its
// dynamic pressure where the fan pushes (supply), plus it where the fan draws; a magnitude.
long double LeakagePressure(const ShemRecord& s, bool supply);
long double LeakagePressure(long double napor1, long double napor, long double ddi, bool supply);

// The leakage as a share of all the fan moves, %: the design flow and the leakage.
long double LeakageShare(long double total, long double designFlow);

// The share by which the total leakage may differ from what the flows carry.
inline constexpr long double kLeakageSettled = 0.001L;

// The leakage of every section of a calculated table; none when no section has a class.
SchemeLeakage LeakageOf(const Table<ShemRecord>& shem, const LeakageInput& input, bool supply);
// The total leakage of a calculated table before its sections' leakage is rounded: what the
// flows carrying it are compared with.
long double ExactLeakage(const Table<ShemRecord>& shem, const LeakageInput& input, bool supply);
// Each row's leakage together with that of every row beyond it (away from the fan): what
// passes through the row on its way out, or was drawn in further out. One pass from the
// ends; rows outside the tree carry nothing.
std::vector<long double> LeakageBeyond(const NetworkModel& model,
                                       std::span<const SectionLeakage> sections);

// Where the leakage in the flows settles: a cheap forecast from one calculated table, so
// that the calculation with the forecast flows is the last. Each section's duct is sized anew
// for its flow as the run sizes it, its friction and dynamic pressure worked out for that duct,
// the sum of its coefficients kept. `designFlows` are the flows without leakage; the heads
// start from `startHead`, or (design) from the heaviest path's loss. Gives the leakage beyond
// each row; nothing when it does not settle (a network whose leakage would outgrow its flows).
struct LeakageForecast {
    const NetworkModel& model;
    const Table<ShemRecord>& calculated;  // its qi are the flows it was calculated with
    std::span<const long double> designFlows;
    const LeakageInput& input;
    bool supply;
    bool design;  // a design kind: the sizes follow the flows
    long double startHead;
    bool respectFixMarks;
    long double airDensity;
    long double nu;  // the run's viscosity
};
std::vector<long double> ForecastLeakageBeyond(const LeakageForecast& f);

}  // namespace kvilon
