#pragma once
// The pressure profile of a path through a calculated network: the head along the path from
// the fan (the root section) to an end section, and each section's friction and local losses.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "workspace/scheme_tables.hpp"

namespace kvilon {

struct ProfileStep {
    std::size_t row = 0;  // in Shem
    std::int32_t number = 0;
    double from = 0, to = 0;  // running length from the root, m
    double headStart = 0, headEnd = 0;  // napor1, napor
    double friction = 0, local = 0;     // ptr, pmsi
};

struct PressureProfile {
    std::vector<ProfileStep> steps;
    bool mainLine = false;
    std::string title;
    std::string lengthCaption;  // under the length axis: where the running length starts
    double length = 0;
    // The head axis covers these (0 included); the loss axis goes up to maxLoss.
    double lowHead = 0, highHead = 0, maxLoss = 0;
};

// The profile to the section of row `end`, or along the main line when there is none (empty
// when the heads of the table do not give one), of a network calculated as `calcKind`.
PressureProfile BuildProfile(const Table<ShemRecord>& shem, std::optional<std::size_t> end,
                             int calcKind);

// Round tick values from `low` to at least `high`, about `count` of them (steps 1, 2, 5 × 10^n).
std::vector<double> AxisTicks(double low, double high, int count);

// A tick's text: no decimals for whole numbers, otherwise as few as the step needs.
std::string TickText(double value, double step);

}  // namespace kvilon
