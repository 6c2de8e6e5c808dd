// The scheme's sound data in the session: kept in the side file, one step of the history,
// a part that does not read said once on opening, and the noise computed at the duty
// kvilon-calc chooses.

#include <gtest/gtest.h>

#include "fake_ui.hpp"
#include "session/session.hpp"
#include "session_access.hpp"
#include "test_builders.hpp"
#include "test_support.hpp"
#include "workspace/predecessors.hpp"
#include "workspace/side_file.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

namespace fs = std::filesystem;

class NoiseData : public ::testing::Test {
  protected:
    testing::ProgramFolder folder;
    FakeUserInterface ui;
    Session session{ui, folder};

    std::string Office(const std::string& name) {
        const fs::path path = folder / name;
        fs::copy_file(fs::path(KVILON_EXAMPLES) / "office-supply.sxm", path,
                      fs::copy_options::overwrite_existing);
        return path.string();
    }
    Workspace& ws() { return MutableWorkspace(session); }
    std::int32_t FirstEnd() {
        for (const ShemRecord& s : ws().scheme.Shem.rows)
            if (IsEndSection(s)) return s.N_uch;
        return 0;
    }
};

NoiseInputs LoudRoom(std::int32_t section) {
    NoiseInputs in;
    in.fan = FanSoundInput{.rpm = 2900};
    in.rooms = {{.N_uch = section, .volume = 60, .reverberationTime = 0.6, .distance = 1}};
    return in;
}

TEST_F(NoiseData, WrittenAsOneStepSavedAndUndone) {
    std::vector<EditStep> steps;
    session.Edits().SetEditListener({[&](EditStep s) { steps.push_back(std::move(s)); }, [] {}});
    const std::string path = Office("a.sxm");
    ASSERT_TRUE(session.Start(path));
    EXPECT_EQ(session.Tools().NoiseData(), NoiseInputs{});
    const NoiseInputs in = LoudRoom(FirstEnd());

    ASSERT_TRUE(session.Tools().WriteNoise(in));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].what, "Шум");
    EXPECT_TRUE(ws().state.schemeModified);
    EXPECT_EQ(session.Tools().NoiseData(), in);
    EXPECT_FALSE(session.Tools().WriteNoise(in));

    session.Files().Save();
    ASSERT_TRUE(session.Files().LoadSheme(path, true));
    EXPECT_EQ(session.Tools().NoiseData(), in);
    // Read back in another layout, the same data are still no change.
    EXPECT_FALSE(session.Tools().WriteNoise(in));
    EXPECT_EQ(steps.size(), 1u);

    session.Edits().RestoreEdit(*steps[0].before);
    EXPECT_EQ(session.Tools().NoiseData(), NoiseInputs{});
    EXPECT_FALSE(ws().extras.noise);
}

TEST_F(NoiseData, APartThatDoesNotReadIsSaidOnceWithTheOthersAndLeftOut) {
    const std::string path = Office("a.sxm");
    const fs::path side = folder / "a.kvx";
    struct Case {
        const char* part;
        const char* reason;
    };
    for (const Case& c : {Case{"7", "ожидается объект"},
                          Case{R"({"rooms": {}})", "\"rooms\" должно быть списком"}}) {
        SCOPED_TRACE(c.part);
        testing::WriteFile(
            side, std::string(R"({"kvilon_side": 1, "closed": [3], "noise": )") + c.part + "}");
        ui.boxes.clear();
        ASSERT_TRUE(session.Files().LoadSheme(path, true));
        EXPECT_EQ(ui.OnlyText(), "|Файл " + side.string() +
                                     " прочитан не полностью:|Данные по шуму не загружены: " +
                                     c.reason + ".|Схема открыта без этих данных.|");
        EXPECT_EQ(ws().extras.closed, (std::set<std::int32_t>{3}));
        EXPECT_FALSE(ws().extras.noise);
        std::string kept = c.part;  // kept for the file, as its value
        std::erase(kept, ' ');
        EXPECT_EQ(ws().extras.unread.at(kNoisePartName), kept);
        // Nothing is said again when the noise is computed.
        ui.boxes.clear();
        EXPECT_TRUE(session.Tools().Noise().noise);
        EXPECT_TRUE(ui.boxes.empty());
    }
}

