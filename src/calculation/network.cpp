/*
 * Works out the flows and heads of a section table in which each row names its predecessors by
 * section number in a text list. SectionIndex maps a number to its rows in table order, and
 * ParsedLists parses each row's list once, so AccumulateFlows and HeadWalk never reread the text.
 * Flows pass from the sections a list names into the row that lists them, in dependency order.
 * Heads pass the other way, from the roots outward, each named section taking the outlet head of
 * its lister. MainLine and LineFromRoot trace the heaviest path back to its root, and the
 * reference namespace does the same sums by plain table scans.
 */
#include "calculation/network.hpp"

#include <algorithm>
#include <cmath>

#include "support/numbers.hpp"
#include "support/text.hpp"
#include "workspace/predecessors.hpp"

namespace kvilon {

namespace {

// The upper bound on head rounds; both round-based walks report failure once it is reached.
constexpr int kMaxRounds = 10001;

}  // namespace

// Flattens every row's parsed list into numbers_. start_ holds n + 1 offsets, and row i's numbers
// lie between start_[i] and start_[i + 1].
ParsedLists::ParsedLists(const Table<ShemRecord>& shem) {
    start_.reserve(shem.rows.size() + 1);
    start_.push_back(0);
    for (const auto& s : shem.rows) {
        for (auto p : ParsePredecessors(s.N_pred)) numbers_.push_back(p);
        start_.push_back(numbers_.size());
    }
}

// A section with its own flow and no predecessors; only such sections keep the imbalance nev in
// SetSectionHead.
bool CarriesImbalance(const ShemRecord& s) {
    return s.Rash != 0 && Trim(s.N_pred).empty();
}

// The numbers are read out of the rows once: the passes below then walk four bytes per row
// rather than a whole row each.
SectionIndex::SectionIndex(const Table<ShemRecord>& shem) : SectionIndex(SectionNumbersOf(shem)) {}

SectionIndex::SectionIndex(std::span<const std::int32_t> numbers) {
    const std::size_t n = numbers.size();
    // An empty input leaves both tables empty, so Find takes the sparse search and finds nothing.
    if (n == 0) return;
    const auto [lo, hi] = std::minmax_element(numbers.begin(), numbers.end());
    low_ = *lo;
    const std::int64_t span = static_cast<std::int64_t>(*hi) - low_ + 1;
    grouped_.resize(n);
    // Numbers that span at most 4n + 64 values get a direct table indexed by offset from the
    // lowest. Wider spreads are sorted instead, so memory stays in proportion to n.
    if (span <= 4 * static_cast<std::int64_t>(n) + 64) {
        dense_.resize(static_cast<std::size_t>(span));
        for (const std::int32_t number : numbers)
            ++dense_[static_cast<std::size_t>(number - low_)].count;
        // Counts become start offsets and are reset to serve as fill cursors, so each number's
        // rows sit together in table order. Example: numbers 5, 3, 5 give low 3, counts 1, 0, 2,
        // starts 0, 1, 1 and grouped rows 1, 0, 2.
        std::uint32_t start = 0;
        for (Group& g : dense_) {
            g.start = start;
            start += g.count;
            g.count = 0;
        }
        for (std::size_t i = 0; i < n; ++i) {
            Group& g = dense_[static_cast<std::size_t>(numbers[i] - low_)];
            grouped_[g.start + g.count++] = i;
        }
        return;
    }
    for (std::size_t i = 0; i < n; ++i) grouped_[i] = i;
    // stable_sort keeps rows with equal numbers in table order, as the dense path does. sparse_
    // then holds one start and count per run, sorted by number for the binary search in Find.
    std::stable_sort(grouped_.begin(), grouped_.end(),
                     [&](std::size_t x, std::size_t y) { return numbers[x] < numbers[y]; });
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::int32_t number = numbers[grouped_[k]];
        if (sparse_.empty() || sparse_.back().first != number) sparse_.push_back({number, {k, 0}});
        ++sparse_.back().second.count;
    }
}

const SectionIndex::Group* SectionIndex::Find(std::int32_t number) const {
    if (!dense_.empty()) {
        const std::int64_t at = number - low_;
        if (at < 0 || at >= static_cast<std::int64_t>(dense_.size())) return nullptr;
        const Group& g = dense_[static_cast<std::size_t>(at)];
        // A number inside the dense range that no row bears has count 0 and is reported as absent.
        return g.count ? &g : nullptr;
    }
    const auto it = std::lower_bound(sparse_.begin(), sparse_.end(), number,
                                     [](const auto& e, std::int32_t v) { return e.first < v; });
    return it != sparse_.end() && it->first == number ? &it->second : nullptr;
}

