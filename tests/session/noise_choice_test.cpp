// The compensation choosing by noise: every device way recalculated with its room level, and
// a room limit that turns the choice away from the device pressure alone would take.

#include "session/compensation/noise_choice.hpp"

#include <gtest/gtest.h>

#include "calculation/calc_fixture.hpp"
#include "fake_ui.hpp"
#include "session/compensation/apply_change.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

TEST(NoiseChoice, NoiseTurnsTheChoiceAwayFromPressureAlone) {
    testing::Calc c(0);
    ASSERT_TRUE(
        ReadTableSet(std::string(KVILON_EXAMPLES) + "/office-supply.sxm", c.ws.scheme.Tables()));
    ParametersFromParam(c.ws);
    ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
    FakeUserInterface ui;
    // The end section with the most excess head.
    std::optional<std::size_t> row;
    const auto& shem = c.ws.scheme.Shem.rows;
    for (std::size_t i = 0; i < shem.size(); ++i)
        if (NeedsCompensation(shem[i]) && (!row || shem[i].napor > shem[*row].napor)) row = i;
    ASSERT_TRUE(row);
    const std::size_t elements = c.ws.scheme.Mest.Size();
    NoiseInputs inputs;
    inputs.fan = FanSoundInput{.rpm = 960};
    inputs.rooms = {{.N_uch = shem[*row].N_uch, .absorptionArea = 30}};

    std::vector<WayNoise> ways = NoiseOfWays(c.ws, *row, inputs, ui);
    ASSERT_GE(ways.size(), 3u);
    for (const WayNoise& w : ways) {
        ASSERT_TRUE(w.room) << w.added;
        EXPECT_LT(w.leftOver, shem[*row].napor * 0.2) << w.added;
    }
    const std::size_t byPressure = *ChooseByPressure(ways);
    // A limit between the pressure's choice and the quietest way.
    std::size_t quietest = 0;
    for (std::size_t i = 0; i < ways.size(); ++i)
        if (ways[i].room->dba < ways[quietest].room->dba) quietest = i;
    const double loud = ways[byPressure].room->dba, quiet = ways[quietest].room->dba;
    ASSERT_GT(loud, quiet + 0.5) << "the pressure's choice is the quietest already";
    inputs.rooms[0].limit = {NoiseLimit::Kind::DbA, (loud + quiet) / 2};
    ways = NoiseOfWays(c.ws, *row, inputs, ui);
    const auto byNoise = ChooseByNoise(ways);
    ASSERT_TRUE(byNoise);
    EXPECT_NE(ways[*byNoise].way, ways[byPressure].way);
    EXPECT_TRUE(ways[*byNoise].room->ok);
    EXPECT_FALSE(ways[byPressure].room->ok);

    // No way is quiet enough: a silencer is needed.
    inputs.rooms[0].limit = {NoiseLimit::Kind::DbA, quiet - 1};
    EXPECT_FALSE(ChooseByNoise(NoiseOfWays(c.ws, *row, inputs, ui)));
    // The scheme itself is left as it was.
    EXPECT_EQ(c.ws.scheme.Mest.Size(), elements);
}

}  // namespace
}  // namespace kvilon
