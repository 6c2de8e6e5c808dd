// kvilon-calc balance: the network balanced by its duct sizes, the devices the sizes leave,
// and the balanced scheme written back on request.

#include <iostream>
#include <optional>
#include <string>

#include "calc_command.hpp"
#include "session/network_balance.hpp"
#include "support/json_writer.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {

namespace {

// Invalid breaks out of the switch to the shared return, so it and any value outside the listed
// cases both read "invalid".
const char* StatusName(BalancePlan::Status status) {
    switch (status) {
        case BalancePlan::Status::Balanced:
            return "balanced";
        case BalancePlan::Status::DevicesNeeded:
            return "devices-needed";
        case BalancePlan::Status::Invalid:
            break;
    }
    return "invalid";
}

// {"shape": "round", "D": 250} or {"shape": "rect", "A": 300, "B": 200}, in mm.
void SizeJson(JsonWriter& json, const DuctSize& size) {
    json.BeginObject();
    json.Key("shape");
    // Round() chooses the shape word, the first key and its value with one test each, so D is
    // never written beside A and B.
    json.String(size.Round() ? "round" : "rect");
    json.Key(size.Round() ? "D" : "A");
    json.Number(size.Round() ? size.d : size.a);
    if (!size.Round()) {
        json.Key("B");
        json.Number(size.b);
    }
    json.EndObject();
}

// Writes the same three-key object for the before and after totals, so the two can be compared key
// by key; devices is written as an integer.
void Totals(JsonWriter& json, const BalanceTotals& t) {
    json.BeginObject();
    json.Key("surface");
    json.Number(t.surface);
    json.Key("Poter");
    json.Number(t.poter);
    json.Key("devices");
    json.Integer(t.devices);
    json.EndObject();
}

// Streams the whole plan through PrintJsonAnswer: the status word, the joined message, the
// tolerance in force, both totals, then one object per section in b.sections order.
void PrintJson(const NetworkBalance& b, const std::string& message, double tolerance) {
    PrintJsonAnswer([&](JsonWriter& json) {
        json.BeginObject();
        json.Key("status");
        json.String(StatusName(b.status));
        json.Key("message");
        json.String(message);
        json.Key("tolerance");
        json.Number(tolerance);
        json.Key("before");
        Totals(json, b.before);
        json.Key("after");
        Totals(json, b.after);
        json.Key("sections");
        json.BeginArray();
        for (const BalanceRow& r : b.sections) {
            json.BeginObject();
            json.Key("N_uch");
            json.Integer(r.N_uch);
            json.Key("size_before");
            SizeJson(json, r.before);
            json.Key("size_after");
            SizeJson(json, r.after);
            json.Key("velocity_before");
            json.Number(r.velocityBefore);
            json.Key("velocity_after");
            json.Number(r.velocityAfter);
            json.Key("imbalance_before");
            // The imbalances are optional in a row, so they go through OptionalNumber rather than
            // Number.
            json.OptionalNumber(r.imbalanceBefore);
            json.Key("imbalance_after");
            json.OptionalNumber(r.imbalanceAfter);
            json.Key("device");
            // An empty device string is written as null, so the JSON never carries an empty device
            // name.
            if (r.device.empty())
                json.Null();
            else
                json.String(r.device);
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    });
}

// Writes semicolon-separated text: the column titles, one line per row from BalanceRowCells, a
// blank line, then a "title: before -> after" line per total; priced decides which totals
// BalanceTotalCells gives.
void PrintTable(const NetworkBalance& b, bool priced) {
    std::cout << Join(std::vector<std::string>(BalanceColumnTitles().begin(),
                                               BalanceColumnTitles().end()),
                      ";")
              << "\n";
    for (const BalanceCells& row : BalanceRowCells(b))
        std::cout << Join(std::vector<std::string>(row.begin(), row.end()), ";") << "\n";
    std::cout << "\n";
    for (const auto& [title, before, after] : BalanceTotalCells(b, priced))
        std::cout << title << ": " << before << " -> " << after << "\n";
}

// The form as the options typed it (checked by their declaration); the way by its name.
BalanceForm FormOf(const Invocation& given) {
    BalanceForm form;
    form.tolerance = given.Value("--tolerance");
    form.price = given.Value("--price");
    form.hours = given.Value("--hours");
    form.years = given.Value("--years");
    form.efficiency = given.Value("--efficiency");
    form.ductPrice = given.Value("--duct-price");
    // The typed name of --way becomes an index into kBalanceWays through the balance declaration;
    // a value ChoiceIndex does not find falls back to way 0.
    const Parameter* way = FindParameter(BalanceParameters(), "--way");
    form.way = ChoiceIndex(*way, given.Value("--way")).value_or(0);
    return form;
}

}  // namespace

int BalanceCommand(const Invocation& given) {
    const std::string& path = given.arguments[0];
    const BalanceForm form = FormOf(given);
    const BalanceInput input = BalanceInputOf(form);
    // A form that yields no options fails before any file is locked or read.
    if (!input.options) return Fail(input.error);
    const BalanceOptions& options = *input.options;
    const bool apply = given.Has("--apply");
    // The lock lives outside the ifs so that under --apply it stays held until the command
    // returns, across the save.
    FileLock lock;
    if (apply && !HoldScheme(path, lock)) return kExitFailed;
    if (apply && SchemeTargetRefused(path)) return kExitFailed;
    Workspace ws;
    // Under --apply a suspect file is refused instead of warned about, since it is about to be
    // overwritten.
    if (!LoadScheme(path, ws, SchemeReading::AsOpened, apply ? IfSuspect::Refuse : IfSuspect::Warn))
        return kExitFailed;
    // Prepared before balancing, as HeadlessRun::Run prepares before RunCalculation.
    PrepareCalculation(ws);
    const NetworkBalance balance = BalanceNetwork(ws, options, kBalanceWays[form.way]);
    const bool invalid = balance.status == BalancePlan::Status::Invalid;
    // The calculation's own words when it refused: before the message, or in it under --json.
    std::vector<std::string> reason;
    // Refusal lines are taken only when the plan is invalid, the calculation did not finish, and
    // it left error lines or a message; otherwise reason stays empty.
    if (invalid && balance.refusal.status != CalcOutcome::Calculated &&
        !(balance.refusal.results.Lines().empty() && balance.refusal.message.empty()))
        reason = StopLines(balance.refusal);
    if (given.Has("--json")) {
        // Under --json the balance message follows the refusal lines, and all of them are joined
        // into the single "message" string.
        reason.push_back(balance.message);
        PrintJson(balance, Join(reason, "\n"), options.tolerance);
    } else {
        for (const std::string& line : reason) std::cout << line << "\n";
        if (!invalid) PrintTable(balance, options.energy.has_value());
        // An invalid plan prints no table, so the blank line that separates the message from it is
        // dropped too.
        std::cout << (invalid ? "" : "\n") << balance.message << "\n";
    }
    std::cout.flush();
    // An invalid plan returns here, before ApplyBalance, so --apply leaves the scheme file as it
    // was.
    if (invalid) return kExitStopped;
    if (apply) {
        ApplyBalance(ws, balance);
        // The applied sizes are recalculated before saving, so the saved scheme carries results
        // for the new sizes.
        CalculateAsOpened(ws);
        if (const int saved = SavePair(path, &ws.scheme, ws.extras); saved != kExitOk) return saved;
    }
    // A plan that still needs devices exits with kExitStopped, even after --apply has saved the
    // sizes.
    return balance.status == BalancePlan::Status::Balanced ? kExitOk : kExitStopped;
}

}  // namespace kvilon
