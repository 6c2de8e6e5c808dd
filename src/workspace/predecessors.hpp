#pragma once
// The network is described only by the predecessor lists of the sections.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "workspace/scheme_tables.hpp"

namespace kvilon {

// The section number of each row of a table of sections or of records on sections.
template <class R>
std::vector<std::int32_t> SectionNumbersOf(const Table<R>& table) {
    std::vector<std::int32_t> numbers;
    numbers.reserve(table.rows.size());
    for (const R& r : table.rows) numbers.push_back(r.N_uch);
    return numbers;
}

// Digits accumulate into a number, a comma ends it, every other character is ignored.
std::vector<std::int32_t> ParsePredecessors(std::string_view list);

// A section with an empty predecessor list starts a branch.
bool IsEndSection(const ShemRecord& section);
// Indexes of the sections named in no other section's list.
std::vector<std::size_t> RootSections(const Table<ShemRecord>& shem);

// True when the list is empty or names a number that differs from N_uch by exactly 1.
bool SledUchOdin(const ShemRecord& section);

// One text per predecessor number that names no section, in table and list order.
std::vector<std::string> NalVsehUch(const Table<ShemRecord>& shem);

// Each number more than one section has, ascending.
std::vector<std::int32_t> RepeatedSectionNumbers(const Table<ShemRecord>& shem);

// Whether `passage` and `branch` join `trunk` at one node: a section numbered `trunk` lists
// both as its predecessors, as the lists give the network's direction in every kind. A tee
// or node fitting whose sections fail this is calculated all the same, with the flows of
// sections elsewhere in the tree.
bool JoinAtTrunk(const Table<ShemRecord>& shem, std::int32_t trunk, std::int32_t passage,
                 std::int32_t branch);
// Those of the passage and the branch that do not join: none when they do, the one the
// trunk's list leaves out when it names the other, else both.
std::vector<std::int32_t> ApartFromTrunk(const Table<ShemRecord>& shem, std::int32_t trunk,
                                         std::int32_t passage, std::int32_t branch);

}  // namespace kvilon
