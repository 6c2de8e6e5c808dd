// The compensation choosing by noise: every device way recalculated with its room level, and
// a room limit that turns the choice away from the device pressure alone would take.

#include "session/compensation/noise_choice.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "calculation/calc_fixture.hpp"
#include "diagram/fan_chart.hpp"
#include "fake_ui.hpp"
#include "session/compensation/apply_change.hpp"
#include "session/session.hpp"
#include "session_access.hpp"
#include "support/numbers.hpp"
#include "test_support.hpp"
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

namespace kvilon {
namespace {

// The desktop program on office-supply, calculated, with the end section of the most excess
// head as the one whose room decides.
class NoiseCompensation : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::WriteFile(folder / "blank.rtf", "{\\rtf1}");
        const auto copy = folder / "office-supply.sxm";
        std::filesystem::copy_file(std::string(KVILON_EXAMPLES) + "/office-supply.sxm", copy);
        ASSERT_TRUE(session.Start(copy.string()));
        ASSERT_EQ(session.Calc().Calculate(), CalcOutcome::Calculated);
        for (std::size_t i : EndsToCompensate(ws()))
            if (!row || shem()[i].napor > shem()[*row].napor) row = i;
        ASSERT_TRUE(row);
        ui.boxes.clear();
    }
    Workspace& ws() { return MutableWorkspace(session); }
    const std::vector<ShemRecord>& shem() { return ws().scheme.Shem.rows; }
    std::int32_t Section() { return shem()[*row].N_uch; }
    // A room on the section whose limit, `between`, lies halfway between the A level the
    // pressure's choice leaves and the quietest way's; else `limit`.
    NoiseInputs Room(std::optional<NoiseLimit> limit = std::nullopt) {
        NoiseInputs in;
        in.fan = FanSoundInput{.rpm = 960};
        in.rooms = {{.N_uch = Section(), .absorptionArea = 30}};
        if (limit) {
            in.rooms[0].limit = *limit;
            return in;
        }
        const std::vector<WayNoise> ways = NoiseOfWays(ws(), *row, in, ui);
        double quiet = ways[0].room->dba;
        for (const WayNoise& w : ways) quiet = std::min(quiet, w.room->dba);
        in.rooms[0].limit = {NoiseLimit::Kind::DbA,
                             (ways[*ChooseByPressure(ways)].room->dba + quiet) / 2};
        return in;
    }
    // What each end section should get: its way by noise, else by pressure.
    std::map<std::int32_t, WayNoise> Expected(const NoiseInputs& in) {
        std::map<std::int32_t, WayNoise> expected;
        for (std::size_t r : EndsToCompensate(ws())) {
            const std::vector<WayNoise> ways = NoiseOfWays(ws(), r, in, ui);
            const auto chosen = ChooseByNoise(ways);
            expected[shem()[r].N_uch] = ways[chosen ? *chosen : *ChooseByPressure(ways)];
        }
        return expected;
    }
    void ExpectNoiseRecomputed() {
        Workspace copy = ws();
        const CalculatedNoise fresh = CalculateNoise(copy, session.Tools().NoiseData());
        const CalculatedNoise now = session.Tools().Noise();
        ASSERT_TRUE(fresh.noise && now.noise);
        ASSERT_EQ(now.noise->rooms.size(), fresh.noise->rooms.size());
        for (std::size_t i = 0; i < now.noise->rooms.size(); ++i) {
            EXPECT_EQ(now.noise->rooms[i].lp, fresh.noise->rooms[i].lp);
            EXPECT_EQ(now.noise->rooms[i].ok, fresh.noise->rooms[i].ok);
        }
    }

    testing::TempFolder folder;
    FakeUserInterface ui;
    Session session{ui, folder.Path()};
    std::optional<std::size_t> row;
};

