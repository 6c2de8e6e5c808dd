#pragma once
// The chapter of the full report on the air the ducts leak (or draw in) through their seams.

#include "calculation/pipeline.hpp"
#include "support/report_stream.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

inline constexpr const char* kLeakageHeading =
    "Утечки (подсосы) воздуха через неплотности воздуховодов";

// Nothing when no section has an airtightness class.
void ReportLeakage(const Workspace& ws, const CalcValues& values, ReportStream& report);

}  // namespace kvilon
