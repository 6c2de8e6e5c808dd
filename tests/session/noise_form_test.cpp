// The "Шум" dialog without its window: loading, edits, checks, the use table, "Записать" with
// its undo, the question on closing and the results of the inputs as typed.

#include "session/noise_form.hpp"

#include <gtest/gtest.h>

#include "fake_ui.hpp"
#include "session/session.hpp"
#include "session_access.hpp"
#include "test_builders.hpp"
#include "test_support.hpp"
#include "workspace/predecessors.hpp"

namespace kvilon {
namespace {

namespace fs = std::filesystem;
using testing::Section;
using testing::ShemOf;
using K = NoiseLimit::Kind;

// Ends 2 and 4 in table order; 3 is not an end.
const Table<ShemRecord> kShem =
    ShemOf({Section(1, "2 3"), Section(2), Section(3, "4"), Section(4)});

// Builds inputs with an estimated fan, one room on end 4 and a second on section 3, which kShem
// does not make an end, so the form has to keep it aside rather than show it. The two uses give
// the use table something to load.
NoiseInputs TwoRooms() {
    NoiseInputs in;
    in.fan = FanSoundInput{.fanClass = FanClass::AxialDiffuser, .rpm = 2900, .blades = 9};
    in.rooms = {{.N_uch = 4,
                 .absorptionArea = 12.5,
                 .distance = 2,
                 .mount = TerminalMount::Free,
                 .outlets = 3,
                 .limit = {K::DbA, 40},
                 .use = "Кабинет"},
                // a room of a section that is no end any more: kept, not shown
                {.N_uch = 3, .volume = 60, .reverberationTime = 0.6}};
    in.uses = {{"Кабинет", {K::DbA, 40}}, {"Спальня", {K::Nr, 25}}};
    return in;
}

// NoiseFormOf makes one row per end of kShem in table order, so end 2 comes before end 4. The
// typed numbers come back as strings. NoiseFormInputs reads those strings again to rebuild the
// inputs.
TEST(NoiseForm, LoadsEveryEndSectionWithItsRoomAndGivesTheInputsBack) {
    const NoiseForm form = NoiseFormOf(TwoRooms(), kShem);
    EXPECT_EQ(form.fan.source, FanSoundSource::Estimate);
    EXPECT_EQ(form.fan.rpm, "2900");
    EXPECT_EQ(form.fan.blades, "9");
    ASSERT_EQ(form.ends.size(), 2u);
    // End 2 has no room in the inputs, so its row keeps an empty optional rather than a room with
    // blank fields.
    EXPECT_EQ(form.ends[0], (NoiseEndRow{2, std::nullopt}));
    EXPECT_EQ(form.ends[1].N_uch, 4);
    EXPECT_EQ(form.ends[1].room, (NoiseRoomFields{.absorption = "12.5",
                                                  .distance = "2",
                                                  .mount = TerminalMount::Free,
                                                  .outlets = "3",
                                                  .limitKind = K::DbA,
                                                  .limit = "40",
                                                  .use = "Кабинет"}));
    using Cells = std::array<std::string, kNoiseEndColumns.size()>;
    // A row without a room fills only its number and the kNoiseNoRoom text. The other cells of the
    // array stay empty.
    EXPECT_EQ(NoiseEndCells(form.ends[0]), (Cells{"2", kNoiseNoRoom}));
    // Cells show the text as typed, with the limit and its unit in one cell and the mount as a
    // word. The two empty cells belong to values this room was not given.
    EXPECT_EQ(NoiseEndCells(form.ends[1]),
              (Cells{"4", "Кабинет", "40 дБА", "", "", "12.5", "2", "свободно", "3"}));
    // The room on section 3 goes to others, because section 3 is no end.
    ASSERT_EQ(form.others.size(), 1u);
    EXPECT_EQ(form.others[0].N_uch, 3);
    EXPECT_EQ(form.uses[1], (NoiseUseFields{"Спальня", K::Nr, "25"}));
    // The ends in table order first, then the rooms kept aside.
    NoiseInputs expected = TwoRooms();
    // Equality with TwoRooms holds only if the room rows come out ends first, then others. The
    // order of TwoRooms itself is end 4, then section 3.
    EXPECT_EQ(NoiseFormInputs(form), expected);

    // No data: the estimate assumed, no rooms, the usual uses.
    const NoiseForm blank = NoiseFormOf({}, kShem);
    EXPECT_EQ(blank.fan, NoiseFanFields{});
    EXPECT_FALSE(blank.ends[0].room || blank.ends[1].room);
    // An untouched blank form must give back empty inputs, so default fan fields add no fan and
    // ends without rooms add nothing.
    EXPECT_EQ(NoiseFormInputs(blank), NoiseInputs{});
}

TEST(NoiseForm, TheFanSourceDecidesWhatIsKeptAndACommaIsAPoint) {
    NoiseForm form = NoiseFormOf({}, kShem);
    form.fan.rpm = "96O";  // not read while no data are given
    // With the fan source left as loaded from no data, the inputs have no fan at all, whatever
    // sits in the rpm text.
    EXPECT_FALSE(NoiseFormInputs(form)->fan);

    form.fan.source = FanSoundSource::Measured;
    // The eight texts are the octave levels in band order. "82,5" checks that a comma is read as a
    // decimal point.
    form.fan.lw = {"80", "82,5", "79", "75", "70", "66", "60", "55"};
    auto in = NoiseFormInputs(form);
    ASSERT_TRUE(in && in->fan && in->fan->spectrum);
    EXPECT_EQ(*in->fan->spectrum, (Spectrum{80, 82.5, 79, 75, 70, 66, 60, 55}));
    // The unreadable "96O" ends as 1450, not as a refusal.
    EXPECT_EQ(in->fan->rpm, 1450);  // the speed typed wrong decides nothing with a spectrum

    // Blades only where the class uses them.
    form.fan = {.source = FanSoundSource::Estimate, .rpm = "960,5", .blades = "x"};
    in = NoiseFormInputs(form);
    ASSERT_TRUE(in && in->fan);
    EXPECT_EQ(in->fan->rpm, 960.5);
    EXPECT_EQ(in->fan->blades, 0);
    EXPECT_FALSE(in->fan->spectrum);
}

TEST(NoiseForm, ProblemsNameTheFieldAndTheSection) {
    // Each case starts from a blank form where end 4 has volume 60 and reverberation 0.6, which
    // passes alone. One change is then applied and the first problem text is returned.
    const auto room = [](auto change) {
        NoiseForm form = NoiseFormOf({}, kShem);
        form.ends[1].room = NoiseRoomFields{.volume = "60", .reverberation = "0.6"};
        change(form);
        return NoiseFormProblem(form);
    };
    // An empty problem means the form is accepted. The cases pin these rules: absorption alone
    // replaces volume with reverberation, and a blank distance is shown trimmed as "". The default
    // limit kind is NR, and 0 is a valid limit. Use rows count from 1 in the text. NaN, inf and
    // overflowing 1e400 are refused. 3000000000 fails the integer test before the 100000 bound is
    // looked at.
    const struct {
        std::function<void(NoiseForm&)> change;
        const char* problem;
    } cases[] = {
        {[](NoiseForm&) {}, ""},
        {[](NoiseForm& f) { f.ends[1].room->volume = "-60"; },
         "Участок 4, объем помещения: \"-60\" - нужно число больше нуля."},
        {[](NoiseForm& f) { f.ends[1].room->reverberation = ""; },
         "Участок 4: нужны площадь звукопоглощения или объем помещения и время реверберации."},
        {[](NoiseForm& f) { f.ends[1].room->reverberation = "", f.ends[1].room->absorption = "9"; },
         ""},
        {[](NoiseForm& f) { f.ends[1].room->absorption = "0"; },
         "Участок 4, площадь звукопоглощения: \"0\" - нужно число больше нуля."},
        {[](NoiseForm& f) { f.ends[1].room->distance = " "; },
         "Участок 4, расстояние до слушателя: \"\" - нужно число больше нуля."},
        {[](NoiseForm& f) { f.ends[1].room->outlets = "1.5"; },
         "Участок 4, число воздухораспределителей: \"1.5\" - нужно целое число не меньше 1."},
        {[](NoiseForm& f) { f.ends[1].room->limit = "131"; },
         "Участок 4, норма NR: \"131\" - нужно число от 0 до 130."},
        {[](NoiseForm& f) { f.ends[1].room->limitKind = K::DbA, f.ends[1].room->limit = "-1"; },
         "Участок 4, норма дБА: \"-1\" - нужно число от 0 до 130."},
        {[](NoiseForm& f) { f.ends[1].room->limit = "0"; }, ""},
        {[](NoiseForm& f) {
             f.fan.source = FanSoundSource::Estimate;
             // Zero is refused: the speed must be above zero.
             f.fan.rpm = "0";
         },
         "Вентилятор, частота вращения: \"0\" - нужно число больше нуля."},
        {[](NoiseForm& f) {
             // Only this class is checked for blades. Its message allows zero blades but not
             // fewer.
             f.fan = {.source = FanSoundSource::Estimate,
                      .fanClass = FanClass::AxialDiffuser,
                      .blades = "-2"};
         },
         "Вентилятор, число лопаток: \"-2\" - нужно целое число не меньше нуля."},
        {[](NoiseForm& f) {
             f.fan.source = FanSoundSource::Measured;
             // The sixth level is the 2000 Hz band. The comma is read, but 200.5 is over the 200
             // dB bound.
             f.fan.lw = {"80", "80", "80", "80", "80", "200,5", "80", "80"};
         },
         "Вентилятор, уровень 2000 Гц: \"200,5\" - нужно число от 0 до 200 дБ."},
        {[](NoiseForm& f) { f.uses[2].name = " "; },
         "Назначение помещения в строке 3: нет названия."},
        {[](NoiseForm& f) { f.uses[1].name = f.uses[0].name; },
         "Назначение помещения \"Жилая комната, день\" задано дважды."},
        {[](NoiseForm& f) { f.uses[0].limit = "тихо"; },
         "Назначение \"Жилая комната, день\", норма дБА: \"тихо\" - нужно число от 0 до 130."},
        // No value beyond sense or without a finite value passes, however it is typed.
        {[](NoiseForm& f) { f.ends[1].room->limit = "nan"; },
         "Участок 4, норма NR: \"nan\" - нужно число от 0 до 130."},
        {[](NoiseForm& f) { f.ends[1].room->volume = "1e400"; },
         "Участок 4, объем помещения: \"1e400\" - нужно число больше нуля."},
        {[](NoiseForm& f) { f.ends[1].room->reverberation = "1e6"; },
         "Участок 4, время реверберации: \"1e6\" - нужно число не больше 100."},
        {[](NoiseForm& f) { f.ends[1].room->distance = "inf"; },
         "Участок 4, расстояние до слушателя: \"inf\" - нужно число больше нуля."},
        {[](NoiseForm& f) { f.ends[1].room->outlets = "3000000000"; },
         "Участок 4, число воздухораспределителей: \"3000000000\" - нужно целое число не "
         "меньше 1."},
        {[](NoiseForm& f) { f.ends[1].room->outlets = "200000"; },
         "Участок 4, число воздухораспределителей: \"200000\" - нужно целое число не больше "
         "100000."},
        {[](NoiseForm& f) {
             f.fan.source = FanSoundSource::Estimate;
             f.fan.rpm = "1e9";
         },
         "Вентилятор, частота вращения: \"1e9\" - нужно число не больше 100000."},
        {[](NoiseForm& f) {
             f.fan.source = FanSoundSource::Measured;
             // Two levels are bad, and only the 2000 Hz one is named. The bands are checked in
             // order and the first failure is reported.
             f.fan.lw = {"80", "80", "80", "80", "80", "1e5", "80", "NaN"};
         },
         "Вентилятор, уровень 2000 Гц: \"1e5\" - нужно число от 0 до 200 дБ."},
        {[](NoiseForm& f) {
             f.fan.source = FanSoundSource::Measured;
             f.fan.lw = {"80", "80", "80", "80", "80", "80", "80", "NaN"};
         },
         "Вентилятор, уровень 8000 Гц: \"NaN\" - нужно число от 0 до 200 дБ."},
        // With a measured spectrum a speed beyond sense decides nothing and is not kept.
        {[](NoiseForm& f) {
             f.fan.source = FanSoundSource::Measured;
             f.fan.lw = {"80", "80", "80", "80", "80", "80", "80", "80"};
             f.fan.rpm = "1e9";
         },
         ""},
    };
    for (const auto& c : cases) EXPECT_EQ(room(c.change), c.problem);
}

TEST(NoiseForm, PickingAUseSetsTheLimitAndTheTableEditsFollowIntoTheRooms) {
    NoiseForm form = NoiseFormOf(TwoRooms(), kShem);
    // PickUse(end, use) creates a room where none existed and copies the use's name, limit kind
    // and limit into it.
    PickUse(form, 0, 1);  // a room given to end 2 by the pick
    ASSERT_TRUE(form.ends[0].room);
    EXPECT_EQ(form.ends[0].room->use, "Спальня");
    EXPECT_EQ(form.ends[0].room->limitKind, K::Nr);
    EXPECT_EQ(form.ends[0].room->limit, "25");

    // Renaming a use renames it in the rooms that use it.
    RenameUse(form, 1, "Спальня детская");
    EXPECT_EQ(form.ends[0].room->use, "Спальня детская");
    // Through another use's name and back: the rooms stay where they were.
    RenameUse(form, 1, "Кабинет");
    // After a rename to "Кабинет" and back, end 1 stays "Кабинет" while end 0 returns. So rooms
    // are tied to their use by more than the shown name.
    RenameUse(form, 1, "Спальня детская");
    EXPECT_EQ(form.ends[0].room->use, "Спальня детская");
    EXPECT_EQ(form.ends[1].room->use, "Кабинет");
    // A room that still has the use's limit follows the new one; one edited since keeps its own.
    form.ends[1].room->limit = "45";
    // End 0 holds the old limit of use 1 and follows it, its kind changing from NR to dBA. End 1
    // was edited to 45 and does not follow use 0's new 35.
    SetUseLimit(form, 1, K::DbA, "30");
    SetUseLimit(form, 0, K::DbA, "35");
    EXPECT_EQ(form.ends[0].room->limitKind, K::DbA);
    EXPECT_EQ(form.ends[0].room->limit, "30");
    EXPECT_EQ(form.ends[1].room->limit, "45");

    // AddUse appends and returns the new row's index.
    const std::size_t added = AddUse(form);
    EXPECT_EQ(added, 2u);
    EXPECT_EQ(form.uses[added], (NoiseUseFields{"Новое назначение", K::Nr, "35"}));
    DeleteUse(form, 1);
    EXPECT_EQ(form.uses.size(), 2u);
    // Deleting the use clears the name in its rooms but leaves their last limit.
    EXPECT_EQ(form.ends[0].room->use, "");
    EXPECT_EQ(form.ends[0].room->limit, "30");

    ClearRoom(form, 0);
    EXPECT_FALSE(form.ends[0].room);
    GiveRoom(form, 0);
    // GiveRoom after ClearRoom gives a room with every field at its default.
    EXPECT_EQ(form.ends[0].room, NoiseRoomFields{});
    // Out of range: nothing happens.
    PickUse(form, 9, 0);
    DeleteUse(form, 9);
    EXPECT_EQ(form.uses.size(), 2u);
}

// Several ends chosen, one value typed: only that field goes to the others' rooms, a room
// given where there was none.
TEST(NoiseForm, AValueTypedForSeveralEndsGoesToEachRoom) {
    NoiseForm form = NoiseFormOf(TwoRooms(), kShem);
    // End 2 is left roomless so that the copy has to create a room there.
    ClearRoom(form, 0);
    ASSERT_TRUE(form.ends[1].room);
    const NoiseRoomFields before = *form.ends[1].room;
    form.ends[1].room->volume = "80";
    // The source end 1 may be in the target list. Only the volume reaches end 0, which gets a
    // default room carrying just that field.
    CopyRoomField(form, 1, {0, 1}, RoomField::Volume);
    ASSERT_TRUE(form.ends[0].room);
    NoiseRoomFields given;
    given.volume = "80";
    EXPECT_EQ(*form.ends[0].room, given);
    PickUse(form, 1, 1);
    // Copying the use also copies its limit, and leaves the volume copied before.
    CopyRoomField(form, 1, {0}, RoomField::Use);
    EXPECT_EQ(form.ends[0].room->use, form.uses[1].name);
    EXPECT_EQ(form.ends[0].room->limit, form.uses[1].limit);
    EXPECT_EQ(form.ends[0].room->volume, "80");
    // Copying does not change the source's other fields.
    EXPECT_EQ(form.ends[1].room->absorption, before.absorption);
    // From an end without a room, or out of range: nothing.
    ClearRoom(form, 0);
    CopyRoomField(form, 0, {1}, RoomField::Volume);
    CopyRoomField(form, 1, {9}, RoomField::Volume);
    // A roomless source, or a target out of range, leaves every room as it was.
    EXPECT_EQ(form.ends[1].room->volume, "80");
}

class NoiseDialog : public ::testing::Test {
  protected:
    testing::ProgramFolder folder;
    FakeUserInterface ui;
    Session session{ui, folder};
    std::vector<EditStep> steps;

