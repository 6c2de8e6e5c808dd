#pragma once
// The losses of sections at trial duct sizes, worked out by the design calculation itself:
// each trial is a small copy of the sections whose losses the size can change, every size
// fixed ("d"), and many trials go through one run. No loss formula is repeated here, so
// tees, transitions and every other coefficient follow the trial areas exactly as the
// calculation has them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "calculation/network.hpp"
#include "calculation/pipeline.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

// A duct size: round when d is not 0, else a x b (mm).
struct DuctSize {
    double d = 0, a = 0, b = 0;

    bool Round() const { return d != 0; }
    double Area() const;  // m2, as the calculation takes it
    bool operator==(const DuctSize&) const = default;
};
DuctSize SizeOf(const ShemRecord& s);
// Whether the sizing may choose the section's size: not fixed by the user ("d", "v").
bool SizeIsFree(const ShemRecord& s);
// The section with the size written as its fixed size.
void SetFixedSize(ShemRecord& s, const DuctSize& size);

// The Shem rows a local resistance reads the size of (its own and its joined sections).
std::vector<std::int32_t> ReferencedSections(const MestRecord& m);

// A calculated state of the scheme and the run's values.
struct BalanceState {
    Workspace ws;
    CalcValues values;
};
// The calculation of the state's tables, its report discarded.
CalcResult CalculateQuietly(BalanceState& state);

struct Trial {
    std::size_t row = 0;
    DuctSize size;
};
struct TrialResult {
    std::vector<double> poter;  // of Touched(row), in its order
    double vi = 0;              // of the row itself
    bool ok = false;            // false when the calculation refused the copy
};

// Built on a calculated scheme of a design kind: its flows (qi) stay as they are.
class TrialLosses {
  public:
    explicit TrialLosses(const Workspace& calculated);

    // The sections whose loss a size of `row` enters: the row first, then the sections that
    // share a local resistance with it.
    const std::vector<std::size_t>& Touched(std::size_t row) const { return touched_[row]; }
    // The sections whose trials a new size of `row` makes stale (itself among them).
    const std::vector<std::size_t>& Dependents(std::size_t row) const { return needed_[row]; }

    // Every trial with the other sections at `sizes` (one per Shem row), in one run.
    std::vector<TrialResult> Evaluate(const std::vector<Trial>& trials,
                                      const std::vector<DuctSize>& sizes) const;
    // The whole scheme at `sizes`, calculated. False when the calculation refused it.
    bool CalculateAll(const std::vector<DuctSize>& sizes, BalanceState& out) const;

  private:
    const Workspace& ws_;
    SectionIndex index_;
    std::vector<std::vector<std::size_t>> records_;  // Mest rows touching each Shem row
    std::vector<std::vector<std::size_t>> touched_;
    std::vector<std::vector<std::size_t>> needed_;  // sections a trial copies
};

}  // namespace kvilon
