#pragma once
// The solve a scheme's side file asks for: its fan's curve and its closed end sections. The
// solve window, kvilon-calc's solve and the noise at the actual flows all start from it.

#include "solve/actual_flows.hpp"
#include "workspace/scheme_extras.hpp"

namespace kvilon {

// No curve when the extras keep none, or keep points that make no curve (FanCurve::Make of
// them says why): the solve goes on at the first tab's flow.
SolveRequest SolveRequestOf(const SchemeExtras& extras);

}  // namespace kvilon