// The earliest row in table order that bears this number, or -1 when none does.
long SectionIndex::First(std::int32_t number) const {
    const Group* g = Find(number);
    return g ? static_cast<long>(grouped_[g->start]) : -1;
}

std::span<const std::size_t> SectionIndex::All(std::int32_t number) const {
    const Group* g = Find(number);
    if (!g) return {};
    return {grouped_.data() + g->start, g->count};
}

std::vector<long double> AccumulateFlows(const Table<ShemRecord>& shem) {
    return AccumulateFlows(shem, SectionIndex(shem), ParsedLists(shem));
}

// Each row's flow is its own Rash plus the flows of every row bearing a number its list names. The
// rows are summed in dependency order: a row is taken only after every row it sums is done.
std::vector<long double> AccumulateFlows(const Table<ShemRecord>& shem, const SectionIndex& index,
                                         const ParsedLists& lists) {
    const std::size_t n = shem.rows.size();
    std::vector<long double> flow(n);
    std::vector<std::size_t> waiting(n, 0);  // unresolved upstream sections
    // Who waits for a section: those of section j at downstream[from[j] .. from[j + 1]).
    std::vector<std::size_t> from(n + 1, 0);
    // Counting pass: from[j + 1] counts the list entries that wait on row j, and the running sum
    // turns those counts into offsets. A number named twice is counted twice and awaited twice, so
    // the counts stay in step.
    for (std::size_t i = 0; i < n; ++i)
        for (auto p : lists[i])
            for (auto j : index.All(p)) ++from[j + 1];
    for (std::size_t j = 0; j < n; ++j) from[j + 1] += from[j];
    std::vector<std::size_t> downstream(from[n]), filled(from.begin(), from.end() - 1);
    std::vector<std::size_t> ready;  // a queue: taken from `next` on
    ready.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        flow[i] = shem.rows[i].Rash;
        for (auto p : lists[i])
            for (auto j : index.All(p)) {
                ++waiting[i];
                downstream[filled[j]++] = i;
            }
        // A row whose list names no existing section starts ready, because an unknown number adds
        // nothing.
        if (waiting[i] == 0) ready.push_back(i);
    }
    // Rows in a cycle, or rows waiting on one, never become ready and keep only their own Rash.
    for (std::size_t next = 0; next < ready.size(); ++next) {
        const std::size_t i = ready[next];
        // The same order of additions as the table walk: list order, then table order.
        long double sum = 0;
        for (auto p : lists[i])
            for (auto j : index.All(p)) sum += flow[j];
        flow[i] = shem.rows[i].Rash + sum;
        // Finishing row i releases each row waiting on it, and the last release queues that row.
        for (std::size_t k = from[i]; k < from[i + 1]; ++k)
            if (--waiting[downstream[k]] == 0) ready.push_back(downstream[k]);
    }
    return flow;
}

// Example: head 500 Pa and poter 120 Pa give napor1 500, napor 380 and nev 76.0%. A zero inlet
// head gives nev 0 instead of a division by zero.
void SetSectionHead(ShemRecord& s, long double head) {
    long double napor1 = RoundDecimals(3, head);
    long double napor = RoundDecimals(3, napor1 - s.poter);
    long double nev = napor1 == 0 ? 0 : std::fabs(RoundDecimals(1, napor / napor1 * 100));
    if (!CarriesImbalance(s)) nev = 0;
    s.napor1 = static_cast<double>(napor1);
    s.napor = static_cast<double>(napor);
    s.nev = static_cast<double>(nev);
}

