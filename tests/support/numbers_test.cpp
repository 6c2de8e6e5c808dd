#include "support/numbers.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace kvilon {
namespace {

TEST(Rounding, HalfUpForPositiveHalvesEvenForNegative) {
    struct Case {
        long double x;
        std::int64_t expected;
    } cases[] = {{2.5L, 3}, {3.5L, 4}, {0.5L, 1},   {-0.5L, 0}, {-2.5L, -2},       {-3.5L, -4},
                 {2.4L, 2}, {2.6L, 3}, {-2.6L, -3}, {0, 0},     {1e30L, INT64_MAX}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfUp(c.x), c.expected) << (double)c.x;
}

TEST(Rounding, DecimalsOnTheBinaryValue) {
    EXPECT_EQ(RoundDecimals(3, 1.2046L), 1.205L);
    EXPECT_DOUBLE_EQ(static_cast<double>(RoundDecimals(2, 2.675)),
                     2.67);  // 2.675 is slightly below
    EXPECT_EQ(RoundDecimals(1, 0.25L), 0.3L);
    EXPECT_EQ(RoundDecimals(0, 7.5L), 8.0L);
    EXPECT_EQ(RoundDecimals(2, -1.005L), -1.0L);  // binary -1.00499..: below the half
}

TEST(Formats, GroupedAndPlain) {
    struct Case {
        int decimals, width;
        long double x;
        const char* grouped;
    } cases[] = {
        {0, 0, 0, "-"},
        {3, 0, 0, "-"},
        {2, 8, 3.14159L, "    3.14"},
        {2, 0, 1234.5L, "1`234.50"},
        {1, 0, -0.5L, "-0.5"},
        {1, 0, -2.5L, "-2.5"},
        {0, 0, 1234567, "1`234`567"},
        {0, 0, 123456789012345678.0L, "123`456`789`012`345`678"},
        {2, 0, 0.004L, "-"},      // shows as zero
        {0, 0, 999.5L, "1`000"},  // carry into a new group
        {2, 3, 1234.5L, "1`2"},   // padding cuts like the padding operation
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatGrouped(c.decimals, c.width, c.x), c.grouped);
        if (c.width == 0) {
            EXPECT_EQ(FormatReportNumber(c.decimals, c.x), c.grouped);
        }
    }
    EXPECT_EQ(FormatPlain(3, 2.5L), "2.500");
    EXPECT_EQ(FormatPlain(0, 0), "0");
    EXPECT_EQ(FormatPlain(2, 0), "0");
    EXPECT_EQ(FormatPlain(0, 12.5L), "13");  // exact half at the last digit goes up
    EXPECT_EQ(FormatPlain(0, 1234567), "1234567");
    EXPECT_EQ(FormatPlain(2, 2.675), "2.67");
}

// A value far beyond any physical one (a flow of 1e260 squared, the largest long double) still
// formats with all its digits; one far below shows as zero.
TEST(Formats, AnyFiniteValueFormats) {
    struct Case {
        int decimals;
        long double x;
        std::size_t integerDigits;  // 0: shows as zero
    } cases[] = {
        {3, 2e260L, 261},     {0, 4.7e511L, 512}, {3, LDBL_MAX, 4933},
        {2, -LDBL_MAX, 4933}, {18, 3e300L, 301},  {19, 12345.25L, 5},
        {3, 1e-100L, 0},      {0, -1e-4000L, 0},  {18, LDBL_TRUE_MIN, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.x));
        const std::string plain = FormatPlain(c.decimals, c.x);
        const std::string grouped = FormatGrouped(c.decimals, 0, c.x);
        if (c.integerDigits == 0) {
            EXPECT_EQ(plain, "0");
            EXPECT_EQ(grouped, "-");
            continue;
        }
        const std::size_t sign = c.x < 0 ? 1 : 0;
        const std::size_t fraction = c.decimals > 0 ? c.decimals + 1 : 0;
        EXPECT_EQ(plain.size(), sign + c.integerDigits + fraction);
        EXPECT_EQ(grouped.size(), plain.size() + (c.integerDigits - 1) / 3);
        EXPECT_NE(plain[sign], '0');
        if (std::fabs(c.x) < 1e308L) {
            EXPECT_NEAR(*ParseFloat(plain) / static_cast<double>(c.x), 1.0, 1e-15);
        }
    }
    EXPECT_EQ(FormatPlain(19, 12345.25L), "12345.2500000000000000000");
}

