/*
 * Builds the data for a chart of head along a path from the Shem table, and picks round, labelled
 * axis ticks for it. BuildProfile takes the rows of the path, either to the given end or along the
 * main line. It walks them from the root, adding up running length and recording each section's
 * heads and losses, along with the ranges the axes must cover. AxisTicks and TickText then turn
 * those ranges into tick values and their texts.
 */
#include "diagram/pressure_profile.hpp"

#include <algorithm>
#include <cmath>

#include "calculation/network.hpp"
#include "support/numbers.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

PressureProfile BuildProfile(const Table<ShemRecord>& shem, std::optional<std::size_t> end,
                             int calcKind) {
    PressureProfile profile;
    profile.mainLine = !end;
    const std::vector<std::size_t> line = end ? LineFromRoot(shem, *end) : MainLine(shem);
    // With no path the steps stay empty, so the title below, which reads the first and last step,
    // is never built from an empty vector.
    if (line.empty()) return profile;
    double at = 0;
    for (std::size_t row : line) {
        const ShemRecord& s = shem.rows[row];
        // A negative length counts as zero, so the running length never goes back: lengths 10, -2
        // and 5 give spans 0–10, 10–10 and 10–15.
        ProfileStep step{row, s.N_uch, at, at + std::max(0.0, s.L_uch), s.napor1, s.napor,
                         s.ptr, s.pmsi};
        at = step.to;
        // lowHead and highHead start at the field defaults of 0, so zero always lies inside the
        // head range.
        profile.lowHead = std::min({profile.lowHead, step.headStart, step.headEnd});
        profile.highHead = std::max({profile.highHead, step.headStart, step.headEnd});
        profile.maxLoss = std::max({profile.maxLoss, step.friction + step.local});
        profile.steps.push_back(step);
    }
    profile.length = at;
    const std::string span = "от участка № " + std::to_string(profile.steps.front().number) +
                             " до участка № " + std::to_string(profile.steps.back().number);
    profile.title =
        (profile.mainLine ? "Напор по главной линии " : "Напор на пути ") + span;
    // Natural ventilation has no fan: its root is where the network starts.
    profile.lengthCaption = IsNaturalKind(calcKind) ? "Участки по длине от начала сети"
                                                    : "Участки по длине от вентилятора";
    return profile;
}

std::vector<double> AxisTicks(double low, double high, int count) {
    if (!(high > low) || count < 1 || !std::isfinite(low) || !std::isfinite(high)) return {low};
    // Example: low 0, high 730, count 5 gives raw 146 and power 100; the first multiple not below
    // 146 is 2 × 100, so the step is 200.
    const double raw = (high - low) / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) {
            step = m * power;
            break;
        }
    std::vector<double> ticks;
    const double first = std::floor(low / step) * step;
    // The bound of high plus almost a step lets the last tick reach at least high. With step 200
    // and high 730, 800 < 929.8 is kept and 1000 is not, giving 0, 200, 400, 600, 800.
    for (int i = 0; first + i * step < high + step * 0.999; ++i) {
        const double v = first + i * step;
        // A value within a billionth of a step of zero is stored as exactly 0, so rounding in
        // first + i × step does not print as a tiny number.
        ticks.push_back(std::abs(v) < step * 1e-9 ? 0.0 : v);
    }
    return ticks;
}

std::string TickText(double value, double step) {
    int decimals = 0;
    // The fewest decimals, up to 6, that make step × 10^d whole within 1e-6: step 0.25 gives 2,
    // step 200 gives 0.
    while (decimals < 6 && std::abs(step * std::pow(10.0, decimals) -
                                    std::round(step * std::pow(10.0, decimals))) > 1e-6)
        ++decimals;
    return FormatPlain(decimals, value);
}

}  // namespace kvilon
