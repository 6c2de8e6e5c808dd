#include "resistances/number_table.hpp"

#include <algorithm>

#include "support/interpolation.hpp"

namespace kvilon {

long double Lookup(const NumberTable& curve, double x) {
    const auto& keys = curve.columns;
    return Interpolate1D(keys, curve.values.front(), std::clamp(x, keys.front(), keys.back()), 0);
}

long double LookupRow(const NumberTable& grid, std::size_t row, double column) {
    const auto& keys = grid.columns;
    return Interpolate1D(keys, grid.values.at(row), std::clamp(column, keys.front(), keys.back()),
                         0);
}

long double Lookup(const NumberTable& grid, double row, double column) {
    const auto& rows = grid.rows;
    const auto& cols = grid.columns;
    return Interpolate2D(cols, rows, grid.values, std::clamp(column, cols.front(), cols.back()),
                         std::clamp(row, rows.front(), rows.back()), 0);
}

}  // namespace kvilon
