#pragma once
// The numeric tables of the kinds: constexpr curves and grids in the family files, each
// carrying its source reference, and one view of either that the lookups, the printed
// table texts and the tests share.

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace kvilon {

// Values by one argument.
template <std::size_t N>
struct Curve {
    const char* source;  // "[7] таб. 12.31 стр. 268"; null: part of the table it goes with
    std::array<double, N> x, y;
    bool lastAtLeast = false;  // the last argument stands for itself and above (">=1")
};

// at[r][c] belongs to row key rows[r] and column key cols[c].
template <std::size_t R, std::size_t C>
struct Grid {
    const char* source;
    std::array<double, R> rows;
    std::array<double, C> cols;
    std::array<std::array<double, C>, R> at;
    std::size_t hiddenColumns = 0;  // leading columns that only the lookup needs
    bool lastAtLeast = false;       // the last row key stands for itself and above (">=0.7")
};

// A curve or a grid, as the descriptor of a kind holds it.
struct NumberTable {
    const char* source = nullptr;
    std::span<const double> columns;              // the argument of a curve; column keys
    std::span<const double> rows;                 // row keys; empty for a curve
    std::vector<std::span<const double>> values;  // one span per row; a curve has one
    std::size_t hiddenColumns = 0;
    bool lastAtLeast = false;  // the last argument of a curve, the last row key of a grid

    template <std::size_t N>
    NumberTable(const Curve<N>& c)  // implicit: a curve is a table
        : source(c.source), columns(c.x), values{c.y}, lastAtLeast(c.lastAtLeast) {}

    template <std::size_t R, std::size_t C>
    NumberTable(const Grid<R, C>& g)  // implicit: a grid is a table
        : source(g.source),
          columns(g.cols),
          rows(g.rows),
          values(g.at.begin(), g.at.end()),
          hiddenColumns(g.hiddenColumns),
          lastAtLeast(g.lastAtLeast) {}

    bool IsCurve() const { return rows.empty(); }
};

// Every range the kinds clamp their arguments to is their table's own first-to-last key,
// so the lookups clamp and never fall back to the default.
long double Lookup(const NumberTable& curve, double x);
long double Lookup(const NumberTable& grid, double row, double column);
// Along one row of a grid, by its column key.
long double LookupRow(const NumberTable& grid, std::size_t row, double column);

}  // namespace kvilon
