#pragma once
// A design-kind network balanced by its duct sizes: a standard size for every section the
// user has not fixed, so that every end section's path needs about the main line's pressure,
// no velocity leaves the kind's limits and the duct metal (with an energy price, metal and
// fan energy together) costs least.
//
// The algorithm, on the discrete sizes of each section (its shape's standard series, those
// beaten by a larger size of no larger perimeter left out, those outside the velocity
// limits left out):
// 1. With an energy price, expansion: while some section shared by every path of the
//    largest loss can take the next larger size for less than the fan energy it saves over
//    the years, the one saving most does. This sets the fan pressure.
// 2. Condensing: the fan pressure is held as a cap (the velocity design's without a price).
//    Sections take the next smaller size, best metal saved per pascal added to the worst
//    path first, as long as no path through them rises above the cap. Smaller ducts add
//    loss to the short paths until each reaches the cap or its sizes run out.
// 3. Repair: while end sections are beyond the tolerance, the exchange that leaves the fewest
//    of them (then the least metal) is taken: one section a size smaller or larger, or one
//    smaller and another larger (loss moved onto a short path, or the main line eased), no
//    path above the cap. Condensing again below the fan pressure reached takes what is left.
// 4. The end sections still beyond the tolerance are left to a throttling device.
// Every trial size is priced by the calculation itself on a small copy (TrialLosses); after
// a step only the trials that read the changed size are redone, so the work grows with the
// sections times the sizes they pass through.
//
// Optimality: each phase is greedy, so the result is a local optimum, not the least metal in
// general (the choice is a knapsack over the paths). The tests compare it with the exhaustive
// search over the same sizes on networks of up to eight sections: on all of them it leaves as
// many end sections beyond the tolerance as the exhaustive search (the test allows one more),
// and its surface is within 12 % of the least (0 to 7.5 % on all but one).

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
