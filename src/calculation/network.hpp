#pragma once
// The network over the predecessor lists: flows accumulated from the branch ends towards
// the roots, heads propagated from the roots back to the branch ends. Both work on
// indexes built once per run, and give exactly the results of the plain table walks.

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "workspace/scheme_tables.hpp"

namespace kvilon {

inline constexpr double kUnknownHead = -999;

// Section number -> the sections with that number, in table order; or, built from the
// numbers of any table's rows, the rows that name the number.
class SectionIndex {
  public:
    explicit SectionIndex(const Table<ShemRecord>& shem);
    explicit SectionIndex(std::span<const std::int32_t> numbers);
    // The first section with the number, or -1.
    long First(std::int32_t number) const;
    std::span<const std::size_t> All(std::int32_t number) const;

  private:
    struct Group {
        std::uint32_t start = 0, count = 0;
    };
    const Group* Find(std::int32_t number) const;

    // The rows grouped by number, each group in table order. Where each number's group lies:
    // by the number itself when the numbers are about as many as the sections (as designers
    // number them), else by a search among the numbers in order; a hash of a large table
    // costs a cache miss per look-up.
    std::vector<std::size_t> grouped_;
    std::int64_t low_ = 0;
    std::vector<Group> dense_;
    std::vector<std::pair<std::int32_t, Group>> sparse_;
};

// Every section's predecessor list, parsed once into one array.
class ParsedLists {
  public:
    explicit ParsedLists(const Table<ShemRecord>& shem);
    std::span<const std::int32_t> operator[](std::size_t i) const {
        return {numbers_.data() + start_[i], start_[i + 1] - start_[i]};
    }

  private:
    std::vector<std::size_t> start_;
    std::vector<std::int32_t> numbers_;
};

// Each section's flow: its own Rash plus the flows of every section upstream of it.
// Sections that cannot be resolved (loops) keep their Rash. Parallel to the table.
std::vector<long double> AccumulateFlows(const Table<ShemRecord>& shem);
// The same with the table's index and lists at hand.
std::vector<long double> AccumulateFlows(const Table<ShemRecord>& shem, const SectionIndex& index,
                                         const ParsedLists& lists);

// An end section: air taken in (or given out) and no section before it. Only these carry an
// imbalance (nev).
bool CarriesImbalance(const ShemRecord& s);

// Head at the start of section `index`: napor1, napor, nev.
void SetSectionHead(ShemRecord& section, long double head);

// Heads of all sections from the start head given to the roots. False when some section
// keeps the unknown head after the last round.
bool PropagateHeads(Table<ShemRecord>& shem, long double startHead);

// The same for every propagation of one run: the network's shape (a tree is walked from its
// roots, anything else takes the rounds) found once. The index and lists must outlive it,
// and the table's numbers and lists stay as they were.
class HeadWalk {
  public:
    HeadWalk(const Table<ShemRecord>& shem, const SectionIndex& index, const ParsedLists& lists);
    bool Propagate(Table<ShemRecord>& shem, long double startHead) const;

  private:
    const SectionIndex& index_;
    const ParsedLists& lists_;
    std::vector<std::size_t> roots_;
    bool tree_ = true;
    std::vector<std::size_t> from_, upstream_;
};

// The section whose head sets the main-line loss (Poter): the largest |napor| after heads
// were propagated from a start head of 0; the first in table order among equals.
std::optional<std::size_t> MainLineEnd(const Table<ShemRecord>& shem);

// The main line of a calculated table: from its root to the section that sets Poter, each
// step the first section in table order whose list names the one before. The heads are
// propagated afresh from 0 on a copy, so the stored heads of any start head give the same
// line. Empty when the heads cannot be propagated.
std::vector<std::size_t> MainLine(const Table<ShemRecord>& shem);
// The sections from the root to `end` (Shem rows), each the first in table order whose list
// names the one after it; stops where no section names the one reached or a row repeats.
std::vector<std::size_t> LineFromRoot(const Table<ShemRecord>& shem, std::size_t end);

// The plain table walks the indexed versions must equal (kept for tests and checks).
namespace reference {
std::vector<long double> AccumulateFlows(const Table<ShemRecord>& shem);
bool PropagateHeads(Table<ShemRecord>& shem, long double startHead);
}  // namespace reference

}  // namespace kvilon