    // Starts each test on a copy of the example scheme and records every edit step, so the tests
    // can count steps and undo them.
    void SetUp() override {
        const fs::path path = folder / "a.sxm";
        fs::copy_file(fs::path(KVILON_EXAMPLES) / "office-supply.sxm", path);
        session.Edits().SetEditListener(
            {[&](EditStep s) { steps.push_back(std::move(s)); }, [] {}});
        ASSERT_TRUE(session.Start(path.string()));
    }
    // A room on every other end section, the first over a strict limit.
    NoiseForm Rooms() {
        // NoiseDialogOf builds the form from the session's scheme and stored noise data.
        NoiseForm form = NoiseDialogOf(session);
        for (std::size_t i = 0; i < form.ends.size(); i += 2) {
            form.ends[i].room = NoiseRoomFields{.volume = "60", .reverberation = "0,6"};
            // A limit of 5 under the default NR kind is strict enough that the first room fails.
            // The results test relies on this.
            if (i == 0) form.ends[i].room->limit = "5";
        }
        return form;
    }
};

TEST_F(NoiseDialog, WrittenAsOneStepAndUndone) {
    const NoiseForm opened = NoiseDialogOf(session);
    ASSERT_FALSE(opened.ends.empty());
    // Nothing typed: the scheme stays without sound data.
    EXPECT_TRUE(WriteNoiseDialog(session, opened));
    EXPECT_FALSE(session.Tools().HasNoiseData());
    EXPECT_TRUE(steps.empty());

    NoiseForm bad = Rooms();
    bad.ends[0].room->distance = "0";
    // A refused form is not written. Its problem is shown as the only message box.
    EXPECT_FALSE(WriteNoiseDialog(session, bad));
    EXPECT_EQ(ui.OnlyText(), "|Участок " + std::to_string(bad.ends[0].N_uch) +
                                 ", расстояние до слушателя: \"0\" - нужно число больше нуля.|");
    EXPECT_FALSE(session.Tools().HasNoiseData());

    const NoiseForm form = Rooms();
    ASSERT_TRUE(WriteNoiseDialog(session, form));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].what, "Шум");
    EXPECT_EQ(session.Tools().NoiseData(), NoiseFormInputs(form));
    // "0,6" is stored as a number, so it reads back as "0.6".
    EXPECT_EQ(NoiseDialogOf(session).ends[0].room->reverberation, "0.6");
    EXPECT_FALSE(NoiseFormEdited(session, form));  // the comma read back as a point is no edit