namespace {

// The plain rounds over the table, stopping early once a round changes nothing (every
// later round would repeat it exactly).
bool PropagateByRounds(Table<ShemRecord>& shem, long double startHead, const ParsedLists& lists,
                       const SectionIndex& index, const std::vector<std::size_t>& roots) {
    auto& rows = shem.rows;
    for (auto root : roots) {
        // Each root's number is looked up again, so when numbers repeat, the head goes to the
        // first row bearing it.
        long t = index.First(rows[root].N_uch);
        if (t >= 0) SetSectionHead(rows[t], startHead);
    }
    auto anyUnknown = [&] {
        for (const auto& s : rows)
            if (s.napor == kUnknownHead) return true;
        return false;
    };
    // Within a round, a head can run along a chain whose rows follow one another in table order;
    // each step against table order waits for the next round.
    for (int round = 0; round < kMaxRounds; ++round) {
        bool changed = false;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].napor == kUnknownHead) continue;
            for (auto p : lists[i]) {
                long t = index.First(p);
                if (t < 0) continue;
                auto& s = rows[t];
                // The rounded values stored as doubles are compared, so setting the same head
                // again records no change.
                const double napor1 = s.napor1, napor = s.napor, nev = s.nev;
                SetSectionHead(s, rows[i].napor);
                changed |= napor1 != s.napor1 || napor != s.napor || nev != s.nev;
            }
        }
        if (!anyUnknown()) return true;
        // A round that changes nothing while some head is still unknown would only repeat itself,
        // so stopping here gives the same false as running out the rounds.
        if (!changed) return false;
    }
    return false;
}

}  // namespace

HeadWalk::HeadWalk(const Table<ShemRecord>& shem, const SectionIndex& index,
                   const ParsedLists& lists)
    : index_(index), lists_(lists), roots_(RootSections(shem)) {
    const auto& rows = shem.rows;
    const std::size_t n = rows.size();
    // In a tree every section has one number of its own and is named by at most one list;
    // then each head depends only on the head of the one section downstream, and a walk
    // from the roots gives what the rounds converge to. Anything else takes the rounds.
    std::vector<long> lister(n, -1);
    // The loop stops at the first sign that the table is not a tree. A row that names the same
    // section twice still counts as a tree.
    for (std::size_t i = 0; i < n && tree_; ++i) {
        if (index.All(rows[i].N_uch).size() > 1) tree_ = false;
        for (auto p : lists[i]) {
            long t = index.First(p);
            if (t < 0) continue;
            if (lister[t] >= 0 && lister[t] != static_cast<long>(i)) tree_ = false;
            lister[t] = static_cast<long>(i);
        }
    }
    if (!tree_) return;
    // The sections section i lists: upstream_[from_[i] .. from_[i + 1]).
    from_.assign(n + 1, 0);
    for (std::size_t t = 0; t < n; ++t)
        if (lister[t] >= 0) ++from_[lister[t] + 1];
    for (std::size_t i = 0; i < n; ++i) from_[i + 1] += from_[i];
    upstream_.resize(from_[n]);
    std::vector<std::size_t> filled(from_.begin(), from_.end() - 1);
    for (std::size_t t = 0; t < n; ++t)
        if (lister[t] >= 0) upstream_[filled[lister[t]]++] = t;
}

bool HeadWalk::Propagate(Table<ShemRecord>& shem, long double startHead) const {
    if (!tree_) return PropagateByRounds(shem, startHead, lists_, index_, roots_);
    auto& rows = shem.rows;
    std::vector<std::size_t> stack;
    // Depth-first from the roots: each listed section takes the outlet head of the single row that
    // names it and passes its own head on. Sections no root reaches stay unknown, so the final
    // check returns false.
    for (auto root : roots_) {
        SetSectionHead(rows[root], startHead);
        stack.push_back(root);
    }
    while (!stack.empty()) {
        std::size_t i = stack.back();
        stack.pop_back();
        for (std::size_t k = from_[i]; k < from_[i + 1]; ++k) {
            SetSectionHead(rows[upstream_[k]], rows[i].napor);
            stack.push_back(upstream_[k]);
        }
    }
    for (const auto& s : rows)
        if (s.napor == kUnknownHead) return false;
    return true;
}

bool PropagateHeads(Table<ShemRecord>& shem, long double startHead) {
    const SectionIndex index(shem);
    const ParsedLists lists(shem);
    return HeadWalk(shem, index, lists).Propagate(shem, startHead);
}

// The row with the largest magnitude of outlet head. The strict comparison keeps the first such
// row on ties, and an empty table gives none.
std::optional<std::size_t> MainLineEnd(const Table<ShemRecord>& shem) {
    std::optional<std::size_t> end;
    long double worst = 0;
    for (std::size_t i = 0; i < shem.rows.size(); ++i) {
        const long double head = std::fabs(static_cast<long double>(shem.rows[i].napor));
        if (!end || head > worst) {
            end = i;
            worst = head;
        }
    }
    return end;
}

