#pragma once
// A calculation with no report kept, for what needs only its numbers: the solve, the balance's
// trials, the noise, renumbering, the windows' views and kvilon-calc's commands.

#include <span>

#include "calculation/pipeline.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

// What the run told and the working values it left; the tables of `work` as it left them.
struct QuietRun {
    CalcResult result;
    CalcValues values;
    bool Calculated() const { return result.status == CalcOutcome::Calculated; }
};
// `leakageFlows`: added to each section's flow, as CalcContext takes them.
QuietRun CalculateQuietly(Workspace& work, bool respectFixMarks = true,
                          std::span<const long double> leakageFlows = {});

}  // namespace kvilon