    // Undoing the single step brings back exactly the form seen on opening.
    session.Edits().RestoreEdit(*steps[0].before);
    EXPECT_FALSE(session.Tools().HasNoiseData());
    EXPECT_EQ(NoiseDialogOf(session), opened);
}

TEST_F(NoiseDialog, ClosingWithEditsAsksWhetherToWriteThem) {
    const struct {
        int answer;
        bool closes;
        bool written;
    } cases[] = {{1, true, true}, {2, true, false}, {3, false, false}, {0, false, false}};
    for (const auto& c : cases) {
        ui.boxes.clear();
        ui.answers = {c.answer};
        EXPECT_EQ(NoiseDialogMayClose(session, Rooms()), c.closes) << c.answer;
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, kNoiseUnwrittenQuestion);
        EXPECT_EQ(ui.boxes[0].buttons, kNoiseCloseButtons);
        EXPECT_EQ(session.Tools().HasNoiseData(), c.written);
        // Undoing the write makes each case start without sound data.
        if (c.written) session.Edits().RestoreEdit(*steps.back().before);
    }
    ui.boxes.clear();
    // An unedited form may close.
    EXPECT_TRUE(NoiseDialogMayClose(session, NoiseDialogOf(session)));
    // A refused "Записать" keeps the dialog open.
    NoiseForm bad = Rooms();
    bad.ends[0].room->outlets = "0";
    ui.answers = {1};
    // Answer 1 tries to write, and the refusal keeps the dialog open. The second box is the
    // problem text.
    EXPECT_FALSE(NoiseDialogMayClose(session, bad));
    EXPECT_EQ(ui.boxes.size(), 2u);
}

