#pragma once
// The network balanced by its duct sizes, with a throttling device from the compensation on
// each end section the sizes leave beyond the tolerance: what the dialog previews, what
// kvilon-calc prints and what "Применить" writes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session/compensation.hpp"
#include "sizing/balance.hpp"
#include "support/parameters.hpp"

namespace kvilon {

struct BalanceRow {
    std::int32_t N_uch = 0;
    std::string sizeBefore, sizeAfter;  // as the calculation table shows them
    DuctSize before, after;             // the same as numbers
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

// What the dialog (and kvilon-calc) is given, as typed: an empty price field prices nothing.
struct BalanceForm {
    std::string tolerance = "10";
    std::string price, hours, years, efficiency;
    std::string ductPrice;  // with a price only; empty: the default
    std::size_t way = 0;    // in kBalanceWays
};
// The balance's parameters, declared once: kvilon-calc's options and the dialog's checks,
// in the order of the form; the devices' names in the order of kBalanceWays.
const std::vector<Parameter>& BalanceParameters();
// The options of the form, or why not: the field and its range.
struct BalanceInput {
    std::optional<BalanceOptions> options;
    std::string error;
};
BalanceInput BalanceInputOf(const BalanceForm& form);

// The preview as texts: the columns' titles, a row per section, and the totals (title,
// before, after; the energy only when priced).
inline constexpr std::size_t kBalanceColumns = 8;
using BalanceCells = std::array<std::string, kBalanceColumns>;
const BalanceCells& BalanceColumnTitles();
std::vector<BalanceCells> BalanceRowCells(const NetworkBalance& balance);
std::vector<std::array<std::string, 3>> BalanceTotalCells(const NetworkBalance& balance,
                                                          bool priced);
inline constexpr const char* kBalanceTitle = "Увязка сети подбором сечений";
inline constexpr const char* kBalanceStep = "увязку сети подбором сечений";
// The balanced sections and local resistances written into the scheme.
void ApplyBalance(Workspace& ws, const NetworkBalance& balance);

}  // namespace kvilon
