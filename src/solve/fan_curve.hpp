#pragma once
// A fan's curve: total pressure (and, when known, shaft power) against flow, from a table of
// points. Between the points it is a monotone cubic (Fritsch-Carlson): it never overshoots
// the points, so a falling curve never rises between two of them. Beyond the first and the
// last point it is not defined: callers ask Covers() and report a point outside as such.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.hpp"
#include "workspace/scheme_extras.hpp"

namespace kvilon {

class FanCurve {
  public:
    // The curve through the points, or why they make none (the user's message).
    static Result<FanCurve> Make(std::vector<FanPoint> points);

    double MinFlow() const { return points_.front().flow; }
    double MaxFlow() const { return points_.back().flow; }
    bool Covers(double flow) const { return flow >= MinFlow() && flow <= MaxFlow(); }
    // Within [MinFlow, MaxFlow]; the nearer end's value outside it.
    double Pressure(double flow) const;
    // Only when every point has its power.
    std::optional<double> Power(double flow) const;
    double MinPressure() const;
    double MaxPressure() const;
    const std::vector<FanPoint>& Points() const { return points_; }

  private:
    explicit FanCurve(std::vector<FanPoint> points);
    static std::vector<double> Slopes(const std::vector<double>& x, const std::vector<double>& y);
    static double Hermite(const std::vector<double>& x, const std::vector<double>& y,
                          const std::vector<double>& m, double at);

    std::vector<FanPoint> points_;
    std::vector<double> flows_, pressures_, powers_;
    std::vector<double> pressureSlopes_, powerSlopes_;
};

// The points of a CSV text: "flow;pressure[;power]" per line, ";" or a tab between the fields
// and "," the decimal comma; a first line without a digit is a header.
// Empty lines are skipped. A failure says which line and what is wrong.
Result<std::vector<FanPoint>> ParseFanCurveCsv(std::string_view text);

}  // namespace kvilon
