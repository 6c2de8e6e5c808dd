/*
 * Builds a fan curve from a table of points and evaluates it. The private constructor, reached
 * only through Make once FanCurveProblem finds nothing wrong, splits the points into flow,
 * pressure and power columns and works out Fritsch-Carlson slopes for each. Pressure and Power
 * then evaluate one cubic Hermite segment with those slopes. ParseFanCurveCsv turns text into
 * points line by line and stops at the first bad line, giving its number.
 */
#include "solve/fan_curve.hpp"

#include <algorithm>
#include <cmath>

#include "support/numbers.hpp"
#include "support/text.hpp"
#include "support/typed_number.hpp"

namespace kvilon {

namespace {

// Splits on every separator and keeps empty fields: "1;;2" gives three fields, the middle one
// empty, and a line without a separator gives one field. The loop runs up to i == size so that the
// last field is emitted too.
std::vector<std::string_view> Fields(std::string_view line, char separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= line.size(); ++i)
        if (i == line.size() || line[i] == separator) {
            fields.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    return fields;
}

}  // namespace

Result<FanCurve> FanCurve::Make(std::vector<FanPoint> points) {
    if (std::string problem = FanCurveProblem(points); !problem.empty())
        return Failure{std::move(problem)};
    return FanCurve(std::move(points));
}

// One point without a power leaves powers_ empty, so Power returns nothing for the whole curve
// instead of interpolating a partial column.
FanCurve::FanCurve(std::vector<FanPoint> points) : points_(std::move(points)) {
    bool allPowers = true;
    for (const auto& p : points_) {
        flows_.push_back(p.flow);
        pressures_.push_back(p.pressure);
        allPowers &= p.power.has_value();
    }
    pressureSlopes_ = Slopes(flows_, pressures_);
    if (allPowers) {
        for (const auto& p : points_) powers_.push_back(*p.power);
        powerSlopes_ = Slopes(flows_, powers_);
    }
}

// Fritsch-Carlson: the secants' mean at inner points (0 where the secants' signs differ),
// then scaled down wherever the cubic would leave the monotone range of its interval.
std::vector<double> FanCurve::Slopes(const std::vector<double>& x, const std::vector<double>& y) {
    const std::size_t n = x.size();
    std::vector<double> secant(n - 1), m(n);
    // The slope of each interval between neighbouring points.
    for (std::size_t k = 0; k + 1 < n; ++k) secant[k] = (y[k + 1] - y[k]) / (x[k + 1] - x[k]);
    m[0] = secant[0];
    m[n - 1] = secant[n - 2];
    // Inner slopes are the secants' mean: secants 2 and 4 give 3, while secants 2 and -1 give 0,
    // so the curve is flat at a local peak and does not overshoot it.
    for (std::size_t k = 1; k + 1 < n; ++k)
        m[k] = secant[k - 1] * secant[k] <= 0 ? 0 : (secant[k - 1] + secant[k]) / 2;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        // A flat interval forces both of its end slopes to zero, so the cubic stays flat across
        // it.
        if (secant[k] == 0) {
            m[k] = m[k + 1] = 0;
            continue;
        }
        const double a = m[k] / secant[k], b = m[k + 1] / secant[k];
        const double r = a * a + b * b;
        // If a^2+b^2 > 9, both slopes are scaled so that it equals 9: a = b = 3 gives r = 18 and t
        // ≈ 0.707, so each slope becomes about 2.12 times the secant. The scaled m[k+1] is what
        // the next interval then checks.
        if (r > 9) {
            const double t = 3 / std::sqrt(r);
            m[k] = t * a * secant[k];
            m[k + 1] = t * b * secant[k];
        }
    }
    return m;
}

double FanCurve::Hermite(const std::vector<double>& x, const std::vector<double>& y,
                         const std::vector<double>& m, double at) {
    // Outside the points the end values are returned, so Covers is what tells a caller that a flow
    // lies beyond the curve.
    if (at <= x.front()) return y.front();
    if (at >= x.back()) return y.back();
    // upper_bound finds the first x above `at`, and minus one gives x[k] <= at < x[k+1]; k+1 stays
    // in range because `at` is below x.back().
    const std::size_t k =
        static_cast<std::size_t>(std::upper_bound(x.begin(), x.end(), at) - x.begin()) - 1;
    const double h = x[k + 1] - x[k], t = (at - x[k]) / h;
    const double t2 = t * t, t3 = t2 * t;
    // The Hermite basis with t in [0,1): t = 0 gives y[k] exactly, and the slopes are scaled by
    // the interval width h.
    return (2 * t3 - 3 * t2 + 1) * y[k] + (t3 - 2 * t2 + t) * h * m[k] +
           (-2 * t3 + 3 * t2) * y[k + 1] + (t3 - t2) * h * m[k + 1];
}

double FanCurve::Pressure(double flow) const {
    return Hermite(flows_, pressures_, pressureSlopes_, flow);
}

std::optional<double> FanCurve::Power(double flow) const {
    if (powers_.empty()) return std::nullopt;
    return Hermite(flows_, powers_, powerSlopes_, flow);
}

double FanCurve::MinPressure() const {
    return *std::min_element(pressures_.begin(), pressures_.end());
}

double FanCurve::MaxPressure() const {
    return *std::max_element(pressures_.begin(), pressures_.end());
}

Result<std::vector<FanPoint>> ParseFanCurveCsv(std::string_view text) {
    auto fail = [](std::size_t line, const std::string& what) {
        return Failure{"Строка " + std::to_string(line) + ": " + what};
    };
    // Skips a UTF-8 byte order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<FanPoint> points;
    std::size_t lineNumber = 0, start = 0;
    bool first = true;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Strips the carriage return left by CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (TrimView(line).empty()) continue;
        // A comma is the decimal comma: "2000,5,1100" would read as two numbers either way.
        const char separator = line.find(';') != std::string_view::npos ? ';' : '\t';
        const auto fields = Fields(line, separator);
        // Only the first non-blank line can be a header, and only if it has no digit; a later line
        // without digits fails as a bad number.
        const bool header = first && std::none_of(line.begin(), line.end(),
                                                  [](char ch) { return ch >= '0' && ch <= '9'; });
        first = false;
        if (header) continue;
        // A single field that holds a comma means a comma-separated file, e.g. "2000,1100", which
        // cannot be read because the comma is the decimal sign.
        if (fields.size() == 1 && line.find(',') != std::string_view::npos)
            return fail(lineNumber, "\"" + std::string(TrimView(line)) +
                                        "\": значения разделяются знаком \";\" или табуляцией, "
                                        "запятая - десятичный знак.");
        if (fields.size() < 2 || fields.size() > 3)
            return fail(lineNumber, "ожидается \"расход;давление[;мощность]\".");
        FanPoint p;
        std::optional<double> values[3];
        for (std::size_t i = 0; i < fields.size(); ++i) {
            values[i] = ParseTypedFloat(fields[i]);
            if (!values[i])
                return fail(lineNumber,
                            "\"" + std::string(TrimView(fields[i])) + "\" не является числом.");
        }
        p.flow = *values[0];
        p.pressure = *values[1];
        // Stays empty for a two-field line.
        p.power = values[2];
        points.push_back(p);
        if (text.size() == end) break;
    }
    return points;
}

}  // namespace kvilon