TEST_F(NoiseDialog, ResultsOfTheTypedInputsAreThoseOfTheSchemeOnceWritten) {
    const NoiseForm form = Rooms();
    // NoiseResultsOf computes from the typed form without writing it.
    const NoiseResultsView view = NoiseResultsOf(session, form);
    EXPECT_EQ(view.stopped, "");
    ASSERT_FALSE(view.rows.empty());
    EXPECT_FALSE(view.rows[0].ok);
    ASSERT_FALSE(view.notes.empty());
    // The form gives no fan, so a note says the fan sound data are missing.
    EXPECT_TRUE(view.notes[0].starts_with("Нет звуковых данных вентилятора"));
    EXPECT_FALSE(session.Tools().HasNoiseData());  // computing writes nothing

    ASSERT_TRUE(WriteNoiseDialog(session, form));
    const CalculatedNoise noise = session.Tools().Noise();
    ASSERT_TRUE(noise.noise);
    // Results computed from the typed form must match, row by row, those of the scheme after
    // writing.
    const std::vector<NoiseResultRow> written = NoiseResultRows(*noise.noise);
    ASSERT_EQ(view.rows.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(view.rows[i].section, written[i].section);
        EXPECT_EQ(view.rows[i].lp, written[i].lp);
        EXPECT_EQ(view.rows[i].dba, written[i].dba);
        EXPECT_EQ(view.rows[i].nr, written[i].nr);
        EXPECT_EQ(view.rows[i].failing, written[i].failing);
    }

    // No rooms: said; a refused form or a scheme that does not calculate: why.
    EXPECT_EQ(
        NoiseResultsOf(session, NoiseFormOf({}, session.workspace().scheme.Shem)).notes.back(),
        kNoiseNoRooms);
    NoiseForm bad = form;
    bad.ends[0].room->limit = "x";
    EXPECT_TRUE(NoiseResultsOf(session, bad).stopped.starts_with("Участок "));
    // A negative length makes the scheme calculation fail. The view then gives the reason and no
    // rows.
    MutableWorkspace(session).scheme.Shem.rows[0].L_uch = -1;
    const NoiseResultsView stopped = NoiseResultsOf(session, form);
    EXPECT_TRUE(stopped.stopped.starts_with("Расчет схемы не выполнен.\n")) << stopped.stopped;
    EXPECT_TRUE(stopped.rows.empty());
}

}  // namespace
}  // namespace kvilon
