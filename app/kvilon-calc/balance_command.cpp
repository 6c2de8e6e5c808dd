// kvilon-calc balance: the network balanced by its duct sizes, the devices the sizes leave,
// and the balanced scheme written back on request.

#include <iostream>
#include <optional>
#include <string>

#include "calc_command.hpp"
#include "session/network_balance.hpp"
#include "support/json_writer.hpp"
#include "support/numbers.hpp"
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

void OptionalNumber(JsonWriter& json, const std::optional<double>& x) {
    if (x)
        json.Number(*x);
    else
        json.Null();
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
        OptionalNumber(json, r.imbalanceBefore);
        json.Key("imbalance_after");
        OptionalNumber(json, r.imbalanceAfter);
        json.Key("device");
        json.String(r.device);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    json.Flush();
    std::cout << "\n";
}

std::string Percent(const std::optional<double>& x) {
    return x ? FormatGrouped(1, 0, *x) : std::string();
}

void PrintTable(const NetworkBalance& b, bool priced) {
    std::cout << "Участок;Сечение было;Сечение стало;Скорость было, м/с;Скорость стала, м/с;"
                 "Невязка было, %;Невязка стала, %;Устройство\n";
    for (const BalanceRow& r : b.sections)
        std::cout << r.N_uch << ";" << r.sizeBefore << ";" << r.sizeAfter << ";"
                  << FormatGrouped(2, 0, r.velocityBefore) << ";"
                  << FormatGrouped(2, 0, r.velocityAfter) << ";" << Percent(r.imbalanceBefore)
                  << ";" << Percent(r.imbalanceAfter) << ";" << r.device << "\n";
    std::cout << "\nПлощадь воздуховодов, м2: " << FormatGrouped(3, 0, b.before.surface) << " -> "
              << FormatGrouped(3, 0, b.after.surface) << "\n"
              << "Потери по магистрали, Па: " << FormatGrouped(3, 0, b.before.poter) << " -> "
              << FormatGrouped(3, 0, b.after.poter) << "\n"
              << "Дросселирующих устройств: " << b.before.devices << " -> " << b.after.devices
              << "\n";
    if (priced)
        std::cout << "Энергия вентилятора в год, кВт*ч: " << FormatGrouped(1, 0, b.before.energy)
                  << " -> " << FormatGrouped(1, 0, b.after.energy) << "\n";
}

// A positive number, or nothing when the option was not given; false when it is not one.
bool PositiveOption(const Invocation& given, const char* name, std::optional<double>& out) {
    const std::string text = given.Value(name);
    if (text.empty()) return true;
    const auto x = ParseFloat(text);
    if (!x || !(*x > 0)) return false;
    out = *x;
    return true;
}

std::optional<CompensationWay> WayNamed(const std::string& name) {
    if (name.empty() || name == "diaphragm") return CompensationWay::Diaphragm;
    if (name == "valve") return CompensationWay::Valve;
    if (name == "gate") return CompensationWay::Gate;
    return std::nullopt;
}

// The options of the command, or nothing when they do not go together.
std::optional<BalanceOptions> OptionsOf(const Invocation& given) {
    BalanceOptions options;
    std::optional<double> tolerance, price, hours, years, efficiency, ductPrice;
    if (!PositiveOption(given, "--tolerance", tolerance) ||
        !PositiveOption(given, "--price", price) || !PositiveOption(given, "--hours", hours) ||
        !PositiveOption(given, "--years", years) ||
        !PositiveOption(given, "--efficiency", efficiency) ||
        !PositiveOption(given, "--duct-price", ductPrice))
        return std::nullopt;
    if (tolerance) {
        if (*tolerance >= 100) return std::nullopt;
        options.tolerance = *tolerance;
    }
    // The energy is priced with all four or not at all.
    const int priced = !!price + !!hours + !!years + !!efficiency;
    if (priced != 0 && priced != 4) return std::nullopt;
    if (priced == 4) {
        if (*efficiency > 1 || *hours > 8784) return std::nullopt;
        options.energy = EnergyPrice{*price, *hours, *years, *efficiency};
    }
    if (ductPrice) {
        if (!options.energy) return std::nullopt;
        options.ductPrice = *ductPrice;
    }
    return options;
}

}  // namespace

int BalanceCommand(const Invocation& given) {
    const std::string& path = given.arguments[0];
    const auto options = OptionsOf(given);
    const auto way = WayNamed(given.Value("--way"));
    if (!options || !way) return kBadArguments;
    const bool apply = given.Has("--apply");
    if (apply && ReadOnlyTarget(path)) return kExitFailed;
    Workspace ws;
    if (!LoadScheme(path, ws, SchemeReading::AsOpened, apply ? IfSuspect::Refuse : IfSuspect::Warn))
        return kExitFailed;
    PrepareCalculation(ws);
    const NetworkBalance balance = BalanceNetwork(ws, *options, *way);
    const bool invalid = balance.status == BalancePlan::Status::Invalid;
    if (invalid && balance.refusal.status != CalcOutcome::Calculated &&
        !(balance.refusal.results.Lines().empty() && balance.refusal.message.empty())) {
        std::cout.flush();
        PrintStopReason(balance.refusal);
    }
    if (given.Has("--json")) {
        PrintJson(balance, options->tolerance);
    } else {
        if (!invalid) PrintTable(balance, options->energy.has_value());
        std::cout << (invalid ? "" : "\n") << balance.message << "\n";
    }
    std::cout.flush();
    if (invalid) return kExitStopped;
    if (apply) {
        ApplyBalance(ws, balance);
        HeadlessRun again(ws, HeadlessRun::Report::None);
        again.Run();
        if (const WriteResult written = WriteTableSet(path, ws.scheme.Tables()); !written)
            return WriteFailed("не удалось записать схему: ", path, written);
    }
    return balance.status == BalancePlan::Status::Balanced ? kExitOk : kExitStopped;
}

}  // namespace kvilon
