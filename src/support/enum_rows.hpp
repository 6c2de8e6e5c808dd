#pragma once
// An enum as a table of rows, one per value in the enum's order: its token in files, its
// Russian wordings, its constants. Every conversion reads the rows.

#include <array>
#include <cstddef>
#include <string_view>

namespace kvilon {

// The rows stand in the order of their enum, so a value is its row's index.
template <class Row, std::size_t N>
constexpr bool InEnumOrder(const std::array<Row, N>& rows) {
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(rows[i].value) != i) return false;
    return true;
}

template <class Row, std::size_t N, class E>
constexpr const Row& RowOf(const std::array<Row, N>& rows, E value) {
    return rows[static_cast<std::size_t>(value)];
}

// The row of the token, or none.
template <class Row, std::size_t N>
constexpr const Row* RowOfToken(const std::array<Row, N>& rows, std::string_view token) {
    for (const Row& row : rows)
        if (token == row.token) return &row;
    return nullptr;
}

// The window's choices, in the order of the enum.
template <class Row, std::size_t N>
constexpr std::array<const char*, N> TitlesOf(const std::array<Row, N>& rows) {
    std::array<const char*, N> titles{};
    for (std::size_t i = 0; i < N; ++i) titles[i] = rows[i].title;
    return titles;
}

}  // namespace kvilon
