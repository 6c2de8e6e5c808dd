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

void Totals(JsonWriter& json, const BalanceTotals& t) {
    json.BeginObject();
    json.Key("surface");
    json.Number(t.surface);
    json.Key("poter");
    json.Number(t.poter);
    json.Key("devices");
    json.Integer(t.devices);
    json.EndObject();
}

void PrintJson(const NetworkBalance& b, double tolerance) {
    JsonWriter json(std::cout);
    json.BeginObject();
    json.Key("status");
    json.String(StatusName(b.status));
    json.Key("message");
    json.String(b.message);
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
        json.String(r.sizeBefore);
        json.Key("size_after");
        json.String(r.sizeAfter);
        json.Key("velocity_before");
        json.Number(r.velocityBefore);
        json.Key("velocity_after");
        json.Number(r.velocityAfter);
        json.Key("imbalance_before");
        json.OptionalNumber(r.imbalanceBefore);
        json.Key("imbalance_after");
        json.OptionalNumber(r.imbalanceAfter);
        json.Key("device");
        json.String(r.device);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    json.Flush();
    std::cout << "\n";
}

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

// The form as the options typed it; the way by its name.
std::optional<BalanceForm> FormOf(const Invocation& given) {
    BalanceForm form;
    if (const std::string t = given.Value("--tolerance"); !t.empty()) form.tolerance = t;
    form.price = given.Value("--price");
    form.hours = given.Value("--hours");
    form.years = given.Value("--years");
    form.efficiency = given.Value("--efficiency");
    form.ductPrice = given.Value("--duct-price");
    const std::string way = given.Value("--way");
    constexpr const char* kWayNames[] = {"diaphragm", "valve", "gate"};
    static_assert(std::size(kWayNames) == std::size(kBalanceWays));
    if (way.empty()) return form;
    for (form.way = 0; form.way < std::size(kWayNames); ++form.way)
        if (way == kWayNames[form.way]) return form;
    return std::nullopt;
}

}  // namespace

int BalanceCommand(const Invocation& given) {
    const std::string& path = given.arguments[0];
    const auto form = FormOf(given);
    if (!form) return kBadArguments;
    const BalanceInput input = BalanceInputOf(*form);
    if (!input.options) return kBadArguments;
    const BalanceOptions& options = *input.options;
    const bool apply = given.Has("--apply");
    if (apply && ReadOnlyTarget(path)) return kExitFailed;
    Workspace ws;
    if (!LoadScheme(path, ws, SchemeReading::AsOpened, apply ? IfSuspect::Refuse : IfSuspect::Warn))
        return kExitFailed;
    PrepareCalculation(ws);
    const NetworkBalance balance = BalanceNetwork(ws, options, kBalanceWays[form->way]);
    const bool invalid = balance.status == BalancePlan::Status::Invalid;
    if (invalid && balance.refusal.status != CalcOutcome::Calculated &&
        !(balance.refusal.results.Lines().empty() && balance.refusal.message.empty())) {
        std::cout.flush();
        PrintStopReason(balance.refusal);
    }
    if (given.Has("--json")) {
        PrintJson(balance, options.tolerance);
    } else {
        if (!invalid) PrintTable(balance, options.energy.has_value());
        std::cout << (invalid ? "" : "\n") << balance.message << "\n";
    }
    std::cout.flush();
    if (invalid) return kExitStopped;
    if (apply) {
        ApplyBalance(ws, balance);
        CalculateAsOpened(ws);
        if (const WriteResult written = WriteTableSet(path, ws.scheme.Tables()); !written)
            return WriteFailed("не удалось записать схему: ", path, written);
    }
    return balance.status == BalancePlan::Status::Balanced ? kExitOk : kExitStopped;
}

}  // namespace kvilon
