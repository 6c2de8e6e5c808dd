/*
 * Checks the fan curve's points and trims the set of shut end sections against the current section
 * table.
 */
#include "workspace/scheme_extras.hpp"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "support/numbers.hpp"
#include "workspace/predecessors.hpp"

namespace kvilon {

std::string FanCurveProblem(const std::vector<FanPoint>& points) {
    const auto number = [](double x) { return FormatFloatGeneral(x); };
    if (points.size() < 3)
        return "Характеристика вентилятора должна иметь не менее трех точек (задано " +
               std::to_string(points.size()) + ").";
    // Checks run point by point (finite, then not negative, then flow rising), and the first
    // failure is reported, with points numbered from 1.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const FanPoint& p = points[i];
        const std::string where = "Точка " + std::to_string(i + 1) + " характеристики вентилятора";
        const bool finite = std::isfinite(p.flow) && std::isfinite(p.pressure) &&
                            (!p.power || std::isfinite(*p.power));
        if (!finite) return where + ": значение не является числом.";
        if (p.flow < 0 || p.pressure < 0 || (p.power && *p.power < 0))
            return where + ": отрицательное значение.";
        // Equal flows fail too: 100 after 100 is refused.
        if (i > 0 && !(p.flow > points[i - 1].flow))
            return where + ": расход " + number(p.flow) + " м3/ч не больше расхода предыдущей " +
                   "точки (" + number(points[i - 1].flow) + " м3/ч); расходы должны возрастать.";
    }
    return {};
}

bool DropStaleClosed(SchemeExtras& extras, const Table<ShemRecord>& shem) {
    if (extras.closed.empty()) return false;
    std::unordered_map<std::int32_t, const ShemRecord*> byNumber;
    // emplace keeps the first row for a repeated number.
    for (const ShemRecord& s : shem.rows) byNumber.emplace(s.N_uch, &s);
    std::unordered_set<std::int32_t> feeding;  // numbers named upstream of an existing section
    for (std::int32_t n : extras.closed)
        if (const auto at = byNumber.find(n); at != byNumber.end())
            for (std::int32_t p : ParsePredecessors(at->second->N_pred))
                if (byNumber.count(p)) feeding.insert(n);
    const auto before = extras.closed.size();
    // Numbers with no section are dropped along with those now fed from upstream.
    std::erase_if(extras.closed,
                  [&](std::int32_t n) { return !byNumber.count(n) || feeding.count(n); });
    return extras.closed.size() != before;
}

}  // namespace kvilon
