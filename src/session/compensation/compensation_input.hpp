#pragma once
// What every way of absorbing the excess head of an end section starts from: the section's
// results as the calculation left them, the density and the kind.

#include <array>
#include <cstddef>
#include <string>

#include "workspace/physics.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

// What the computations read: the current section's results, the density and the kind.
struct CompensationInput {
    ShemRecord section;
    long double ro = kStandardAirDensity;
    int calcKind = 0;

    bool Round() const;
};
CompensationInput CompensationInputOf(const Workspace& ws, std::size_t row);

// The two lines at the top of the first page.
std::array<std::string, 2> OpeningLines(const ShemRecord& section);

// The coefficient a device needs so that its loss equals the excess head.
long double RequiredEps(const ShemRecord& section);

// The ways of the wizard's first page, in the order of its choices.
enum class CompensationWay { Section = 0, Diaphragm, Valve, Gate, Conical };

}  // namespace kvilon
