#pragma once
// A design-kind network balanced by its duct sizes: a standard size for every section the
// user has not fixed, so that every end section's path needs about the main line's pressure,
// no velocity leaves the kind's limits and the duct metal (with an energy price, metal and
// fan energy together) costs least.
//
// The search, on the discrete sizes of each section (its shape's standard series, those
// beaten by a larger size of no larger perimeter left out, those outside the velocity limits
// left out), from three sizes below the velocity design's to two above:
// 1. The losses of every size in the window are priced by the calculation itself on small
//    copies (TrialLosses), each size against the others as they stand: its own loss and the
//    change it makes to its parent's, children's and siblings' (the junction fittings).
// 2. An exact search over the tree (ChooseOnTree, dynamic programming over each subtree's
//    achievable heads) takes the fewest ends beyond the tolerance, then the least metal (with
//    an energy price, metal and fan energy together), no path above the velocity design's
//    fan pressure. It is repeated from the sizes it chose while they move, the effects priced
//    anew there, and every choice is checked by a calculation of the whole scheme.
// 3. On networks of up to kGreedyLimit sections the greedy exchanges of earlier versions
//    (condensing, one- and two-section repairs) are checked too, so the result is never worse
//    than theirs; the velocity design itself is the last fallback.
// 4. The end sections still beyond the tolerance are left to a throttling device.
// The work is the trials (sizes in the window times the sections) and a few calculations; on
// large networks the search keeps fewer subtree summaries and is no longer exact.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "calculation/pipeline.hpp"
#include "sizing/trial_losses.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

struct EnergyPrice {
    double price = 0;  // руб/кВт·ч
    double hours = 0;  // a year
    double years = 0;
    double efficiency = 0;  // of the fan, 0..1
};

struct BalanceOptions {
    double tolerance = 10;  // per cent of an end section's start head
    std::optional<EnergyPrice> energy;
    // What a square metre of duct costs (руб), weighed against the energy when priced.
    double ductPrice = 1500;
};

struct BalanceTotals {
    double surface = 0;  // m2
    double poter = 0;    // Pa, the main line's loss
    int devices = 0;     // end sections beyond the tolerance
    double energy = 0;   // kWh a year at the fan, 0 without a price
    // With a price, in roubles: the ducts' metal and the fan energy over the years.
    double metalCost = 0, energyCost = 0;
};

struct BalancePlan {
    enum class Status { Balanced, DevicesNeeded, Invalid };
    Status status = Status::Invalid;
    std::string message;                       // why Invalid
    CalcResult refusal;                        // the calculation's own words when it refused
    std::vector<DuctSize> sizes;               // per Shem row, chosen or kept
    BalanceState before;                       // the velocity design
    BalanceState after;                        // at the chosen sizes, before any device
    std::vector<std::size_t> beyondTolerance;  // end rows a device has to take
};

BalancePlan PlanBalance(const Workspace& ws, const BalanceOptions& options);

// The sizes the search gives a calculated section, smallest first: its shape's standard
// series without those a larger size of no larger perimeter beats, within the kind's
// velocity limits (the nearest one when none is).
std::vector<DuctSize> SizeCandidates(const ShemRecord& calculated, int calcKind);

// The end rows and what they tell of a calculated table: the excess head over the start head
// of each end section (per cent), nothing for the others.
std::vector<std::optional<double>> EndImbalances(const Table<ShemRecord>& shem);
// The totals of a calculated state; the devices counted beyond `tolerance`.
BalanceTotals TotalsOf(const BalanceState& state, const BalanceOptions& options);
// A size as the calculation table shows it: "250" or "400x200".
std::string SizeText(const ShemRecord& s);

}  // namespace kvilon
