/*
 * Balances the network by duct sizes, then sizes throttling devices for the end sections still
 * beyond the tolerance. It also turns the outcome into preview texts and applies it to the
 * workspace. BalanceNetwork starts from PlanBalance, then alternates compensation and a quiet
 * recalculation for up to three rounds. BalanceInputOf checks the dialog's typed fields against
 * BalanceParameters, reading them by index. The row and total cell functions format a
 * NetworkBalance, and ApplyBalance copies its sections and local resistances into the scheme.
 */
#include "session/network_balance.hpp"

#include <algorithm>
#include <unordered_map>

#include "support/numbers.hpp"
#include "support/text.hpp"
#include "support/typed_number.hpp"

namespace kvilon {

namespace {

// No ends means no device was needed. Otherwise the listed rows' section numbers are joined with
// commas, and the wording is singular for exactly one.
std::string Verdict(const Table<ShemRecord>& shem, const std::vector<std::size_t>& ends) {
    if (ends.empty()) return "сеть увязана подбором сечений";
    std::vector<std::string> numbers;
    for (std::size_t row : ends) numbers.push_back(std::to_string(shem.rows[row].N_uch));
    return (ends.size() == 1 ? "дросселирующее устройство нужно на концевом участке № "
                             : "дросселирующие устройства нужны на концевых участках № ") +
           Join(numbers, ",");
}

}  // namespace

NetworkBalance BalanceNetwork(const Workspace& ws, const BalanceOptions& options,
                              CompensationWay way) {
    NetworkBalance b;
    BalancePlan plan = PlanBalance(ws, options);
    b.status = plan.status;
    b.message = plan.message;
    b.refusal = std::move(plan.refusal);
    // An invalid plan returns with only status, message and refusal set; totals and rows stay
    // empty.
    if (plan.status == BalancePlan::Status::Invalid) return b;

    b.result = std::move(plan.after);
    // A device rarely takes exactly the head it is sized for (a hole of whole millimetres):
    // what it takes beyond the excess raises the fan pressure a little, and an end of small
    // loss may then be beyond the tolerance in turn. A few rounds settle it.
    NoWindows ui;
    std::unordered_map<std::int32_t, std::string> devices;
    // ends holds the rows to compensate in the current round; named gathers every row compensated
    // in any round.
    std::vector<std::size_t> ends = plan.beyondTolerance, named;
    // There are at most three rounds, and the loop stops early once a recalculation leaves no new
    // end beyond the tolerance.
    for (int round = 0; round < 3 && !ends.empty(); ++round) {
        // Each device aims at the middle of the tolerance, not at its edge.
        for (std::size_t row : ends) {
            ShemRecord& s = b.result.ws.scheme.Shem.rows[row];
            // This subtracts napor1 times half the tolerance fraction. With tolerance 10 and
            // napor1 200, napor drops by 200*10/200 = 10, half of the 10 % band.
            s.napor -= s.napor1 * options.tolerance / 200;
        }
        for (const EndCompensation& e : CompensateEnds(b.result.ws, ends, way, ui))
            if (!e.added.empty()) devices.try_emplace(e.section, e.added);
        named.insert(named.end(), ends.begin(), ends.end());
        // A failed recalculation with devices ends the balance as Invalid, leaving result as it
        // stands.
        if (CalculateQuietly(b.result).status != CalcOutcome::Calculated) {
            b.status = BalancePlan::Status::Invalid;
            b.message = "расчет схемы с устройствами не выполнен";
            return b;
        }
        const auto imbalance = EndImbalances(b.result.ws.scheme.Shem);
        ends.clear();
        // Rows without an imbalance value are not ends. An end that already has a device is not
        // compensated again, even if it is still beyond the tolerance.
        for (std::size_t i = 0; i < imbalance.size(); ++i)
            if (imbalance[i] && *imbalance[i] > options.tolerance &&
                !devices.contains(b.result.ws.scheme.Shem.rows[i].N_uch))
                ends.push_back(i);
    }
    // Sorting and removing duplicates leaves each compensated row once, in row order, for the
    // verdict.
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());

