#pragma once
// Losses typed in pascals follow the flow. The figure a user types is the loss at the
// section's design flow q_d; at a flow q a given loss and a filter's typed loss are that
// figure times (q/q_d)^2, and a filter read from its table is read at its typed air load
// times q/q_d. At q = q_d every record is left as typed.

#include <cstddef>
#include <vector>

#include "workspace/scheme_tables.hpp"

namespace kvilon {

class TypedLosses {
  public:
    // `designed`: the records after the calculation at the design flows `designFlow`
    // (parallel to `shem`).
    TypedLosses(const Table<ShemRecord>& shem, const std::vector<MestRecord>& designed,
                const std::vector<double>& designFlow);

    // The records at the sections' flows (parallel to the sections).
    void Apply(std::vector<MestRecord>& mest, const std::vector<long double>& flow) const;
    // Per section, Pa per (m3/h)^2: the losses that go as the square of the flow.
    const std::vector<long double>& Quadratic() const { return quadratic_; }
    // Per section: the losses of its table filters as the last run left them in `mest`.
    std::vector<long double> TableLosses(const std::vector<MestRecord>& mest) const;
    // The section carries a loss typed in pascals.
    bool On(std::size_t section) const { return on_[section]; }
    bool Any() const { return !items_.empty(); }

  private:
    struct Item {
        std::size_t record, section;
        double typed;              // the loss, or the table's argument (the air load)
        double MestRecord::*load;  // null: the loss itself, in A
    };
    std::vector<Item> items_;
    std::vector<double> designFlow_;
    std::vector<long double> quadratic_;
    std::vector<bool> on_;
};

}  // namespace kvilon