// The window's noise is kvilon-calc's: the design duty, or the actual flows on the fan's
// curve; the tables of the window are left as they were.
TEST_F(NoiseData, ComputedAtTheDutyOfTheFanCurve) {
    ASSERT_TRUE(session.Start(Office("a.sxm")));
    const std::int32_t end = FirstEnd();
    ASSERT_TRUE(session.Tools().WriteNoise(LoudRoom(end)));
    const auto shem = ws().scheme.Shem.rows;
    const auto mest = ws().scheme.Mest.rows;

    const CalculatedNoise design = session.Tools().Noise();
    ASSERT_TRUE(design.noise);
    EXPECT_FALSE(design.duty.actualFlows);
    EXPECT_TRUE(design.duty.conditions.velocities.empty());
    EXPECT_GT(design.duty.conditions.fanFlow, 0);
    ASSERT_EQ(design.noise->rooms.size(), 1u);
    EXPECT_EQ(design.noise->rooms[0].N_uch, end);
    EXPECT_FALSE(design.noise->fanAssumed);
    EXPECT_EQ(ws().scheme.Shem.rows, shem);
    EXPECT_EQ(ws().scheme.Mest.rows, mest);

    // A curve through 1.2 times the design loss gives more air than designed.
    const double q = design.duty.conditions.fanFlow, p = design.duty.conditions.fanPressure;
    ws().extras.fanCurve = {{0.4 * q, 1.6 * p, 2.0}, {q, 1.2 * p, 3.0}, {1.6 * q, 0.5 * p, 3.5}};
    const CalculatedNoise actual = session.Tools().Noise();
    ASSERT_TRUE(actual.noise);
    EXPECT_TRUE(actual.duty.actualFlows);
    EXPECT_FALSE(actual.duty.flowsNotFound);
    EXPECT_GT(actual.duty.conditions.fanFlow, q);
    EXPECT_GT(actual.duty.conditions.velocities.at(end), 0);
    EXPECT_GT(actual.noise->rooms[0].dba, design.noise->rooms[0].dba);
    EXPECT_EQ(ws().scheme.Shem.rows, shem);
    EXPECT_EQ(ws().scheme.Mest.rows, mest);
}

// The diagram's toggle: the loud room's end section red while the scheme has sound data.
TEST_F(NoiseData, DiagramColoursTheRoomsOverTheirLimit) {
    ASSERT_TRUE(session.Start(Office("a.sxm")));
    const std::int32_t end = FirstEnd();
    auto fillOf = [&] {
        const Diagram diagram = session.NetworkDiagram({});
        for (const DiagramItem& item : diagram.items)
            if (item.kind == DiagramItem::Kind::Section && item.number == end) return item.fill;
        return CellColour::Yellow;
    };
    const CellColour plain = fillOf();
    session.SetNoiseColours(true);
    EXPECT_FALSE(session.NoiseColours());
    NoiseInputs in = LoudRoom(end);
    in.rooms[0].limit = {NoiseLimit::Kind::Nr, 0};
    ASSERT_TRUE(session.Tools().WriteNoise(in));
    ASSERT_TRUE(session.NoiseColours());
    EXPECT_EQ(fillOf(), CellColour::Red);
    in.rooms[0].limit = {NoiseLimit::Kind::Nr, 120};
    ASSERT_TRUE(session.Tools().WriteNoise(in));
    EXPECT_EQ(fillOf(), CellColour::Normal);
    session.SetNoiseColours(false);
    in.rooms[0].limit = {NoiseLimit::Kind::Nr, 0};
    ASSERT_TRUE(session.Tools().WriteNoise(in));
    EXPECT_EQ(fillOf(), plain);
}

}  // namespace
}  // namespace kvilon
