#include "session/network_balance.hpp"

#include <algorithm>
#include <unordered_map>

#include "support/text.hpp"

namespace kvilon {

namespace {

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
    if (plan.status == BalancePlan::Status::Invalid) return b;

    b.result = std::move(plan.after);
    // A device rarely takes exactly the head it is sized for (a hole of whole millimetres):
    // what it takes beyond the excess raises the fan pressure a little, and an end of small
    // loss may then be beyond the tolerance in turn. A few rounds settle it.
    NoWindows ui;
    std::unordered_map<std::int32_t, std::string> devices;
    std::vector<std::size_t> ends = plan.beyondTolerance, named;
    for (int round = 0; round < 3 && !ends.empty(); ++round) {
        // Each device aims at the middle of the tolerance, not at its edge.
        for (std::size_t row : ends) {
            ShemRecord& s = b.result.ws.scheme.Shem.rows[row];
            s.napor -= s.napor1 * options.tolerance / 200;
        }
        for (const EndCompensation& e : CompensateEnds(b.result.ws, ends, way, ui))
            if (!e.added.empty()) devices.try_emplace(e.section, e.added);
        named.insert(named.end(), ends.begin(), ends.end());
        if (CalculateQuietly(b.result).status != CalcOutcome::Calculated) {
            b.status = BalancePlan::Status::Invalid;
            b.message = "расчет схемы с устройствами не выполнен";
            return b;
        }
        const auto imbalance = EndImbalances(b.result.ws.scheme.Shem);
        ends.clear();
        for (std::size_t i = 0; i < imbalance.size(); ++i)
            if (imbalance[i] && *imbalance[i] > options.tolerance &&
                !devices.contains(b.result.ws.scheme.Shem.rows[i].N_uch))
                ends.push_back(i);
    }
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());

    b.before = TotalsOf(plan.before, options);
    b.after = TotalsOf(b.result, options);
    b.after.devices = static_cast<int>(devices.size());
    const auto& before = plan.before.ws.scheme.Shem.rows;
    const auto& after = b.result.ws.scheme.Shem.rows;
    const auto imbalanceBefore = EndImbalances(plan.before.ws.scheme.Shem);
    const auto imbalanceAfter = EndImbalances(b.result.ws.scheme.Shem);
    for (std::size_t i = 0; i < after.size(); ++i) {
        BalanceRow r;
        r.N_uch = after[i].N_uch;
        r.sizeBefore = SizeText(before[i]);
        r.sizeAfter = SizeText(after[i]);
        r.velocityBefore = before[i].vi;
        r.velocityAfter = after[i].vi;
        r.imbalanceBefore = imbalanceBefore[i];
        r.imbalanceAfter = imbalanceAfter[i];
        if (auto it = devices.find(r.N_uch); it != devices.end()) r.device = it->second;
        b.sections.push_back(std::move(r));
    }
    b.status = named.empty() ? BalancePlan::Status::Balanced : BalancePlan::Status::DevicesNeeded;
    b.message = Verdict(b.result.ws.scheme.Shem, named);
    return b;
}

void ApplyBalance(Workspace& ws, const NetworkBalance& balance) {
    ws.scheme.Shem = balance.result.ws.scheme.Shem;
    ws.scheme.Mest = balance.result.ws.scheme.Mest;
    ws.state.schemeModified = true;
}

}  // namespace kvilon
