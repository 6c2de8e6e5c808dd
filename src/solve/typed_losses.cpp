/*
 * Collects each loss typed in pascals, with its record and section, from the records after the
 * design-flow run, and then rescales them to new flows in Apply. Records whose kind has a table
 * and whose loss is not typed are scaled linearly through their first input field. The others are
 * scaled quadratically in A, and their A/q_d^2 is summed per section into Quadratic. TableLosses
 * reads back the A that the calculation left for the table records.
 */
#include "solve/typed_losses.hpp"

#include "calculation/network.hpp"
#include "resistances/kind.hpp"

namespace kvilon {

TypedLosses::TypedLosses(const Table<ShemRecord>& shem, const std::vector<MestRecord>& designed,
                         const std::vector<double>& designFlow)
    : designFlow_(designFlow), quadratic_(designFlow.size(), 0), on_(designFlow.size(), false) {
    const SectionIndex index(shem);
    for (std::size_t k = 0; k < designed.size(); ++k) {
        const MestRecord& m = designed[k];
        const KindDescriptor* kind = FindKind(m.cod);
        const long i = index.First(m.N_uch);
        // Skips an unknown kind, a kind whose loss is not typed in A, and a section number absent
        // from shem.
        if (!kind || !kind->lossInA || i < 0) continue;
        const auto section = static_cast<std::size_t>(i);
        const double q = designFlow_[section];
        // A design flow that is zero, negative or NaN is skipped, since Apply and Quadratic divide
        // by it.
        if (!(q > 0)) continue;
        // A kind with a table reads it at its first input unless the loss is typed.
        double MestRecord::*load = !m.ne_raschet && !kind->tables.empty() && !kind->inputs.empty()
                                       ? kind->inputs.front().field
                                       : nullptr;
        items_.push_back({k, section, load ? m.*load : m.A, load});
        on_[section] = true;
        // For example, A = 100 Pa at q = 1000 m3/h adds 1e-4 Pa per (m3/h)^2.
        if (!load) quadratic_[section] += m.A / (q * q);
    }
}

void TypedLosses::Apply(std::vector<MestRecord>& mest, const std::vector<long double>& flow) const {
    for (const Item& item : items_) {
        // At half the design flow, share = 0.5: a typed loss of 100 Pa becomes 25 Pa, and a table
        // filter's air load is halved. `mest` must be indexed like `designed`.
        const long double share = flow[item.section] / designFlow_[item.section];
        MestRecord& m = mest[item.record];
        if (item.load)
            m.*item.load = static_cast<double>(item.typed * share);
        else
            m.A = static_cast<double>(item.typed * share * share);
    }
}

std::vector<long double> TypedLosses::TableLosses(const std::vector<MestRecord>& mest) const {
    std::vector<long double> losses(designFlow_.size(), 0);
    for (const Item& item : items_)
        if (item.load) losses[item.section] += mest[item.record].A;
    return losses;
}

}  // namespace kvilon
