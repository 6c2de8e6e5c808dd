#include "support/interpolation.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kvilon {
namespace {

using V = std::vector<double>;

TEST(Interpolation, OneDimension) {
    V x{0.1, 1, 1.5, 4, 10}, y{1, 2, 3, 4, 5};
    struct Case {
        double arg;
        long double expected;
    } cases[] = {{1.5, 3}, {2.75, 3.5}, {0.05, -7}, {12, -7}, {0.1, 1}, {10, 5}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ((double)Interpolate1D(x, y, c.arg, -7), (double)c.expected) << c.arg;

    EXPECT_DOUBLE_EQ((double)Interpolate1D(V{10, 5, 0}, V{0, 1, 2}, 2.5, -1), 1.5);  // descending
    EXPECT_EQ(Interpolate1D(V{1, 2, 2, 3}, V{10, 20, 30, 40}, 2, -1), 30);  // last equal key
    EXPECT_EQ(Interpolate1D(V{}, V{}, 1, -5), -5);
    EXPECT_EQ(Interpolate1D(V{1}, V{4}, 1, -5), 4);
    EXPECT_EQ(Interpolate1D(V{1}, V{4}, 2, -5), -5);
}

// Ascending keys found by halving: exactly what the scans find, at the keys, between them,
// outside them and for no number.
TEST(Interpolation, AscendingKeysAsTheScansFindThem) {
    const V x{0.2, 0.4, 0.6, 1, 4.2, 4.3, 10.5, 15}, y{1.3, 1.1, 1.07, 1, 0.9, 0.93, 0.5, 0.51};
    V args{-1, 0, 0.1999, 16, NAN, INFINITY};
    for (std::size_t i = 0; i < x.size(); ++i) {
        args.insert(args.end(), {x[i], std::nextafter(x[i], 0.0), std::nextafter(x[i], 99.0)});
        if (i + 1 < x.size()) args.push_back((x[i] + x[i + 1]) / 3 * 2 - x[i] / 3);
    }
    for (double arg : args) {
        const long double scanned = Interpolate1D(x, y, arg, -7),
                          halved = Interpolate1DAscending(x, y, arg, -7);
        EXPECT_TRUE(scanned == halved) << arg << ": " << scanned << " " << halved;
    }
    EXPECT_EQ(Interpolate1DAscending(x, V{1}, 0.5, -7), -7);  // fewer values than keys
}

TEST(Interpolation, TwoDimensionsColumnsFirst) {
    V cols{0, 10}, rows{0, 1, 2};
    V r0{0, 10}, r1{10, 30}, r2{20, 50};
    std::vector<std::span<const double>> t{r0, r1, r2};
    EXPECT_DOUBLE_EQ((double)Interpolate2D(cols, rows, t, 5, 1.5, -1), 27.5);  // rows 20 and 35
    EXPECT_DOUBLE_EQ((double)Interpolate2D(cols, rows, t, 10, 2, -1), 50);
    EXPECT_EQ(Interpolate2D(cols, rows, t, 11, 1, -1), -1);  // column outside, row inside
    EXPECT_EQ(Interpolate2D(cols, rows, t, 5, 3, -1), -1);
}

TEST(Interpolation, PickNode) {
    V x{0.1, 0.2, 0.3};
    struct Case {
        int mode;
        double arg, tolerance;
        int expected;
    } cases[] = {
        {0, 0.26, 0, 2},    {1, 0.26, 0.05, 2}, {1, 0.26, 0.1, 1},
        {2, 0.26, 0.05, 2}, {2, 0.21, 0.05, 1}, {0, 0.2, 0, 1},
        {0, 0.5, 0, -1},    {3, 0.26, 0, -1},   {0, 0.15, 0, 0},  // a tie goes to the first key
    };
    for (const auto& c : cases)
        EXPECT_EQ(PickNode(x, c.mode, c.arg, c.tolerance), c.expected) << c.mode << " " << c.arg;

    EXPECT_EQ(PickNode(V{1, 2, 2, 3}, 0, 2, 0), 1);  // first equal key
    EXPECT_EQ(PickNode(V{}, 0, 1, 0), -1);
    // Descending keys: mode 1 prefers the smaller key, mode 2 the larger.
    V d{0.3, 0.2, 0.1};
    EXPECT_EQ(PickNode(d, 1, 0.14, 0.05), 2);
    EXPECT_EQ(PickNode(d, 1, 0.16, 0.05), 1);
    EXPECT_EQ(PickNode(d, 2, 0.26, 0.05), 0);
    EXPECT_EQ(PickNode(d, 2, 0.24, 0.05), 1);
}

}  // namespace
}  // namespace kvilon