TEST_F(NoiseCompensation, AllEndsByNoiseTakeTheQuietWayWhereTheRoomAsksForIt) {
    const NoiseInputs in = Room();
    ASSERT_TRUE(session.Tools().WriteNoise(in));
    const std::size_t elements = ws().scheme.Mest.Size();
    ui.answers = {6};  // "Отмена", one place further with the noise's answer
    EXPECT_FALSE(session.Tools().CompensateAllEnds());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              "|Погасить избыточное давление на всех концевых участках ?|Выберите способ:|");
    EXPECT_EQ(ui.boxes[0].buttons, (Buttons{"  Диафрагмы  ", "  Дроссель-клапаны  ", "  Шиберы  ",
                                            "  Меньшие сечения  ", "  По шуму  ", "   Отмена   "}));
    EXPECT_EQ(ws().scheme.Mest.Size(), elements);

    const std::map<std::int32_t, WayNoise> expected = Expected(in);
    {
        const std::vector<WayNoise> ways = NoiseOfWays(ws(), *row, in, ui);
        ASSERT_NE(expected.at(Section()).added, ways[*ChooseByPressure(ways)].added);
    }
    ui.boxes.clear();
    ui.answers = {5};
    ASSERT_TRUE(session.Tools().CompensateAllEnds());
    EXPECT_EQ(ws().scheme.Mest.Size(), elements + expected.size());
    ASSERT_EQ(ui.boxes.size(), 2u);
    const std::string& said = ui.boxes[1].text;
    for (const auto& [section, way] : expected)
        EXPECT_NE(said.find("|Участок № " + std::to_string(section) + ": " + way.added + ", было"),
                  std::string::npos)
            << section << said;
    EXPECT_EQ(said.find("глушитель"), std::string::npos) << said;

    ExpectNoiseRecomputed();
    const CalculatedNoise after = session.Tools().Noise();
    ASSERT_TRUE(after.noise);
    for (const RoomNoise& room : after.noise->rooms) EXPECT_TRUE(room.ok);
}

TEST_F(NoiseCompensation, WhereNoWayMeetsTheLimitTheSilencerIsNamedBandByBand) {
    NoiseInputs in = Room();
    const std::vector<WayNoise> ways = NoiseOfWays(ws(), *row, in, ui);
    const WayNoise& loud = ways[*ChooseByPressure(ways)];
    int quiet = loud.room->nr;
    for (const WayNoise& w : ways) quiet = std::min(quiet, w.room->nr);
    const NoiseLimit limit{NoiseLimit::Kind::Nr, quiet - 3.0};
    in = Room(limit);
    {
        // The choice keeps the way it applied and the silencer's loss band by band.
        Workspace copy = ws();
        const auto done = CompensateAllEndsByNoise(copy, in, ui);
        ASSERT_TRUE(done);
        const auto e = std::find_if(done->begin(), done->end(), [&](const EndCompensation& d) {
            return d.section == Section();
        });
        ASSERT_NE(e, done->end());
        EXPECT_EQ(e->way, loud.way);
        EXPECT_EQ(e->index, loud.index);
        EXPECT_EQ(e->silencer, RequiredInsertionLoss(loud.room->lp, limit));
    }
    ASSERT_TRUE(session.Tools().WriteNoise(in));
    ui.answers = {5};
    ASSERT_TRUE(session.Tools().CompensateAllEnds());
    ASSERT_EQ(ui.boxes.size(), 2u);
    const std::string& said = ui.boxes[1].text;
    const std::string line = "|Участок № " + std::to_string(Section()) + ": " + loud.added;
    const std::size_t at = said.find(line);
    ASSERT_NE(at, std::string::npos) << said;
    const std::size_t noteAt = said.find('|', at + 1) + 1;
    const std::string note = said.substr(noteAt, said.find('|', noteAt) - noteAt);
    const std::string head =
        "  ни одно устройство не выдерживает " + LimitText(limit) + ", нужен глушитель: ";
    ASSERT_EQ(note.rfind(head, 0), 0u) << note;

    // Each band named with its loss: with it the band is within the limit's curve, with a dB
    // less it is not; the bands named are the ones the room fails.
    RoomNoise room = *loud.room;
    room.limit = limit;
    const Spectrum curve = NrCurve(static_cast<int>(limit.value));
    std::vector<std::size_t> named;
    std::istringstream bands(note.substr(head.size()));
    for (std::string item; std::getline(bands, item, ',');) {
        int hz = 0, db = 0;
        ASSERT_EQ(std::sscanf(item.c_str(), " %d Гц - %d дБ", &hz, &db), 2) << item;
        std::size_t b = 0;
        while (b < kBandCount && kBands[b] != hz) ++b;
        ASSERT_LT(b, kBandCount) << item;
        named.push_back(b);
        EXPECT_LE(room.lp[b] - db, curve[b]) << item;
        EXPECT_GT(room.lp[b] - (db - 1), curve[b]) << item;
    }
    std::vector<std::size_t> failing;
    for (std::size_t b = 0; b < kBandCount; ++b)
        if (room.lp[b] > curve[b]) failing.push_back(b);
    EXPECT_FALSE(failing.empty());
    EXPECT_EQ(named, failing);
    ExpectNoiseRecomputed();
}

