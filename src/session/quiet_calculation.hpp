#pragma once
// The calculation as the program runs it without a window, nothing of its report kept.

#include "calculation/quiet_run.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

// The floors tab stored first (PrepareCalculation), as both programs calculate.
QuietRun CalculateAsOpened(Workspace& ws);

}  // namespace kvilon
