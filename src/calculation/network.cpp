#include "calculation/network.hpp"

#include <cmath>
#include <deque>

#include "support/numbers.hpp"
#include "support/text.hpp"
#include "workspace/predecessors.hpp"

namespace kvilon {

namespace {

constexpr int kMaxRounds = 10001;

std::vector<std::vector<std::int32_t>> ParsedLists(const Table<ShemRecord>& shem) {
    std::vector<std::vector<std::int32_t>> lists;
    lists.reserve(shem.rows.size());
    for (const auto& s : shem.rows) lists.push_back(ParsePredecessors(s.N_pred));
    return lists;
}

}  // namespace

bool CarriesImbalance(const ShemRecord& s) {
    return s.Rash != 0 && Trim(s.N_pred).empty();
}

SectionIndex::SectionIndex(const Table<ShemRecord>& shem) {
    for (std::size_t i = 0; i < shem.rows.size(); ++i) byNumber_[shem.rows[i].N_uch].push_back(i);
}

long SectionIndex::First(std::int32_t number) const {
    auto it = byNumber_.find(number);
    return it == byNumber_.end() ? -1 : static_cast<long>(it->second.front());
}

const std::vector<std::size_t>& SectionIndex::All(std::int32_t number) const {
    static const std::vector<std::size_t> none;
    auto it = byNumber_.find(number);
    return it == byNumber_.end() ? none : it->second;
}

std::vector<long double> AccumulateFlows(const Table<ShemRecord>& shem) {
    const std::size_t n = shem.rows.size();
    SectionIndex index(shem);
    auto lists = ParsedLists(shem);
    std::vector<long double> flow(n);
    std::vector<std::size_t> waiting(n, 0);               // unresolved upstream sections
    std::vector<std::vector<std::size_t>> downstream(n);  // who waits for a section
    std::deque<std::size_t> ready;
    for (std::size_t i = 0; i < n; ++i) {
        flow[i] = shem.rows[i].Rash;
        for (auto p : lists[i])
            for (auto j : index.All(p)) {
                ++waiting[i];
                downstream[j].push_back(i);
            }
        if (waiting[i] == 0) ready.push_back(i);
    }
    std::vector<bool> known(n, false);
    while (!ready.empty()) {
        std::size_t i = ready.front();
        ready.pop_front();
        // The same order of additions as the table walk: list order, then table order.
        long double sum = 0;
        for (auto p : lists[i])
            for (auto j : index.All(p)) sum += flow[j];
        flow[i] = shem.rows[i].Rash + sum;
        known[i] = true;
        for (auto d : downstream[i])
            if (--waiting[d] == 0) ready.push_back(d);
    }
    return flow;
}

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
bool PropagateByRounds(Table<ShemRecord>& shem, long double startHead,
                       const std::vector<std::vector<std::int32_t>>& lists,
                       const SectionIndex& index) {
    auto& rows = shem.rows;
    for (auto root : RootSections(shem)) {
        long t = index.First(rows[root].N_uch);
        if (t >= 0) SetSectionHead(rows[t], startHead);
    }
    auto anyUnknown = [&] {
        for (const auto& s : rows)
            if (s.napor == kUnknownHead) return true;
        return false;
    };
    for (int round = 0; round < kMaxRounds; ++round) {
        bool changed = false;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].napor == kUnknownHead) continue;
            for (auto p : lists[i]) {
                long t = index.First(p);
                if (t < 0) continue;
                auto& s = rows[t];
                const double napor1 = s.napor1, napor = s.napor, nev = s.nev;
                SetSectionHead(s, rows[i].napor);
                changed |= napor1 != s.napor1 || napor != s.napor || nev != s.nev;
            }
        }
        if (!anyUnknown()) return true;
        if (!changed) return false;
    }
    return false;
}

}  // namespace

bool PropagateHeads(Table<ShemRecord>& shem, long double startHead) {
    auto& rows = shem.rows;
    const std::size_t n = rows.size();
    SectionIndex index(shem);
    auto lists = ParsedLists(shem);

    // In a tree every section has one number of its own and is named by at most one list;
    // then each head depends only on the head of the one section downstream, and a walk
    // from the roots gives what the rounds converge to. Anything else takes the rounds.
    std::vector<long> lister(n, -1);
    bool tree = true;
    for (std::size_t i = 0; i < n && tree; ++i) {
        if (index.All(rows[i].N_uch).size() > 1) tree = false;
        for (auto p : lists[i]) {
            long t = index.First(p);
            if (t < 0) continue;
            if (lister[t] >= 0 && lister[t] != static_cast<long>(i)) tree = false;
            lister[t] = static_cast<long>(i);
        }
    }
    if (!tree) return PropagateByRounds(shem, startHead, lists, index);

    std::vector<std::vector<std::size_t>> upstream(n);
    for (std::size_t t = 0; t < n; ++t)
        if (lister[t] >= 0) upstream[lister[t]].push_back(t);
    std::vector<std::size_t> stack;
    for (auto root : RootSections(shem)) {
        SetSectionHead(rows[root], startHead);
        stack.push_back(root);
    }
    while (!stack.empty()) {
        std::size_t i = stack.back();
        stack.pop_back();
        for (auto t : upstream[i]) {
            SetSectionHead(rows[t], rows[i].napor);
            stack.push_back(t);
        }
    }
    for (const auto& s : rows)
        if (s.napor == kUnknownHead) return false;
    return true;
}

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
    Table<ShemRecord> fromZero = shem;
    for (auto& s : fromZero.rows) s.napor = kUnknownHead;
    if (!PropagateHeads(fromZero, 0)) return {};
    auto end = MainLineEnd(fromZero);
    if (!end) return {};
    return LineFromRoot(shem, *end);
}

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

std::vector<long double> AccumulateFlows(const Table<ShemRecord>& shem) {
    const auto& rows = shem.rows;
    const std::size_t n = rows.size();
    std::vector<long double> flow(n);
    std::vector<bool> known(n);
    for (std::size_t i = 0; i < n; ++i) {
        flow[i] = rows[i].Rash;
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
