/*
 * Answers questions about the network from the N_pred lists alone: which sections are ends or
 * roots, which listed numbers name no section, which numbers repeat, and how a passage and a
 * branch meet a trunk. Every function parses the lists again on each call and keeps no state.
 */
#include "workspace/predecessors.hpp"

#include <algorithm>
#include <unordered_set>

namespace kvilon {

std::vector<std::int32_t> ParsePredecessors(std::string_view list) {
    std::vector<std::int32_t> numbers;
    std::string current;
    auto flush = [&] {
        if (!current.empty()) {
            // A run of digits too long for a section number wraps as the integer type would.
            std::uint32_t v = 0;
            // Arithmetic is modulo 2^32, and the result is then cast to std::int32_t: "4294967297"
            // gives 1.
            for (char c : current) v = v * 10u + static_cast<std::uint32_t>(c - '0');
            numbers.push_back(static_cast<std::int32_t>(v));
        }
        current.clear();
    };
    // Every character other than a digit or a comma is skipped, so "-3" reads as 3 and "1 2" as
    // 12. Empty items such as "1,,2" add nothing.
    for (char c : list) {
        if (c >= '0' && c <= '9')
            current += c;
        else if (c == ',')
            flush();
    }
    flush();
    return numbers;
}

bool IsEndSection(const ShemRecord& section) {
    return ParsePredecessors(section.N_pred).empty();
}

std::vector<std::size_t> RootSections(const Table<ShemRecord>& shem) {
    // A number counts as named when any list holds it, the row's own list included. A named number
    // excludes every row that has it.
    std::unordered_set<std::int32_t> named;
    for (const auto& s : shem.rows)
        for (auto n : ParsePredecessors(s.N_pred)) named.insert(n);
    std::vector<std::size_t> roots;
    for (std::size_t i = 0; i < shem.rows.size(); ++i)
        if (!named.count(shem.rows[i].N_uch)) roots.push_back(i);
    return roots;
}

bool SledUchOdin(const ShemRecord& section) {
    auto list = ParsePredecessors(section.N_pred);
    if (list.empty()) return true;
    for (auto n : list) {
        // The difference is taken in std::int64_t so that numbers at the ends of the std::int32_t
        // range do not overflow. N_uch 5 with list "4,9" gives true.
        auto diff = static_cast<std::int64_t>(n) - section.N_uch;
        if (diff == 1 || diff == -1) return true;
    }
    return false;
}

std::vector<std::string> NalVsehUch(const Table<ShemRecord>& shem) {
    std::unordered_set<std::int32_t> numbers;
    for (const auto& s : shem.rows) numbers.insert(s.N_uch);
    std::vector<std::string> texts;
    // Each occurrence gives its own text, so a missing number listed twice yields two texts.
    for (const auto& s : shem.rows)
        for (auto n : ParsePredecessors(s.N_pred))
            if (!numbers.count(n))
                texts.push_back("Не существует участок № " + std::to_string(n) +
                                ", который указан в схеме (для участка № " +
                                std::to_string(s.N_uch) + "), как предыдущий участок!");
    return texts;
}

std::vector<std::int32_t> RepeatedSectionNumbers(const Table<ShemRecord>& shem) {
    std::vector<std::int32_t> numbers = SectionNumbersOf(shem);
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::int32_t> repeated;
    // After sorting, equal numbers are adjacent. 3,3,3 adds 3 once, because the last number pushed
    // is checked.
    for (std::size_t i = 1; i < numbers.size(); ++i)
        if (numbers[i] == numbers[i - 1] && (repeated.empty() || repeated.back() != numbers[i]))
            repeated.push_back(numbers[i]);
    return repeated;
}

bool JoinAtTrunk(const Table<ShemRecord>& shem, std::int32_t trunk, std::int32_t passage,
                 std::int32_t branch) {
    if (passage == branch) return false;
    // Every row numbered `trunk` is tried, so with a repeated number, any one of those rows
    // listing both is enough.
    for (const auto& s : shem.rows) {
        if (s.N_uch != trunk) continue;
        const auto list = ParsePredecessors(s.N_pred);
        auto named = [&](std::int32_t n) {
            return std::find(list.begin(), list.end(), n) != list.end();
        };
        if (named(passage) && named(branch)) return true;
    }
    return false;
}

std::vector<std::int32_t> ApartFromTrunk(const Table<ShemRecord>& shem, std::int32_t trunk,
                                         std::int32_t passage, std::int32_t branch) {
    if (JoinAtTrunk(shem, trunk, passage, branch)) return {};
    if (passage != branch)
        for (const auto& s : shem.rows) {
            if (s.N_uch != trunk) continue;
            const auto list = ParsePredecessors(s.N_pred);
            if (std::find(list.begin(), list.end(), passage) != list.end()) return {branch};
            if (std::find(list.begin(), list.end(), branch) != list.end()) return {passage};
        }
    return {passage, branch};
}

}  // namespace kvilon