    b.before = TotalsOf(plan.before, options);
    b.after = TotalsOf(b.result, options);
    // The device count after balancing is the number of distinct sections that got a device text.
    b.after.devices = static_cast<int>(devices.size());
    const auto& before = plan.before.ws.scheme.Shem.rows;
    const auto& after = b.result.ws.scheme.Shem.rows;
    const auto imbalanceBefore = EndImbalances(plan.before.ws.scheme.Shem);
    const auto imbalanceAfter = EndImbalances(b.result.ws.scheme.Shem);
    // Rows of plan.before and of the result are paired by index, so both tables must hold the same
    // sections in the same order.
    for (std::size_t i = 0; i < after.size(); ++i) {
        BalanceRow r;
        r.N_uch = after[i].N_uch;
        r.sizeBefore = SizeText(before[i]);
        r.sizeAfter = SizeText(after[i]);
        r.before = SizeOf(before[i]);
        r.after = SizeOf(after[i]);
        r.velocityBefore = before[i].vi;
        r.velocityAfter = after[i].vi;
        r.imbalanceBefore = imbalanceBefore[i];
        r.imbalanceAfter = imbalanceAfter[i];
        if (auto it = devices.find(r.N_uch); it != devices.end()) r.device = it->second;
        b.sections.push_back(std::move(r));
    }
    // The status depends on whether any end was compensated, not on the devices actually added: an
    // end whose compensation added nothing still counts.
    b.status = named.empty() ? BalancePlan::Status::Balanced : BalancePlan::Status::DevicesNeeded;
    b.message = Verdict(b.result.ws.scheme.Shem, named);
    return b;
}

const std::vector<Parameter>& BalanceParameters() {
    using enum Parameter::Type;
    // BalanceInputOf reads entries 0 to 5 by index, so they must stay in the form's field order.
    // The needs lists tie the four energy fields together and tie the duct price to the price.
    static const std::vector<Parameter> parameters = {
        {.name = "--tolerance",
         .value = "10",
         .help = "допустимая невязка концевых участков, %",
         .type = Number,
         .max = 99.9,
         .unit = "%",
         .title = "Допустимая невязка",
         .byDefault = "10"},
        {.name = "--price",
         .value = "P",
         .help = "цена электроэнергии, руб/кВт*ч (с --hours, --years, --efficiency)",
         .type = Number,
         .max = 1e6,
         .unit = "руб/кВт*ч",
         .title = "Цена электроэнергии",
         .needs = {"--hours", "--years", "--efficiency"}},
        {.name = "--hours",
         .value = "H",
         .help = "часов работы вентилятора в год",
         .type = Number,
         .max = 8784,
         .title = "Часов работы в год",
         .needs = {"--price", "--years", "--efficiency"}},
        {.name = "--years",
         .value = "Y",
         .help = "лет службы",
         .type = Number,
         .max = 1000,
         .title = "Лет службы",
         .needs = {"--price", "--hours", "--efficiency"}},
        {.name = "--efficiency",
         .value = "E",
         .help = "КПД вентилятора (0..1)",
         .type = Number,
         .max = 1,
         .title = "КПД вентилятора",
         .needs = {"--price", "--hours", "--years"}},
        {.name = "--duct-price",
         .value = "1500",
         .help = "цена 1 м2 воздуховода, руб (с --price)",
         .type = Number,
         .max = 1e9,
         .unit = "руб/м2",
         .title = "Цена воздуховода",
         .needs = {"--price"}},
        {.name = "--way",
         .value = "diaphragm|valve|gate",
         .help = "устройство для концевых участков, которые сечения не увязывают",
         .type = Choice,
         .title = "Устройство"},
    };
    return parameters;
}

namespace {

// A number typed in a field (a decimal comma as the Russian keyboard types it) within the
// parameter's range; nothing when it is empty.
bool InRange(const std::string& typed, const Parameter& p, std::optional<double>& out) {
    // Blank text is accepted and leaves out unset, so the option keeps its default.
    if (Trim(typed).empty()) return true;
    // Any refusal text from ValueRefusal rejects the field before it is parsed.
    if (!ValueRefusal(p, typed).empty()) return false;
    out = ParseTypedFloat(typed);
    return true;
}

}  // namespace

