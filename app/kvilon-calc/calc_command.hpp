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

// Why a calculation stopped: the input errors, or its message.
void PrintStopReason(const CalcResult& result);

// The commands of the table in main.cpp; kBadArguments for arguments that do not go together.
int CalcCommand(const Invocation& given);
// The short report of the tables as stored.
int ReportCommand(const Invocation& given);
// The compensation wizard of one end section, or one way on all of them.
int CompensateCommand(const Invocation& given);
// The picture of the network; the pressure profile of the main line or of the path to a section.
int DiagramCommand(const Invocation& given);
int ProfileCommand(const Invocation& given);
// The scheme renumbered in tree order into another file; the map of numbers on stdout.
int RenumberCommand(const Invocation& given);
// The flows the network actually carries on its fan's curve (or at its fixed total flow).
int SolveCommand(const Invocation& given);
// The noise of the scheme after the calculation, at the design flows.
int NoiseCommand(const Invocation& given);
// The sound data of a command: those of --noise-data, else the part the scheme keeps beside it.
struct SoundData {
    NoiseInputs inputs;
    bool given = false;  // neither: the fan's sound is assumed and no room is known
};
// The file of --noise-data, if given; false when it does not read, said on stderr.
bool ReadNoiseData(const Invocation& given, SoundData& data);
// Without a file read, the part kept in the side file of the scheme at `path`; one that does
// not read is said on stderr and left out.
void KeptNoiseData(const std::string& path, const Workspace& ws, SoundData& data);
// The network balanced by its duct sizes; with --apply written back.
int BalanceCommand(const Invocation& given);
// The pictures of the full report; none in a build without Qt.
ReportPictures ReportPicturesOfCli();
// What writes reports as PDF; none in a build without Qt.
const ReportTypesetter* ReportTypesetterOfCli();

}  // namespace kvilon
