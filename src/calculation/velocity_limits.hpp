#pragma once
// The velocities the verdict warns about, by calculation entry: ventilation is noisy above
// its limit, aspiration also drops its dust below one.

#include "calculation/pipeline.hpp"

namespace kvilon {

struct VelocityLimits {
    double low = 0;  // m/s; 0: no lower limit
    double high = 0;

    bool TooSlow(double v) const { return low > 0 && v < low; }
    bool TooFast(double v) const { return v > high; }
};

constexpr VelocityLimits VelocityLimitsOf(CalcEntry entry) {
    switch (entry) {
        case CalcEntry::DesignAspiration:
        case CalcEntry::CheckAspiration:
            return {10, 25};
        case CalcEntry::Natural:
            return {0, 6};
        case CalcEntry::DesignVentilation:
        case CalcEntry::CheckVentilation:
            break;
    }
    return {0, 12};
}

}  // namespace kvilon