BalanceInput BalanceInputOf(const BalanceForm& form) {
    BalanceInput in;
    std::optional<double> tolerance, price, hours, years, efficiency, ductPrice;
    const auto& declared = BalanceParameters();
    const struct {
        const std::string& text;
        const Parameter& parameter;
        std::optional<double>& value;
    } fields[] = {
        {form.tolerance, declared[0], tolerance},   {form.price, declared[1], price},
        {form.hours, declared[2], hours},           {form.years, declared[3], years},
        {form.efficiency, declared[4], efficiency}, {form.ductPrice, declared[5], ductPrice},
    };
    // Fields are checked in form order. The first bad one gives the error, made of the parameter's
    // title and range text.
    for (const auto& f : fields)
        if (!InRange(f.text, f.parameter, f.value)) {
            in.error = std::string(f.parameter.title) + " - число " + RangeText(f.parameter) + ".";
            return in;
        }
    BalanceOptions options;
    if (tolerance) options.tolerance = *tolerance;
    // Counts the energy fields that are set. All four make a price and none leaves it out; any
    // other count, e.g. price and hours only (2), is an error.
    const int priced = !!price + !!hours + !!years + !!efficiency;
    if (priced != 0 && priced != 4) {
        in.error = "Для цены энергии нужны цена, часы в год, годы и КПД вентилятора.";
        return in;
    }
    if (priced == 4) options.energy = EnergyPrice{*price, *hours, *years, *efficiency};
    // A duct price is allowed only with the energy price. Without a typed one, options.ductPrice
    // keeps its default.
    if (ductPrice) {
        if (!options.energy) {
            in.error = "Цена воздуховода учитывается только вместе с ценой энергии.";
            return in;
        }
        options.ductPrice = *ductPrice;
    }
    // way is only checked against the size of kBalanceWays; the returned options carry no device.
    if (form.way >= std::size(kBalanceWays)) {
        in.error = "Неизвестное устройство.";
        return in;
    }
    in.options = options;
    return in;
}

const BalanceCells& BalanceColumnTitles() {
    static const BalanceCells titles = {"Участок",
                                        "Сечение было",
                                        "Сечение стало",
                                        "Скорость было, м/с",
                                        "Скорость стала, м/с",
                                        "Невязка было, %",
                                        "Невязка стала, %",
                                        "Устройство"};
    return titles;
}

std::vector<BalanceCells> BalanceRowCells(const NetworkBalance& b) {
    // Absent imbalances, for sections that are not ends, show as empty cells.
    auto percent = [](const std::optional<double>& x) {
        return x ? FormatGrouped(1, 0, *x) : std::string();
    };
    std::vector<BalanceCells> rows;
    for (const BalanceRow& r : b.sections)
        rows.push_back({std::to_string(r.N_uch), r.sizeBefore, r.sizeAfter,
                        FormatGrouped(2, 0, r.velocityBefore), FormatGrouped(2, 0, r.velocityAfter),
                        percent(r.imbalanceBefore), percent(r.imbalanceAfter), r.device});
    return rows;
}

std::vector<std::array<std::string, 3>> BalanceTotalCells(const NetworkBalance& b, bool priced) {
    std::vector<std::array<std::string, 3>> totals = {
        {"Площадь воздуховодов, м2", FormatGrouped(3, 0, b.before.surface),
         FormatGrouped(3, 0, b.after.surface)},
        {"Потери по магистрали, Па", FormatGrouped(3, 0, b.before.poter),
         FormatGrouped(3, 0, b.after.poter)},
        {"Дросселирующих устройств", std::to_string(b.before.devices),
         std::to_string(b.after.devices)}};
    // Without a price, only surface, main-line loss and device count are shown. With one, annual
    // energy, duct cost, lifetime energy cost and their sum follow.
    if (!priced) return totals;
    auto roubles = [](double x) { return FormatGrouped(0, 0, x); };
    totals.push_back({"Энергия вентилятора в год, кВт*ч", FormatGrouped(1, 0, b.before.energy),
                      FormatGrouped(1, 0, b.after.energy)});
    totals.push_back(
        {"Стоимость воздуховодов, руб", roubles(b.before.metalCost), roubles(b.after.metalCost)});
    totals.push_back(
        {"Энергия за срок службы, руб", roubles(b.before.energyCost), roubles(b.after.energyCost)});
    totals.push_back({"Итого, руб", roubles(b.before.metalCost + b.before.energyCost),
                      roubles(b.after.metalCost + b.after.energyCost)});
    return totals;
}

void ApplyBalance(Workspace& ws, const NetworkBalance& balance) {
    // Only Shem and Mest are copied, and needsRecalc is left as it is.
    ws.scheme.Shem = balance.result.ws.scheme.Shem;
    ws.scheme.Mest = balance.result.ws.scheme.Mest;
    ws.state.schemeModified = true;
}

}  // namespace kvilon
