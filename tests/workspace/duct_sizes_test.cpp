/*
 * Checks the duct-size tables: rounding a required diameter to a listed one, picking a standard
 * rectangle for a material and a cross-section area, and telling whether given sizes are standard.
 * StandardRectSize takes the area in square metres and gives its sides in millimetres, as the
 * check a * b / 1e6 against the area shows.
 */
#include "workspace/duct_sizes.hpp"

#include <gtest/gtest.h>

namespace kvilon {
namespace {

// Rounds up to the next listed diameter: 101 gives 125 and 320 gives 325. Above the largest, the
// largest is returned (2500 gives 2000), and 0 gets the smallest, 100.
TEST(DuctSizes, StandardSizesCoverWhatIsRequired) {
    EXPECT_EQ(StandardDiameter(101), 125);
    EXPECT_EQ(StandardDiameter(315), 315);
    EXPECT_EQ(StandardDiameter(320), 325);
    EXPECT_EQ(StandardDiameter(2500), 2000);
    EXPECT_EQ(StandardDiameter(0), 100);

    // The material name picks the size family, in any letter case, as "ВиНиПлАсТ" shows. For 0.021
    // m², plywood gives 150x150 = 0.0225 m², while brick gives 140x270.
    struct Case {
        const char* material;
        long double area;
        double a, b;
    } cases[] = {
        {"фанера", 0.021, 150, 150},
        {"кирпич", 0.021, 140, 270},
        {"асбоцементные новые", 0.035, 150, 300},
        {"винипласт", 0.6, 500, 1000},
        {"ВиНиПлАсТ", 0.016, 100, 160},
        {"cталь новые", 0.22, 400, 600},
        {"cталь новые", 0.2, 400, 500},
        {"cталь новые", 100, 3200, 4000},
        {"Кирпичная кладка", 0.5, 650, 790},
    };
    for (const auto& c : cases) {
        auto s = StandardRectSize(c.material, c.area);
        EXPECT_EQ(s.a, c.a) << c.material << " " << (double)c.area;
        EXPECT_EQ(s.b, c.b) << c.material << " " << (double)c.area;
    }
}

// The probe stops below 12.8 m², the area of 3200x4000. A larger request, such as 100 m², still
// gets that rectangle and would not be covered.
TEST(DuctSizes, EveryGeneralSizeCoversItsArea) {
    // Probe just above each listed area: the chosen size must cover the requested area.
    for (long double area = 0.001L; area < 12.8L; area += 0.001L) {
        auto s = StandardRectSize("сталь", area);
        // The 1e-12 absorbs rounding in the millimetre-to-metre division, so an exact fit is not
        // failed by a rounding error.
        EXPECT_GE(s.a * s.b / 1e6 + 1e-12, (double)area) << (double)area;
    }
}

// A listed size counts in either order, but a near miss does not: 405x600 and 150x225 are refused,
// and so is 4000x4000, above the largest listed rectangle.
TEST(DuctSizes, StandardOrNot) {
    struct Case {
        double a, b;
        bool standard;
    } rects[] = {
        {400, 600, true},                      // the general family's, either way round
        {600, 400, true},   {150, 300, true},  // asbestos cement
        {160, 200, true},                      // vinyl plastic
        {530, 1060, true},                     // brick
        {150, 220, true},   {850, 920, true},   {920, 850, true},  // the panel series
        {250, 1020, false}, {50, 220, false},   {150, 225, false},
        {405, 600, false},  {3200, 4000, true}, {4000, 4000, false},
    };
    for (const auto& c : rects)
        EXPECT_EQ(IsStandardRect(c.a, c.b), c.standard) << c.a << "x" << c.b;
    EXPECT_TRUE(IsStandardDiameter(100));
    EXPECT_TRUE(IsStandardDiameter(325));
    EXPECT_TRUE(IsStandardDiameter(2000));
    EXPECT_FALSE(IsStandardDiameter(320));
    EXPECT_FALSE(IsStandardDiameter(2200));
    // Each listed diameter rounds to itself, so rounding never moves a size that is already
    // standard.
    for (double d : StandardDiameters()) EXPECT_EQ(StandardDiameter(d), d);
}

}  // namespace
}  // namespace kvilon
