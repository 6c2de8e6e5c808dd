#pragma once
// The network balanced by its duct sizes, with a throttling device from the compensation on
// each end section the sizes leave beyond the tolerance: what the dialog previews, what
// kvilon-calc prints and what "Применить" writes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session/compensation.hpp"
#include "sizing/balance.hpp"

namespace kvilon {

struct BalanceRow {
    std::int32_t N_uch = 0;
    std::string sizeBefore, sizeAfter;  // as the calculation table shows them
    double velocityBefore = 0, velocityAfter = 0;
    std::optional<double> imbalanceBefore, imbalanceAfter;  // end sections only, per cent
    std::string device;  // what the compensation put on the section; empty for none
};

struct NetworkBalance {
    BalancePlan::Status status = BalancePlan::Status::Invalid;
    std::string message;
    CalcResult refusal;  // the calculation's own words when it refused
    BalanceTotals before, after;
    std::vector<BalanceRow> sections;
    // The balanced scheme, calculated: sizes fixed, devices added.
    BalanceState result;
};

// The ways a device may be chosen in.
inline constexpr CompensationWay kBalanceWays[] = {CompensationWay::Diaphragm,
                                                   CompensationWay::Valve, CompensationWay::Gate};

NetworkBalance BalanceNetwork(const Workspace& ws, const BalanceOptions& options,
                              CompensationWay way);
// The balanced sections and local resistances written into the scheme.
void ApplyBalance(Workspace& ws, const NetworkBalance& balance);

}  // namespace kvilon
