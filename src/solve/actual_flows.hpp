#pragma once
// The flows a sized network actually carries: every open end section's flow such that the
// losses on each path from the fan equal the fan's pressure at the total flow, read off its
// curve (or, without a curve, at the fixed total flow of the first tab). Natural ventilation
// has no fan: each floor's path is balanced against its own gravitational pressure and the
// deflector's suction, the "fan" of the result being the total flow and that suction. Each
// section's loss at its flow is the check calculation's own, run on a copy of the scheme.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "calculation/pipeline.hpp"
#include "solve/fan_curve.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

enum class SolveStatus { Solved, NoOperatingPoint, Invalid };

struct SolvedSection {
    std::int32_t N_uch = 0;
    double designFlow = 0;  // m3/h
    // m3/h: at the section's start on the fan's side, its own leakage and that beyond it
    // included; an end section's is what its room gets.
    double flow = 0;
    double velocity = 0;   // m/s
    double loss = 0;       // Pa
    double headStart = 0;  // Pa
    double headEnd = 0;    // Pa
    bool closed = false;
    bool belowTransport = false;
    bool typedLossesScaled = false;  // its losses typed in Pa taken at the flow
    // Air lost (supply) or drawn in (exhaust) through the section's seams at its solved static
    // pressure, m3/h, and that pressure, Pa; 0 without an airtightness class.
    double leak = 0;
    double leakPressure = 0;
};

struct ActualFlows {
    SolveStatus status = SolveStatus::Invalid;
    std::vector<std::string> message;  // plain lines
    // The calculation refused the scheme: its errors, as the calculation gives them.
    std::optional<CalcResult> refused;
    double fanFlow = 0, fanPressure = 0;
    std::optional<double> fanPower;
    bool onCurve = false;
    // What the network needs at its design flows: their total and the main line's loss (0 for
    // natural ventilation, which has no main line).
    double designFlow = 0, designPressure = 0;
    int iterations = 0;
    double maxMismatch = 0;               // Pa, the worst open end's head left over
    std::vector<SolvedSection> sections;  // table order
    // Some section leaks: the fan moves the rooms' air and `leak`, the sum of the sections'.
    bool leakage = false;
    double leak = 0;
};

struct SolveRequest {
    std::optional<FanCurve> curve;  // none: the total flow is the first tab's RashodV; not
                                    // read for natural ventilation
    std::set<std::int32_t> closed;  // end sections shut
    double tolerance = 0.05;        // Pa
    int maxIterations = 200;
};

// The workspace is left as it was; the calculation runs on copies. With an airtightness class
// (the workspace's leakage input) each section leaks at its solved static pressure, and the
// balance is found again until the leakage settles.
ActualFlows SolveActualFlows(const Workspace& ws, const SolveRequest& request);

}  // namespace kvilon
