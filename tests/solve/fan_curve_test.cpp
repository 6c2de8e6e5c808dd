// The fan's curve: what makes one, how it runs between its points, how a CSV file gives it.

#include "solve/fan_curve.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kvilon {
namespace {

// Wraps each pair as {flow, pressure} and leaves power empty, so only the cases that need power
// spell out full FanPoint values.
std::vector<FanPoint> Points(std::initializer_list<std::pair<double, double>> list) {
    std::vector<FanPoint> points;
    for (auto [q, p] : list) points.push_back({q, p, std::nullopt});
    return points;
}

TEST(FanCurve, RefusedPointsSayWhy) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<FanPoint> points;
        const char* says;
    };
    // Each refusal is checked by substring, so point numbers are 1-based. The cases cover fewer
    // than three points, an equal flow (point 2), a falling flow (point 3), a negative pressure, a
    // negative flow, a NaN pressure and a negative power.
    const Case cases[] = {
        {Points({}), "не менее трех точек (задано 0)"},
        {Points({{1000, 500}, {2000, 300}}), "не менее трех точек (задано 2)"},
        {Points({{1000, 500}, {1000, 400}, {3000, 100}}),
         "Точка 2 характеристики вентилятора: расход 1000 м3/ч не больше"},
        {Points({{1000, 500}, {3000, 400}, {2000, 100}}), "Точка 3"},
        {Points({{1000, 500}, {2000, -1}, {3000, 100}}),
         "Точка 2 характеристики вентилятора: "
         "отрицательное значение."},
        {Points({{-5, 500}, {2000, 300}, {3000, 100}}), "Точка 1"},
        {Points({{1000, 500}, {2000, nan}, {3000, 100}}), "значение не является числом."},
        {{{1000, 500, 1.0}, {2000, 300, -0.5}, {3000, 100, 1.0}}, "отрицательное значение."},
    };
    for (const auto& c : cases) {
        const auto curve = FanCurve::Make(c.points);
        EXPECT_FALSE(curve) << c.says;
        EXPECT_NE(curve.error().find(c.says), std::string::npos) << curve.error();
    }
}

TEST(FanCurve, ThroughItsPointsWithoutOvershootAndNotBeyondThem) {
    // A flat top, a steep fall and a tail: a plain cubic spline rises above the flat part and
    // dips below the tail's end.
    const auto curve = FanCurve::Make(
        Points({{0, 800}, {1000, 800}, {1500, 780}, {2000, 200}, {3000, 150}, {4000, 0}}));
    ASSERT_TRUE(curve);
    // The curve must hit every given point exactly, not just approximately.
    for (const auto& p : curve->Points()) EXPECT_DOUBLE_EQ(curve->Pressure(p.flow), p.pressure);
    double previous = curve->Pressure(0);
    for (double q = 0; q <= 4000; q += 5) {
        const double p = curve->Pressure(q);
        // The 1e-9 allowance tolerates rounding only; any real rise between points fails.
        EXPECT_LE(p, previous + 1e-9) << q;  // never rises
        EXPECT_GE(p, 0) << q;
        previous = p;
    }
    // Points at 0 and 1000 both have pressure 800, so a shape-keeping interpolation must return
    // exactly 800 at 500.
    EXPECT_DOUBLE_EQ(curve->Pressure(500), 800);  // the flat part stays flat
    EXPECT_TRUE(curve->Covers(0));
    EXPECT_TRUE(curve->Covers(4000));
    // Covers is bounded by the first and last flow, so 4000.5 is just outside.
    EXPECT_FALSE(curve->Covers(4000.5));
    EXPECT_EQ(curve->MaxPressure(), 800);
    EXPECT_EQ(curve->MinPressure(), 0);
    EXPECT_FALSE(curve->Power(1000));  // no power given
}

// Power comes from the points themselves: exact at a point (1.5 at 2000) and strictly between
// neighbours at 2500. A single missing power makes Power empty even where the other points have
// it.
TEST(FanCurve, PowerOnlyWhenEveryPointHasIt) {
    auto curve = FanCurve::Make({{1000, 500, 1.0}, {2000, 400, 1.5}, {3000, 200, 1.8}});
    ASSERT_TRUE(curve);
    EXPECT_DOUBLE_EQ(*curve->Power(2000), 1.5);
    EXPECT_GT(*curve->Power(2500), 1.5);
    EXPECT_LT(*curve->Power(2500), 1.8);
    curve = FanCurve::Make({{1000, 500, 1.0}, {2000, 400, std::nullopt}, {3000, 200, 1.8}});
    ASSERT_TRUE(curve);
    EXPECT_FALSE(curve->Power(2000));
}

TEST(FanCurveCsv, SeparatorsDecimalCommaAndHeader) {
    struct Case {
        const char* text;
        double secondPressure;
        bool power;
    };
    // The cases mix ';' and tab separators, decimal comma and point, a header row, CRLF endings, a
    // blank line, a missing final newline, spaces around fields and a leading UTF-8 byte-order
    // mark.
    const Case cases[] = {
        {"1000;500\n2000;400,5\n3000;200\n", 400.5, false},
        {"Расход;Давление;Мощность\r\n1000;500;1,2\r\n2000;400.5;1,5\r\n3000;200;1,7\r\n", 400.5,
         true},
        {"flow\tpressure\n1000\t500\n\n2000\t400,5\n3000\t200", 400.5, false},
        {"\xEF\xBB\xBF"
         "1000 ; 500 ; 1\n 2000;401;2\n3000;200;3\n",
         401, true},
    };
    for (const auto& c : cases) {
        const auto points = ParseFanCurveCsv(c.text);
        ASSERT_TRUE(points) << c.text << ": " << points.error();
        ASSERT_EQ(points->size(), 3u) << c.text;
        EXPECT_EQ((*points)[0].flow, 1000);
        EXPECT_EQ((*points)[1].flow, 2000);
        EXPECT_EQ((*points)[1].pressure, c.secondPressure);
        // Power is present only when a third column exists on every row.
        EXPECT_EQ((*points)[2].power.has_value(), c.power);
    }
}

TEST(FanCurveCsv, RefusedLinesNamed) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Line numbers are 1-based. A second header row is refused, and so are one or four columns. A
    // trailing ';' makes an empty fourth field. A comma-only line gets the separator hint even
    // after a header.
    const Case cases[] = {
        {"1000;500\n2000;abc\n", "Строка 2: \"abc\" не является числом."},
        {"header;line\nsecond;header\n", "Строка 2: \"second\" не является числом."},
        {"1000;500;1;2\n", "Строка 1: ожидается \"расход;давление[;мощность]\"."},
        {"1000\n", "Строка 1: ожидается"},
        {"1000;500\n2000;400;1;\n", "Строка 2: ожидается"},
        // A typo in the first row is no header; a comma between numbers is refused.
        {"O;1200\n1000;500\n", "Строка 1: \"O\" не является числом."},
        {"1000;500\n2000,5,1100\n",
         "Строка 2: \"2000,5,1100\": значения разделяются знаком \";\" или табуляцией"},
        {"flow,pressure\n1000,500\n", "Строка 2: \"1000,500\": значения разделяются"},
    };
    for (const auto& c : cases) {
        const auto points = ParseFanCurveCsv(c.text);
        EXPECT_FALSE(points) << c.text;
        EXPECT_NE(points.error().find(c.says), std::string::npos) << points.error();
    }
}

}  // namespace
}  // namespace kvilon
