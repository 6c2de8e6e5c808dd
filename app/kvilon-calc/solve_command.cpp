// kvilon-calc solve: the flows the network actually carries on its fan's curve.

#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "calc_command.hpp"
#include "solve/actual_flows.hpp"
#include "solve/scheme_request.hpp"
#include "support/json_writer.hpp"
#include "support/numbers.hpp"
#include "support/regular_file.hpp"
#include "support/text.hpp"
#include "workspace/side_file.hpp"

namespace kvilon {

namespace {

// Invalid breaks out of the switch to the final return, as would any value the switch does not
// name, so all of these become "invalid".
const char* StatusName(SolveStatus status) {
    switch (status) {
        case SolveStatus::Solved:
            return "solved";
        case SolveStatus::NoOperatingPoint:
            return "no-operating-point";
        case SolveStatus::Invalid:
            break;
    }
    return "invalid";
}

// A section's members after its number, in the order of the JSON form.
constexpr std::pair<const char*, double SolvedSection::*> kSectionNumbers[] = {
    {"design_flow", &SolvedSection::designFlow}, {"flow", &SolvedSection::flow},
    {"velocity", &SolvedSection::velocity},      {"loss", &SolvedSection::loss},
    {"head_start", &SolvedSection::headStart},   {"head_end", &SolvedSection::headEnd}};
// Each key is paired with a member pointer, so PrintJson writes these flags, after the numbers,
// with one loop. An entry added here appears in the JSON at this position.
constexpr std::pair<const char*, bool SolvedSection::*> kSectionMarks[] = {
    {"closed", &SolvedSection::closed},
    {"below_transport", &SolvedSection::belowTransport},
    {"typed_losses_scaled", &SolvedSection::typedLossesScaled},
};

// The totals object and the per-section leak fields are written only when the result has leakage.
// The rooms' flow is the fan flow minus the leak: 5000 with 400 leaking gives 4600.
void PrintJson(const ActualFlows& flows) {
    PrintJsonAnswer([&](JsonWriter& json) {
        json.BeginObject();
        json.Key("status");
        json.String(StatusName(flows.status));
        json.Key("message");
        // The message lines are joined with newlines into one JSON string.
        json.String(Join(flows.message, "\n"));
        json.Key("fan");
        json.BeginObject();
        json.Key("flow");
        json.Number(flows.fanFlow);
        json.Key("pressure");
        json.Number(flows.fanPressure);
        json.Key("power");
        // Power may be absent, and is then written as null.
        json.OptionalNumber(flows.fanPower);
        json.Key("on_curve");
        json.Boolean(flows.onCurve);
        json.EndObject();
        if (flows.leakage) {
            json.Key("totals");
            json.BeginObject();
            json.Key("leak");
            json.Number(flows.leak);
            json.Key("rooms");
            json.Number(flows.fanFlow - flows.leak);
            json.EndObject();
        }
        json.Key("iterations");
        json.Integer(flows.iterations);
        json.Key("max_mismatch");
        json.Number(flows.maxMismatch);
        json.Key("sections");
        json.BeginArray();
        for (const auto& s : flows.sections) {
            json.BeginObject();
            json.Key("N_uch");
            json.Integer(s.N_uch);
            for (const auto& [key, member] : kSectionNumbers) {
                json.Key(key);
                // The .* operator reads the member named in the table from this section.
                json.Number(s.*member);
            }
            for (const auto& [key, member] : kSectionMarks) {
                json.Key(key);
                json.Boolean(s.*member);
            }
            if (flows.leakage) {
                json.Key("p_leak");
                json.Number(s.leakPressure);
                json.Key("leak");
                json.Number(s.leak);
            }
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    });
}

// Messages come first, and they are all that is printed when there are no sections. The leak
// columns are added to the header and to every row under the same test, so the columns stay
// aligned.
void PrintTable(const ActualFlows& flows) {
    for (const auto& line : flows.message) std::cout << line << "\n";
    if (flows.sections.empty()) return;
    std::cout << "\nУчасток;Расход проектный, м3/ч;Расход фактический, м3/ч;Отклонение, %;"
                 "Скорость, м/с;Потери, Па;Закрыт;Ниже транспортной"
              << (flows.leakage ? ";Давление утечки, Па;Утечка, м3/ч\n" : "\n");
    for (const auto& s : flows.sections) {
        // Deviation in percent of the design flow: a design of 1000 and an actual 1150 give 15. A
        // section without a positive design flow shows 0 instead of dividing by zero.
        const double deviation =
            s.designFlow > 0 ? (s.flow - s.designFlow) / s.designFlow * 100 : 0;
        std::cout << s.N_uch << ";" << FormatGrouped(3, 0, s.designFlow) << ";"
                  << FormatGrouped(3, 0, s.flow) << ";" << FormatGrouped(1, 0, deviation) << ";"
                  << FormatGrouped(2, 0, s.velocity) << ";" << FormatGrouped(3, 0, s.loss) << ";"
                  << (s.closed ? "да" : "") << ";" << (s.belowTransport ? "да" : "");
        if (flows.leakage)
            std::cout << ";" << FormatGrouped(3, 0, s.leakPressure) << ";"
                      << FormatGrouped(3, 0, s.leak);
        std::cout << "\n";
    }
}

// "3,5,12": the numbers, or nothing when the list is not one.
std::optional<std::set<std::int32_t>> ClosedList(const std::string& text) {
    std::set<std::int32_t> numbers;
    if (text == "-") return numbers;  // none: an option's value cannot be empty
    std::size_t start = 0;
    // The loop runs while start <= size, so a trailing comma yields an empty piece, and ParseInt32
    // decides about it. For "3,5": the piece "3", then start 2, find fails so "5" runs to the end,
    // and start becomes 4, which stops the loop.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const auto n = ParseInt32(text.substr(start, end - start));
        if (!n) return std::nullopt;
        // Because this is a set, duplicates such as "3,3" collapse and the order given is lost.
        numbers.insert(*n);
        start = end + 1;
    }
    return numbers;
}

}  // namespace

// Both options are checked before any lock or load, so a bad list or fan file fails early. Then,
// for --save only, it takes the lock and checks side files. It then loads, applies the overrides,
// solves, reports refusals on stderr, saves the side parts unless the solve is invalid, and
// prints.
int SolveCommand(const Invocation& given) {
    const std::string& path = given.arguments[0];
    const std::string fanFile = given.Value("--fan"), closedText = given.Value("--closed");
    std::optional<std::set<std::int32_t>> closed;
    // An absent --closed keeps the scheme's own closed sections.
    if (!closedText.empty()) {
        closed = ClosedList(closedText);
        if (!closed) return Fail("--closed: ожидаются номера участков через запятую или \"-\"");
    }
    std::optional<std::vector<FanPoint>> points;
    if (!fanFile.empty()) {
        std::string text;
        if (const Status read = ReadRegularFile(fanFile, text); !read)
            return Fail(read.Reason() + ": " + fanFile);
        auto parsed = ParseFanCurveCsv(text);
        if (!parsed) return Fail(fanFile + ": " + parsed.error());
        // The curve is built only to check the points; the points themselves are what gets stored.
        if (const auto curve = FanCurve::Make(*parsed); !curve)
            return Fail(fanFile + ": " + curve.error());
        points = std::move(*parsed);
    }
    FileLock lock;
    // The lock is taken before loading and held until return, so the scheme read is the one whose
    // side file is saved.
    if (given.Has("--save") && !HoldScheme(path, lock)) return kExitFailed;
    if (given.Has("--save"))
        if (const std::string refusal = SideFileRefusal(path); !refusal.empty())
            return Fail(refusal);
    Workspace ws;
    if (!LoadScheme(path, ws, SchemeReading::AsOpened)) return kExitFailed;
    // The scheme's own curve and closed sections unless the options give others.
    SchemeExtras& extras = ws.extras;
    if (points) {
        extras.fanName.clear();  // the name was that of the curve replaced
        extras.fanCurve = std::move(*points);
        extras.Replace(kFanPartName);
    }
    if (closed) {
        extras.closed = std::move(*closed);
        extras.Replace(kClosedPartName);
    }
    // A class given is kept by --save, as calc keeps it.
    if (const int refused = GivenLeakage(given, extras)) return refused;
    const SolveRequest request = SolveRequestOf(extras);
    PrepareCalculation(ws);
    const ActualFlows flows = SolveActualFlows(ws, request);
    // An invalid result prints its result lines and any other refusal prints its message. Either
    // way the command goes on to save, print and return a status.
    if (flows.refused) {
        const CalcResult& r = *flows.refused;
        if (r.status == CalcOutcome::Invalid)
            for (const auto& l : r.results.Lines()) std::cerr << l.text << "\n";
        else
            std::cerr << Join(r.message, "\n") << "\n";
    }
    // What the solve refused (a section that is not an end, no fan at all) is not kept.
    if (given.Has("--save")) {
        // An invalid solve saves nothing, only warns, and still prints. A failed save returns its
        // status before anything is printed.
        if (flows.status == SolveStatus::Invalid)
            std::cerr
                << "kvilon-calc: --save: характеристика, закрытые участки и класс не записаны\n";
        else if (const int saved = SaveSide(path, extras); saved != kExitOk)
            return saved;
    }
    if (given.Has("--json"))
        PrintJson(flows);
    else
        PrintTable(flows);
    // Both no operating point and invalid return kExitStopped, after the output has been printed.
    return flows.status == SolveStatus::Solved ? kExitOk : kExitStopped;
}

}  // namespace kvilon
