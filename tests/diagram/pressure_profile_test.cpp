#include "diagram/pressure_profile.hpp"

#include <gtest/gtest.h>

#include "calculation/calc_fixture.hpp"

namespace kvilon {
namespace {

// A calculated network 1 <- 2 <- {3, 4}: the profile follows the main line, or the path to
// the section asked for, with the heads and losses the calculation stored.
TEST(PressureProfile, FollowsTheMainLineOrThePathAsked) {
    testing::Calc c(0);
    c.Section(1, "2", 0);
    c.Section(2, "3,4", 0);
    c.Section(3, "", 500);
    c.Section(4, "", 300);
    c.Element(3, 65, 2.5);  // the branch to 3 loses more: the main line ends there
    c.S(2).L_uch = 4;
    ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
    const auto& rows = c.ws.scheme.Shem.rows;

    const PressureProfile main = BuildProfile(c.ws.scheme.Shem, std::nullopt, 0);
    ASSERT_EQ(main.steps.size(), 3u);
    EXPECT_TRUE(main.mainLine);
    EXPECT_EQ(main.lengthCaption, "Участки по длине от вентилятора");
    // The same network ventilated naturally has no fan to count from.
    EXPECT_EQ(BuildProfile(c.ws.scheme.Shem, std::nullopt, 2).lengthCaption,
              "Участки по длине от начала сети");
    EXPECT_EQ(main.title, "Напор по главной линии от участка № 1 до участка № 3");
    EXPECT_EQ(main.steps[2].number, 3);
    EXPECT_EQ(main.length, 24);
    EXPECT_EQ(main.steps[1].from, 10);
    EXPECT_EQ(main.steps[1].to, 14);
    for (const ProfileStep& s : main.steps) {
        const ShemRecord& r = rows[s.row];
        EXPECT_EQ(s.headStart, r.napor1);
        EXPECT_EQ(s.headEnd, r.napor);
        EXPECT_NEAR(s.friction + s.local, r.poter, 1e-9);
    }
    // The head falls continuously: each section starts with what the one before left.
    EXPECT_EQ(main.steps[1].headStart, main.steps[0].headEnd);
    EXPECT_EQ(main.steps[2].headEnd, 0);
    EXPECT_EQ(main.highHead, main.steps[0].headStart);
    EXPECT_GT(main.maxLoss, 0);

    const PressureProfile branch = BuildProfile(c.ws.scheme.Shem, 3, 0);
    ASSERT_EQ(branch.steps.size(), 3u);
    EXPECT_FALSE(branch.mainLine);
    EXPECT_EQ(branch.title, "Напор на пути от участка № 1 до участка № 4");
    EXPECT_GT(branch.steps[2].headEnd, 0);  // the excess head of the shorter branch

    // A loop gives no profile.
    c.S(1).N_pred = "2";
    c.S(2).N_pred = "1";
    EXPECT_TRUE(BuildProfile(c.ws.scheme.Shem, std::nullopt, 0).steps.empty());
    EXPECT_TRUE(BuildProfile(c.ws.scheme.Shem, 99, 0).steps.empty());
}

TEST(PressureProfile, AxisTicksAreRoundAndCoverTheRange) {
    struct Case {
        double low, high;
        int count;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        {0, 571.2, 5, {0, 200, 400, 600}},
        {0, 571.2, 2, {0, 500, 1000}},
        {-12, 30, 4, {-20, 0, 20, 40}},
        {0, 0.37, 4, {0, 0.1, 0.2, 0.3, 0.4}},
        {0, 0, 5, {0}},  // nothing to show: one tick
    };
    for (const Case& c : cases) {
        const auto ticks = AxisTicks(c.low, c.high, c.count);
        ASSERT_EQ(ticks.size(), c.ticks.size()) << c.high;
        for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.ticks[i], 1e-9);
    }
    EXPECT_EQ(TickText(0.30000000000000004, 0.1), "0.3");
    EXPECT_EQ(TickText(600, 200), "600");
    EXPECT_EQ(TickText(54.5, 0.1), "54.5");
}

}  // namespace
}  // namespace kvilon
