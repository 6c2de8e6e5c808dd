#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "acoustics/noise_inputs.hpp"
#include "calculation/pipeline.hpp"
#include "command_line.hpp"
#include "reports/calculation_reports.hpp"
#include "session/calculation_run.hpp"
#include "session/quiet_calculation.hpp"
#include "support/json_writer.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

// One calculation without a display, its report kept (CalculateAsOpened keeps none), and what
// it leaves behind.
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

// The scheme's class of --leakage, when given, set as the user sets it (a save keeps it in place
// of the side file's part, even one that did not read): 0, or the refusal's exit status (a
// text that is no class, said on stderr naming the option).
int GivenLeakage(const Invocation& given, SchemeExtras& extras);
// The classes and each section's surface, static pressure and leakage, as --json adds them.
void WriteLeakageJson(JsonWriter& w, const Workspace& ws, const SchemeLeakage& leakage);

// Why a calculation stopped: the caption and lines of the input errors, or its message.
std::vector<std::string> StopLines(const CalcResult& result);
void PrintStopReason(const CalcResult& result);
// The same lines, as text or under --json as {"status": "invalid"|"floors"|"heads",
// "message": lines}; the exit status 1.
int Stopped(const CalcResult& result, bool json);
// The calculation's outcome as the JSON says it: "calculated", "invalid", "floors", "heads".
const char* CalcStatusName(CalcOutcome outcome);

// Every command, bound to its operation's declaration (commands.cpp).
const std::vector<Command>& Commands();

// The sound data of a command: those of --noise-data, else the part the scheme keeps beside it.
struct SoundData {
    NoiseInputs inputs;
    bool given = false;  // neither: the fan's sound is assumed and no room is known
};
// The file of --noise-data, if given; false when it does not read, said on stderr.
bool ReadNoiseData(const Invocation& given, SoundData& data);
// Without a file read, the part kept in the scheme's side file (one that did not read was said
// on stderr with the side file's other parts when the scheme was read).
void KeptNoiseData(const Workspace& ws, SoundData& data);
// The pictures of the full report; none in a build without Qt.
ReportPictures ReportPicturesOfCli();
// What writes reports as PDF; none in a build without Qt.
const ReportTypesetter* ReportTypesetterOfCli();

}  // namespace kvilon