// The wizard's ways with their rooms, computed once when the section is chosen; with a fan
// curve the level a way promises is the one the scheme's noise shows once it is applied.
TEST_F(NoiseCompensation, TheWizardShowsTheLevelTheSchemeWillHave) {
    ASSERT_FALSE(session.Tools().Compensation(row)->HasNoise());
    const auto design = DesignPoint(ws().scheme.Shem);
    ASSERT_TRUE(design);
    const double q = design->flow, p = design->pressure;
    ws().extras.fanCurve = {{0.4 * q, 1.6 * p, 2.1}, {q, 1.2 * p, 3.0}, {1.6 * q, 0.5 * p, 3.5}};
    ASSERT_TRUE(session.Tools().WriteNoise(Room({{NoiseLimit::Kind::Nr, 30}})));
    auto wizard = session.Tools().Compensation(row);
    ASSERT_TRUE(wizard && wizard->HasNoise());
    const std::vector<const WayNoise*> valves = wizard->NoiseOf(WizardPage::Valve);
    ASSERT_EQ(valves.size(), Valve(wizard->Input()).entries.size());
    for (std::size_t i = 0; i < valves.size(); ++i) EXPECT_EQ(valves[i]->index, i);
    ASSERT_EQ(wizard->NoiseOf(WizardPage::Gate).size(), 1u);
    EXPECT_TRUE(wizard->NoiseOf(WizardPage::Sections).empty());

    const WayNoise& gate = *wizard->NoiseOf(WizardPage::Gate)[0];
    const WayNoiseText text = NoiseTextOf(gate);
    EXPECT_EQ(text.level,
              FormatPlain(1, gate.room->dba) + " дБА, NR" + std::to_string(gate.room->nr));
    EXPECT_EQ(text.limit, "NR30");
    EXPECT_EQ(text.verdict, gate.room->ok ? "в норме" : "выше нормы");
    EXPECT_EQ(NoiseTextOf(WayNoise{}).level, "нет помещения");
    // Over a dBA limit by less than the shown 0.1 dB, the excess is its own figure.
    for (const auto& [dba, verdict] :
         {std::pair{42.43, "выше нормы на 0.03 дБА"}, {44.46, "выше нормы на 2.1 дБА"}}) {
        WayNoise loud;
        loud.room = RoomNoise{.dba = dba, .limit = {NoiseLimit::Kind::DbA, 42.4}, .ok = false};
        EXPECT_EQ(NoiseTextOf(loud).verdict, verdict);
    }

    wizard->Calculate(CompensationWay::Gate, ui);
    ASSERT_TRUE(session.Tools().CompensationApplied(*wizard, 0));
    const CalculatedNoise after = session.Tools().Noise();
    ASSERT_TRUE(after.duty.actualFlows);
    ASSERT_TRUE(after.noise);
    ASSERT_EQ(after.noise->rooms.size(), 1u);
    for (std::size_t b = 0; b < kBandCount; ++b)
        EXPECT_NEAR(after.noise->rooms[0].lp[b], gate.room->lp[b], 1e-9) << b;
}

}  // namespace
}  // namespace kvilon
