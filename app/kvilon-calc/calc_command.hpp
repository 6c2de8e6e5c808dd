#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "calculation/pipeline.hpp"
#include "reports/calculation_reports.hpp"
#include "session/calculation_run.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

// One calculation without a display, and what it leaves behind.
struct HeadlessRun {
    explicit HeadlessRun(Workspace& ws) : ctx{ws, report, values, reports, true} {}
    // As the desktop program runs it: the floors tab stored first.
    CalcResult Run() {
        PrepareCalculation(ctx.ws);
        return RunCalculation(ctx);
    }

    ReportStream report;
    CalcValues values;
    CalculationReports reports;
    CalcContext ctx;
};

// Reads the scheme and the parameters as the first tab keeps them; the reason on stderr.
bool LoadWorkspace(const std::string& path, Workspace& ws);
// Why a calculation stopped: the input errors, or its message.
void PrintStopReason(const CalcResult& result);

// kvilon-calc calc SCHEME.sxm [--json] [--trace] [--save] [--report FILE]
//                            [--csv FILE [--csv-locale C]]
// -1 for arguments it does not take.
int CalcCommand(const std::vector<std::string>& args);
// kvilon-calc report SCHEME.sxm FILE: the short report of the tables as stored.
int ReportCommand(const std::vector<std::string>& args);
// kvilon-calc compensate SCHEME.sxm N [--json] [--apply WAY[:K]]
// kvilon-calc compensate SCHEME.sxm --all --way diaphragm|valve|gate|search [--json]
int CompensateCommand(const std::vector<std::string>& args);
// kvilon-calc diagram SCHEME.sxm OUT.svg|OUT.png [--calc]: the picture of the network.
int DiagramCommand(const std::vector<std::string>& args);
// The pictures of the full report; none in a build without Qt.
ReportPictures ReportPicturesOfCli();
// kvilon-calc profile: the pressure profile of the main line or of the path to a section.
int ProfileCommand(const std::vector<std::string>& args);

}  // namespace kvilon