std::vector<std::size_t> MainLine(const Table<ShemRecord>& shem) {
    // On a copy, heads are reset to unknown and propagated from zero, so each outlet head is 0
    // less the losses along its path, and the largest magnitude marks the end of the heaviest
    // path. The line itself is traced on the unchanged table.
    Table<ShemRecord> fromZero = shem;
    for (auto& s : fromZero.rows) s.napor = kUnknownHead;
    if (!PropagateHeads(fromZero, 0)) return {};
    auto end = MainLineEnd(fromZero);
    if (!end) return {};
    return LineFromRoot(shem, *end);
}

// Steps from the end to the row that names it, and on until a row that nothing names; seen stops
// the walk at a cycle. Example: end row 4 named by row 2, which is named by row 0, gives 4, 2, 0,
// returned as 0, 2, 4.
std::vector<std::size_t> LineFromRoot(const Table<ShemRecord>& shem, std::size_t end) {
    if (end >= shem.rows.size()) return {};
    // Who names a section: the first lister in table order.
    std::unordered_map<std::int32_t, std::size_t> lister;
    for (std::size_t i = 0; i < shem.rows.size(); ++i)
        for (auto p : ParsePredecessors(shem.rows[i].N_pred)) lister.try_emplace(p, i);
    std::vector<std::size_t> line{end};
    std::vector<bool> seen(shem.rows.size(), false);
    seen[end] = true;
    for (auto it = lister.find(shem.rows[end].N_uch); it != lister.end() && !seen[it->second];
         it = lister.find(shem.rows[line.back()].N_uch)) {
        seen[it->second] = true;
        line.push_back(it->second);
    }
    return {line.rbegin(), line.rend()};
}

namespace reference {

// Up to n passes over the table. Each pass settles every row whose named rows are all settled,
// finding each number by scanning every row.
std::vector<long double> AccumulateFlows(const Table<ShemRecord>& shem) {
    const auto& rows = shem.rows;
    const std::size_t n = rows.size();
    std::vector<long double> flow(n);
    std::vector<bool> known(n);
    for (std::size_t i = 0; i < n; ++i) {
        flow[i] = rows[i].Rash;
        // Rows with their own flow and no list are settled from the start. Any other row settles
        // once its named rows have, and adds their flows only that once; a row that names only
        // unknown numbers settles in the first pass with its own Rash.
        known[i] = rows[i].Rash != 0 && Trim(rows[i].N_pred).empty();
    }
    for (std::size_t pass = 0; pass < n; ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            if (known[i]) continue;
            long double sum = 0;
            bool notReady = false;
            for (auto p : ParsePredecessors(rows[i].N_pred))
                for (std::size_t j = 0; j < n; ++j)
                    if (rows[j].N_uch == p) {
                        if (known[j])
                            sum += flow[j];
                        else
                            notReady = true;
                    }
            if (!notReady) {
                flow[i] += sum;
                known[i] = true;
            }
        }
    return flow;
}

// Unlike PropagateByRounds, it has no early stop on a round that changes nothing; it runs until
// every head is known or kMaxRounds rounds have passed.
bool PropagateHeads(Table<ShemRecord>& shem, long double startHead) {
    auto& rows = shem.rows;
    // Lists and first matches do not change during the rounds: found once, by plain scans.
    auto first = [&](std::int32_t number) -> long {
        for (std::size_t j = 0; j < rows.size(); ++j)
            if (rows[j].N_uch == number) return static_cast<long>(j);
        return -1;
    };
    std::vector<std::vector<long>> targets(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (auto p : ParsePredecessors(rows[i].N_pred)) targets[i].push_back(first(p));
    for (auto root : RootSections(shem)) {
        long t = first(rows[root].N_uch);
        if (t >= 0) SetSectionHead(rows[t], startHead);
    }
    for (int round = 0; round < kMaxRounds; ++round) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].napor == kUnknownHead) continue;
            for (long t : targets[i])
                if (t >= 0) SetSectionHead(rows[t], rows[i].napor);
        }
        bool unknown = false;
        for (const auto& s : rows) unknown |= s.napor == kUnknownHead;
        if (!unknown) return true;
    }
    return false;
}

}  // namespace reference

}  // namespace kvilon
