/*
 * Clamps each argument into its table's key range, then hands the table's keys, value rows and the
 * clamped argument to the shared 1D or 2D interpolation. Every lookup therefore stays between a
 * table's first and last key, and the trailing 0 passed as the fallback goes unused.
 */
#include "resistances/number_table.hpp"

#include <algorithm>

#include "support/interpolation.hpp"

namespace kvilon {

namespace {

// Into the keys' range, whichever way they run.
double IntoKeys(double x, std::span<const double> keys) {
    // Works for rising and falling keys alike; e.g. keys 0.2 to 1 turn x 1.5 into 1.
    return std::clamp(x, std::min(keys.front(), keys.back()), std::max(keys.front(), keys.back()));
}

}  // namespace

long double Lookup(const NumberTable& curve, double x) {
    const auto& keys = curve.columns;
    return Interpolate1D(keys, curve.values.front(), IntoKeys(x, keys), 0);
}

// The row is picked by index, not interpolated, and values.at throws on a row past the grid; this
// clamp needs ascending column keys.
long double LookupRow(const NumberTable& grid, std::size_t row, double column) {
    const auto& keys = grid.columns;
    return Interpolate1D(keys, grid.values.at(row), std::clamp(column, keys.front(), keys.back()),
                         0);
}

long double Lookup(const NumberTable& grid, double row, double column) {
    const auto& rows = grid.rows;
    const auto& cols = grid.columns;
    // Column keys go to Interpolate2D before row keys, with the matching clamped arguments.
    return Interpolate2D(cols, rows, grid.values, IntoKeys(column, cols), IntoKeys(row, rows), 0);
}

}  // namespace kvilon
