#pragma once
// Table lookups. They never extrapolate: an argument outside the keys gives the
// caller's default. Key lists may be ascending or descending.

#include <span>
#include <vector>

namespace kvilon {

long double Interpolate1D(std::span<const double> x, std::span<const double> y, double arg,
                          long double def);
// The same for keys in strictly ascending order, found by halving instead of two scans: the
// calculation's fixed tables, asked for every section at every step of the solve.
long double Interpolate1DAscending(std::span<const double> x, std::span<const double> y, double arg,
                                   long double def);
// t[r][c]: row r belongs to row key r, column c to column key c. Columns are
// interpolated first, within every row, rows second.
long double Interpolate2D(std::span<const double> columns, std::span<const double> rows,
                          const std::vector<std::span<const double>>& table, double colArg,
                          double rowArg, long double def);
// Index of a key near the argument (mode 0 nearer, 1 smaller, 2 larger within the
// tolerance), or -1.
int PickNode(std::span<const double> x, int mode, double arg, double tolerance);

}  // namespace kvilon
