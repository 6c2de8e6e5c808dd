#include "workspace/scheme_extras.hpp"

#include <cmath>

#include "support/numbers.hpp"

namespace kvilon {

std::string FanCurveProblem(const std::vector<FanPoint>& points) {
    const auto number = [](double x) { return FormatFloatGeneral(x); };
    if (points.size() < 3)
        return "Характеристика вентилятора должна иметь не менее трех точек (задано " +
               std::to_string(points.size()) + ").";
    for (std::size_t i = 0; i < points.size(); ++i) {
        const FanPoint& p = points[i];
        const std::string where = "Точка " + std::to_string(i + 1) + " характеристики вентилятора";
        const bool finite = std::isfinite(p.flow) && std::isfinite(p.pressure) &&
                            (!p.power || std::isfinite(*p.power));
        if (!finite) return where + ": значение не является числом.";
        if (p.flow < 0 || p.pressure < 0 || (p.power && *p.power < 0))
            return where + ": отрицательное значение.";
        if (i > 0 && !(p.flow > points[i - 1].flow))
            return where + ": расход " + number(p.flow) + " м3/ч не больше расхода предыдущей " +
                   "точки (" + number(points[i - 1].flow) + " м3/ч); расходы должны возрастать.";
    }
    return {};
}

}  // namespace kvilon
