#include "support/interpolation.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kvilon {
namespace {

struct Position {
    enum Kind { None, Exact, Interval } kind = None;
    std::size_t index = 0;
};

// lastExact: Interpolate1D/2D take the last equal key, PickNode the first.
Position Locate(std::span<const double> x, double arg, bool lastExact) {
    Position p;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i] == arg) {
            p = {Position::Exact, i};
            if (!lastExact) return p;
        }
    if (p.kind == Position::Exact) return p;
    for (std::size_t i = 0; i + 1 < x.size(); ++i)
        if ((x[i] >= arg && arg >= x[i + 1]) || (x[i] <= arg && arg <= x[i + 1]))
            return {Position::Interval, i};
    return p;
}

// (y0 - y1) / (x0 - x1) * (arg - x1) + y1 in double; false on an arithmetic fault.
bool Line(double x0, double x1, double y0, double y1, double arg, double& out) {
    double dx = x0 - x1;
    if (dx == 0) return false;
    out = (y0 - y1) / dx * (arg - x1) + y1;
    return std::isfinite(out);
}

}  // namespace

long double Interpolate1D(std::span<const double> x, std::span<const double> y, double arg,
                          long double def) {
    if (y.size() < x.size()) return def;
    Position p = Locate(x, arg, true);
    if (p.kind == Position::None) return def;
    if (p.kind == Position::Exact) return y[p.index];
    double v = 0;
    if (!Line(x[p.index], x[p.index + 1], y[p.index], y[p.index + 1], arg, v)) return def;
    return v;
}

long double Interpolate1DAscending(std::span<const double> x, std::span<const double> y, double arg,
                                   long double def) {
    if (y.size() < x.size()) return def;
    const auto at = std::lower_bound(x.begin(), x.end(), arg);  // the first key not below
    const auto i = static_cast<std::size_t>(at - x.begin());
    if (at != x.end() && *at == arg) return y[i];
    if (at == x.begin() || at == x.end()) return def;
    double v = 0;
    if (!Line(x[i - 1], x[i], y[i - 1], y[i], arg, v)) return def;
    return v;
}

long double Interpolate2D(std::span<const double> columns, std::span<const double> rows,
                          const std::vector<std::span<const double>>& table, double colArg,
                          double rowArg, long double def) {
    Position pc = Locate(columns, colArg, true);
    if (pc.kind == Position::None) return def;
    if (table.size() < rows.size()) return def;
    std::vector<double> values(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& row = table[r];
        if (row.size() < columns.size()) return def;
        if (pc.kind == Position::Exact) {
            values[r] = row[pc.index];
        } else if (!Line(columns[pc.index], columns[pc.index + 1], row[pc.index], row[pc.index + 1],
                         colArg, values[r])) {
            return def;
        }
    }
    Position pr = Locate(rows, rowArg, true);
    if (pr.kind == Position::None) return def;
    if (pr.kind == Position::Exact) return values[pr.index];
    double v = 0;
    if (!Line(rows[pr.index], rows[pr.index + 1], values[pr.index], values[pr.index + 1], rowArg,
              v))
        return def;
    return v;
}

int PickNode(std::span<const double> x, int mode, double arg, double tolerance) {
    Position p = Locate(x, arg, false);
    if (p.kind == Position::None) return -1;
    const int i = static_cast<int>(p.index);
    if (p.kind == Position::Exact) return i;
    const double a = x[p.index], b = x[p.index + 1];
    int result = -1;
    switch (mode) {
        case 0:
            return std::fabs(a - arg) <= std::fabs(b - arg) ? i : i + 1;
        case 1:
            if (a <= b) result = std::fabs(a - arg) <= tolerance ? i : i + 1;
            if (a >= b) result = std::fabs(b - arg) <= tolerance ? i + 1 : i;
            return result;
        case 2:
            if (a <= b) result = std::fabs(b - arg) <= tolerance ? i + 1 : i;
            if (a >= b) result = std::fabs(a - arg) <= tolerance ? i : i + 1;
            return result;
        default:
            return -1;
    }
}

}  // namespace kvilon
