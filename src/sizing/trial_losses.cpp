/*
 * Works out section losses at trial duct sizes by running the design calculation on small
 * renumbered copies of the scheme. The constructor maps each Shem row to the Mest records that
 * reference it. From that it derives the rows sharing a record (touched_) and the rows one such
 * step further (needed_). Evaluate packs every trial's copy into one workspace for a single run
 * and reads results back by position. CalculateAll runs the whole scheme at given sizes.
 */
#include "sizing/trial_losses.hpp"

#include <algorithm>
#include <utility>

#include "calculation/network.hpp"
#include "calculation/pipeline.hpp"
#include "calculation/quiet_run.hpp"
#include "resistances/kind.hpp"

namespace kvilon {

double DuctSize::Area() const {
    // Sizes are in millimetres: d = 200 gives 3.14 * 0.1 * 0.1 = 0.0314 m2, and a = 400, b = 200
    // gives 0.08 m2.
    return Round() ? 3.14 * (d / 2000) * (d / 2000) : a * b / 1000000;
}

DuctSize SizeOf(const ShemRecord& s) {
    return s.Konfig == kRound ? DuctSize{s.D, 0, 0} : DuctSize{0, s.A, s.B};
}

bool SizeIsFree(const ShemRecord& s) {
    return s.zad != "d" && s.zad != "v";
}

void SetFixedSize(ShemRecord& s, const DuctSize& size) {
    s.D = size.d;
    s.A = size.a;
    s.B = size.b;
    // All three dimensions are written, so a round size leaves A and B at 0 and a rectangular one
    // leaves D at 0.
    s.zad = "d";
}

namespace {

// Calls `f` with each field of the record that holds a section number.
template <class Record, class F>
void ForEachSectionField(Record& m, F f) {
    // The own number is passed even when 0, the joined fields only when set; an unknown or Single
    // kind passes nothing more, and a SectionPair stops before no.
    f(m.N_uch);
    const KindDescriptor* kind = FindKind(m.cod);
    if (!kind || kind->layout == KindLayout::Single) return;
    for (auto* field : {&m.ns, &m.np, &m.no}) {
        if (field == &m.no && kind->layout == KindLayout::SectionPair) break;
        if (*field != 0) f(*field);
    }
}

void AddUnique(std::vector<std::size_t>& list, std::size_t x) {
    if (std::find(list.begin(), list.end(), x) == list.end()) list.push_back(x);
}

}  // namespace

CalcResult CalculateQuietly(BalanceState& state) {
    QuietRun run = CalculateQuietly(state.ws);
    state.values = run.values;
    return std::move(run.result);
}

std::vector<std::int32_t> ReferencedSections(const MestRecord& m) {
    std::vector<std::int32_t> numbers;
    ForEachSectionField(m, [&](std::int32_t n) { numbers.push_back(n); });
    return numbers;
}

TrialLosses::TrialLosses(const Workspace& calculated)
    : ws_(calculated), index_(calculated.scheme.Shem) {
    const auto& mest = ws_.scheme.Mest.rows;
    const std::size_t n = ws_.scheme.Shem.rows.size();
    records_.resize(n);
    std::vector<std::vector<std::size_t>> rowsOf(mest.size());
    for (std::size_t r = 0; r < mest.size(); ++r) {
        for (std::int32_t number : ReferencedSections(mest[r])) {
            // Numbers missing from the index are dropped, and a row referenced twice by one record
            // is listed once.
            const long row = index_.First(number);
            if (row >= 0) AddUnique(rowsOf[r], static_cast<std::size_t>(row));
        }
        for (std::size_t row : rowsOf[r]) records_[row].push_back(r);
    }
    touched_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The row itself comes first, so a trial result's poter[0] is the trial row's own loss.
        touched_[i].push_back(i);
        for (std::size_t r : records_[i])
            for (std::size_t j : rowsOf[r]) AddUnique(touched_[i], j);
    }
    needed_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Two steps are needed: a trial copies the records of its touched rows, and their fields
        // reach rows one more step away, all of which must be copied for the renumbering to
        // resolve.
        needed_[i] = touched_[i];
        for (std::size_t j : touched_[i])
            for (std::size_t k : touched_[j]) AddUnique(needed_[i], k);
    }
}

std::vector<TrialResult> TrialLosses::Evaluate(const std::vector<Trial>& trials,
                                               const std::vector<DuctSize>& sizes) const {
    const auto& rows = ws_.scheme.Shem.rows;
    const auto& mest = ws_.scheme.Mest.rows;
    BalanceState batch;
    Workspace& copy = batch.ws;
    copy.state = ws_.state;
    copy.scheme.Param = ws_.scheme.Param;
    std::vector<std::size_t> first(trials.size());
    std::vector<std::int32_t> number(rows.size(), 0);
    std::vector<std::size_t> records;
    for (std::size_t t = 0; t < trials.size(); ++t) {
        const Trial& trial = trials[t];
        first[t] = copy.scheme.Shem.rows.size();
        // Each section of the trial alone, its flow given: no list joins it to another.
        for (std::size_t j : needed_[trial.row]) {
            ShemRecord s = rows[j];
            // Copies are numbered 1, 2, ... by position in the batch; number is shared across
            // trials, but each trial's records read only rows it has just renumbered.
            number[j] = static_cast<std::int32_t>(copy.scheme.Shem.rows.size() + 1);
            s.N_uch = number[j];
            s.N_pred.clear();
            s.Rash = s.qi;
            if (j == trial.row)
                SetFixedSize(s, trial.size);
            else if (SizeIsFree(rows[j]))
                SetFixedSize(s, sizes[j]);
            copy.scheme.Shem.rows.push_back(std::move(s));
        }
        records.clear();
        for (std::size_t j : touched_[trial.row])
            records.insert(records.end(), records_[j].begin(), records_[j].end());
        // A record shared by two touched rows would otherwise be copied twice.
        std::sort(records.begin(), records.end());
        records.erase(std::unique(records.begin(), records.end()), records.end());
        for (std::size_t r : records) {
            MestRecord m = mest[r];
            ForEachSectionField(m, [&](std::int32_t& field) {
                const long row = index_.First(field);
                field = row >= 0 ? number[row] : 0;
            });
            copy.scheme.Mest.rows.push_back(std::move(m));
        }
    }
    // One run serves every trial, so a refused batch marks all results not ok.
    const bool ok = CalculateQuietly(batch).status == CalcOutcome::Calculated;
    std::vector<TrialResult> results(trials.size());
    for (std::size_t t = 0; t < trials.size(); ++t) {
        TrialResult& result = results[t];
        result.ok = ok;
        const auto& done = copy.scheme.Shem.rows;
        for (std::size_t k = 0; k < touched_[trials[t].row].size(); ++k)
            result.poter.push_back(done[first[t] + k].poter);
        result.vi = done[first[t]].vi;
    }
    return results;
}

bool TrialLosses::CalculateAll(const std::vector<DuctSize>& sizes, BalanceState& out) const {
    out.ws.scheme = ws_.scheme;
    out.ws.state = ws_.state;
    out.ws.extras = ws_.extras;
    auto& rows = out.ws.scheme.Shem.rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (SizeIsFree(rows[i])) SetFixedSize(rows[i], sizes[i]);
    return CalculateQuietly(out).status == CalcOutcome::Calculated;
}

}  // namespace kvilon