TEST(Formats, GeneralFloatText) {
    struct Case {
        double x;
        const char* text;
    } cases[] = {
        {0, "0"},
        {1, "1"},
        {1.205, "1.205"},
        {0.1, "0.1"},
        {-3.5, "-3.5"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e-7, "1.5E-7"},
        {1e15, "1E15"},
        {999999999999999, "999999999999999"},
        {2.5e20, "2.5E20"},
        {1.0 / 3, "0.333333333333333"},
        {0.000015, "1.5E-5"},
        {123456.789, "123456.789"},
        {0.1 + 0.2, "0.3"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFloatGeneral(c.x), c.text) << c.x;
}

// Fifteen significant digits as %.15g gives them, the exponent written "E-5", "E20": over
// values of every size and sign, near the switch to the exponent too.
TEST(Formats, GeneralFloatTextIsFifteenDigitG) {
    const auto reference = [](double x) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", x);
        std::string s = buf;
        const auto e = s.find('e');
        if (e == std::string::npos) return s;
        const int exponent = std::atoi(s.c_str() + e + 1);
        return s.substr(0, e) + "E" + std::to_string(exponent);
    };
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-7, 17);
    for (int i = 0; i < 200000; ++i) {
        double x = mantissa(random) * std::pow(10.0, exponent(random));
        if (i % 3 == 0) x = std::round(x * 1000) / 1000;
        if (x == 0) continue;
        ASSERT_EQ(FormatFloatGeneral(x), reference(x)) << x;
    }
    for (double x : {9.999999999999995e14, 9.9999999999999995e-5, 0.000099999999999999, -1e-4})
        EXPECT_EQ(FormatFloatGeneral(x), reference(x)) << x;
}

TEST(Formats, FloatsFitSixteenCharacters) {
    // Fifteen digits do not fit; fewer digits do, and the value stays the nearest one.
    struct Case {
        double x;
        const char* text;
    } cases[] = {
        {-1.23456789012345e-5, "-1.2345678901E-5"},
        {0.000123456789012345, "1.2345678901E-4"},
        {-0.000123456789012345, "-0.0001234567890"},
        {1.0 / 3, "0.333333333333333"},
    };
    for (const auto& c : cases) {
        std::string s = FormatFloatFitting(c.x, 16);
        EXPECT_LE(s.size(), 16u);
        auto back = ParseFloat(s);
        ASSERT_TRUE(back);
        EXPECT_NEAR(*back, c.x, std::abs(c.x) * 1e-9);
    }
    EXPECT_EQ(FormatFloatFitting(-1.23456789012345e-5, 16), "-1.2345678901E-5");
}

// The quick path of the file's float fields gives what the digit-by-digit search gives: the
// fifteen-digit general form wherever it fits, over values of every size and sign.
TEST(Formats, FittingFloatsTakeTheQuickPathOnlyWhenItIsTheSame) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-12, 18);
    for (int i = 0; i < 200000; ++i) {
        double x = mantissa(random) * std::pow(10.0, exponent(random));
        if (i % 3 == 0) x = std::round(x * 1000) / 1000;  // values as the calculation rounds them
        const std::string general = FormatFloatGeneral(x, 15);
        if (general.size() <= 16) {
            ASSERT_EQ(FormatFloatFitting(x, 16), general) << x;
        }
    }
    const std::pair<double, const char*> edges[] = {
        {0.0, "0"},      {-0.0, "0"},   {1e15, "1E15"}, {999999999999999.0, "999999999999999"},
        {1e-5, "1E-5"},  {0.0001, "0.0001"}, {123456789012.5, "123456789012.5"}};
    for (const auto& [x, text] : edges) EXPECT_EQ(FormatFloatFitting(x, 16), text) << x;
}

TEST(Parsing, Numbers) {
    EXPECT_EQ(ParseFloatOrZero("-"), 0);
    EXPECT_EQ(ParseFloatOrZero(""), 0);
    EXPECT_EQ(ParseFloatOrZero("1`234"), 0);
    EXPECT_EQ(ParseFloatOrZero("2.500"), 2.5L);
    EXPECT_EQ(ParseFloatOrZero(" 1E-5 "), static_cast<long double>(1e-5));
    EXPECT_EQ(ParseFloatOrZero("+3"), 3);
    EXPECT_EQ(ParseFloatOrZero("nan"), 0);
    EXPECT_EQ(ParseFloatOrZero("inf"), 0);
    EXPECT_EQ(ParseFloatOrZero("1e999"), 0);
    EXPECT_EQ(ParseFloatOrZero("0x10"), 0);
    EXPECT_EQ(ParseFloatOrZero("+-3"), 0);
    EXPECT_EQ(ParseInt32("-12").value_or(99), -12);
    EXPECT_FALSE(ParseInt32("+-5"));
    EXPECT_FALSE(ParseInt32("12a"));
    EXPECT_FALSE(ParseInt32("99999999999"));
    EXPECT_FALSE(ParseInt32(""));
}

}  // namespace
}  // namespace kvilon
