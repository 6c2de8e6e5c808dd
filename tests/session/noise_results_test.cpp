#include "session/noise_results.hpp"

#include <gtest/gtest.h>

namespace kvilon {
namespace {

// A room within its limit and one over it by an A-weighted limit in two bands, the levels
// rounded to one decimal (a level below zero keeps its sign).
TEST(NoiseResults, OneRowPerRoomWithTheFailingBands) {
    SchemeNoise noise;
    noise.rooms = {{.N_uch = 4,
                    .lp = {52.04, 44.96, 38, 31.5, 25, 19.25, 12, -3.06},
                    .dba = 34.95,
                    .nr = 29,
                    .limit = {NoiseLimit::Kind::Nr, 35}},
                   {.N_uch = 12,
                    .lp = {70, 66, 61, 55, 50, 44, 38, 30},
                    .dba = 58.26,
                    .nr = 53,
                    .limit = {NoiseLimit::Kind::DbA, 40},
                    .ok = false,
                    .failingBands = {2, 3}}};
    const std::vector<NoiseResultRow> rows = NoiseResultRows(noise);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].section, "4");
    EXPECT_EQ(rows[0].lp, (std::array<std::string, kBandCount>{"52.0", "45.0", "38.0", "31.5",
                                                               "25.0", "19.3", "12.0", "-3.1"}));
    EXPECT_EQ(rows[0].dba, "35.0");
    EXPECT_EQ(rows[0].nr, "NR29");
    EXPECT_EQ(rows[0].limit, "NR35");
    EXPECT_TRUE(rows[0].ok);
    EXPECT_EQ(rows[0].failing, "");
    EXPECT_EQ(rows[1].section, "12");
    EXPECT_EQ(rows[1].limit, LimitShown({NoiseLimit::Kind::DbA, 40}));
    EXPECT_FALSE(rows[1].ok);
    EXPECT_EQ(rows[1].failing, "250, 500 Гц");
}

}  // namespace
}  // namespace kvilon
