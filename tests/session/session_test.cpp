/*
 * Exercises Session end to end through a recorded user interface. Each SessionTest gets a fresh
 * program folder, the interface and a Session built from both, then writes scheme files with the
 * Scheme helper. It drives Files(), Parameters(), Calc(), Tools() and Edits() and checks the
 * boxes, file dialogs, tabs and results windows the interface recorded, along with the workspace
 * tables and the files on disk. Start, with or without a scheme path, comes first in every fixture
 * test before the other calls. The two plain TESTs check pieces without a Session: how a
 * calculation's outcome is shown, and how captured edit states share table chunks.
 */
#include "session/session.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "calculation/calc_fixture.hpp"
#include "fake_ui.hpp"
#include "reports/calc_table_csv.hpp"
#include "resistances/catalogue.hpp"
#include "resistances/element_write.hpp"
#include "session/noise_form.hpp"
#include "session_access.hpp"
#include "test_support.hpp"
#include "workspace/scheme_json.hpp"
#include "workspace/sections.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

namespace fs = std::filesystem;

// Members are built in declaration order, so the folder and the interface exist before the Session
// constructed from them; gtest makes a new fixture for each test, so nothing carries over between
// tests.
class SessionTest : public ::testing::Test {
  protected:
    testing::ProgramFolder folder;
    FakeUserInterface ui;
    std::unique_ptr<Session> session = std::make_unique<Session>(ui, folder);

    // Writes a scheme of calculation kind `kind` with air values 18 and 1.21 and returns its path;
    // a failed write fails the test but the path is still returned. Sections are pushed from
    // `sections` down to 1, so with sections = 2 the file holds section 2 before section 1, and
    // with sections = 0 the Shem table is empty.
    std::string Scheme(const std::string& name, int kind = 3, int sections = 2) {
        kvilon::Scheme s = testing::SchemeOf({}, {}, {}, testing::Params(kind).Air(18, 1.21));
        for (int i = 1; i <= sections; ++i)
            s.Shem.rows.push_back(testing::Section(sections + 1 - i));  // stored unsorted
        auto path = (folder / name).string();
        EXPECT_TRUE(WriteTableSet(path, s.Tables()));
        return path;
    }
    // File contents as one string, compared before and after an action to prove a file was left
    // untouched.
    static std::string Bytes(const std::string& path) { return testing::FileBytes(path); }
};

// Without the template Start returns false and shows one box captioned 'Работа невозможна'; the
// TEMP folder exists afterwards all the same.
TEST_F(SessionTest, StartRefusesWithoutTheTemplate) {
    // Removing the template from the program folder is the only difference from a normal start
    // here.
    fs::remove(folder / "blank.rtf");
    EXPECT_FALSE(session->Start());
    EXPECT_EQ(ui.OnlyText(),
              "|В каталоге программы отсутствует файл blank.rtf !|Скопируйте его с дистрибутива "
              "и|перезапустите программу !|");
    EXPECT_EQ(ui.boxes[0].caption, "Работа невозможна");
    EXPECT_TRUE(fs::is_directory(folder / "TEMP"));
}

// The remembered path points into a folder that does not exist, yet the scheme of that name in the
// program folder is opened. The tabs appear, sections come in number order and the remembered path
// is rewritten to where the file was found.
TEST_F(SessionTest, StartReopensTheLastSchemeEvenWhenMovedIntoTheProgramFolder) {
    auto path = Scheme("office.sxm");
    // The directory part is what fails; only the file name, office.sxm, matches the scheme written
    // above.
    ASSERT_TRUE(WriteLastScheme(folder, "/somewhere/else/office.sxm"));
    ASSERT_TRUE(session->Start());
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(session->workspace().state.currentSchemeFile, path);
    EXPECT_EQ(session->Files().Title(), "office.sxm[*] — Квилон");
    EXPECT_TRUE(session->View().tabArea);
    EXPECT_EQ(session->workspace().state.calcKind, 3);
    EXPECT_EQ(session->Parameters().FirstTab()[0], 18);
    EXPECT_EQ(session->workspace().scheme.Shem.rows.front().N_uch, 1);  // sorted on load
    EXPECT_EQ(ReadLastScheme(folder), path);
}

// A FIFO as ravo.cfg or as the scheme it names blocked the start before any window: neither
// is opened, and a FIFO named on the command line is "это не файл".
TEST_F(SessionTest, StartPastAFifoForTheConfigOrTheScheme) {
    // A FIFO in place of the config file is read as no remembered scheme, without blocking, and
    // Start goes on with no box and no tab area.
    ASSERT_EQ(::mkfifo((folder / kConfigFile).c_str(), 0600), 0);
    EXPECT_EQ(ReadLastScheme(folder), "");
    ASSERT_TRUE(session->Start());
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_FALSE(session->View().tabArea);

    // Now the config is a regular file that names a FIFO as the scheme; Start still returns at
    // once, silent and with no scheme open.
    fs::remove(folder / kConfigFile);
    const fs::path fifo = folder / "fifo.sxm";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(WriteLastScheme(folder, fifo.string()));
    Session again(ui, folder);
    ASSERT_TRUE(again.Start());
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_FALSE(again.View().tabArea);

    // A remembered path that is not a regular file was passed over without a box; the same path
    // given to Start directly is reported with the reason in the damaged-scheme box.
    Session fromCommandLine(ui, folder);
    ASSERT_TRUE(fromCommandLine.Start(fifo.string()));
    EXPECT_EQ(ui.OnlyText(),
              "|   Схема отсутствует или повреждена !| Попробуйте загрузить другую схему или "
              "создать новую|Это не файл|");
}

// A remembered scheme that is gone is dropped without a word, while a scheme given to Start that
// cannot be read is reported with its table, record and reason. Start succeeds both times and
// leaves no scheme open.
TEST_F(SessionTest, StartWithAGoneOrDamagedScheme) {
    ASSERT_TRUE(WriteLastScheme(folder, (folder / "gone.sxm").string()));
    ASSERT_TRUE(session->Start());
    EXPECT_TRUE(ui.boxes.empty());  // silently no scheme
    EXPECT_FALSE(session->View().tabArea);
    EXPECT_EQ(session->Files().Title(), "Квилон");

    // Text the reader takes for the start of a Param table that then runs out, as the expected
    // message about record 1 of 1 shows.
    std::ofstream(folder / "bad.sxm") << "Param               1         garbage";
    Session fromCommandLine(ui, folder);
    ASSERT_TRUE(fromCommandLine.Start((folder / "bad.sxm").string()));
    EXPECT_EQ(
        ui.OnlyText(),
        "|   Схема отсутствует или повреждена !| Попробуйте загрузить другую схему или создать "
        "новую|Таблица Param, запись 1 из 1: файл обрывается|");
    EXPECT_TRUE(fromCommandLine.workspace().scheme.Param.Empty());  // nothing half-read stays
    EXPECT_FALSE(fromCommandLine.View().tabArea);
}

// Save and Save As with no scheme open give the same stop box, with a single Ок button and an
// empty caption, one box per command.
TEST_F(SessionTest, SaveWithoutASchemeExplains) {
    ASSERT_TRUE(session->Start());
    session->Files().Save();
    session->Files().SaveAs();
    ASSERT_EQ(ui.boxes.size(), 2u);
    for (const auto& b : ui.boxes) {
        EXPECT_EQ(b.text,
                  "|Схема вентиляции еще не создана и не открыта. |Выберите \"Новая\" для создания "
                  "новой схемы|или \"Загрузить\" для загрузки уже существующей|схемы "
                  "вентиляции(аспирации).|");
        EXPECT_EQ(b.buttons, Buttons{"      Ок      "});
        EXPECT_EQ(b.caption, "");
        EXPECT_EQ(b.picture, Picture::Stop);
    }
}

// NewSheme writes straight over a file picked in its save dialog without asking, while SaveAs asks
// before overwriting; declined, it leaves both the file and the current scheme path alone.
TEST_F(SessionTest, NewReplacesAFileSaveAsAsksFirst) {
    auto existing = Scheme("taken.sxm");
    ASSERT_TRUE(session->Start());
    // The next file dialog returns this path.
    ui.files.push_back(existing);
    session->Files().NewSheme();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(fs::file_size(existing), 120u);
    EXPECT_EQ(session->workspace().state.currentSchemeFile, existing);
    // 1.2, not the 1.21 stored in the file written over, so the new scheme's own values took over.
    EXPECT_EQ(session->workspace().state.airDensity, 1.2);
    // rfind from position 0 is a starts-with test: the dialog that NewSheme opened was a save
    // dialog.
    EXPECT_TRUE(ui.fileDialogs.front().rfind("save:", 0) == 0);

    auto other = Scheme("other.sxm");
    const std::string before = Bytes(other);
    ui.files.push_back(other);
    ui.answers.push_back(2);  // "Отмена"
    session->Files().SaveAs();
    EXPECT_EQ(ui.OnlyText(), "|Файл " + other + " уже существует|Перезаписать ?|");
    EXPECT_EQ(ui.boxes[0].buttons, (Buttons{"  Перезаписать  ", "    Отмена    "}));
    // Cancelling keeps the other file's bytes as they were, and the scheme still belongs to the
    // file made by NewSheme.
    EXPECT_EQ(Bytes(other), before);
    EXPECT_EQ(session->workspace().state.currentSchemeFile, existing);
}

// The kind chosen before New is saved with the new scheme. A successful save reports itself
// through TakeStatus instead of a box, clears schemeModified and sets needsRecalc.
TEST_F(SessionTest, SaveKeepsTheKindAndMarksTheCalculationOutdated) {
    ASSERT_TRUE(session->Start());
    MutableWorkspace(*session).state.calcKind =
        3;  // chosen before New; the first tab never touched
    ui.files.push_back((folder / "new.sxm").string());
    session->Files().NewSheme();
    // Cleared here so that the check below shows Save itself set it again.
    MutableWorkspace(*session).state.needsRecalc = false;
    session->Files().Save();
    EXPECT_EQ(ui.OnlyText(), "");  // a save needs no answer: the status bar says it
    EXPECT_EQ(session->Files().TakeStatus(),
              "Схема вентиляции успешно записана: " + (folder / "new.sxm").string());
    EXPECT_EQ(session->Files().TakeStatus(), "");  // said once
    EXPECT_TRUE(session->workspace().state.needsRecalc);
    EXPECT_FALSE(session->workspace().state.schemeModified);
    kvilon::Scheme back;
    // Reading the written file back proves the kind and the density reached disk, not just the
    // workspace.
    ASSERT_TRUE(ReadTableSet(folder / "new.sxm", back.Tables()));
    ASSERT_EQ(back.Param.Size(), 1u);
    EXPECT_EQ(back.Param.rows[0].tip_z, 3);
    EXPECT_EQ(back.Param.rows[0].P, 1.2);
}

// A save to a target that cannot be written shows an error box with the reason, and the scheme
// stays marked modified so the changes are not thrown away.
TEST_F(SessionTest, FailedSaveSaysWhyAndKeepsTheChanges) {
    auto path = Scheme("a.sxm");
    ASSERT_TRUE(session->Start(path));
    // A folder cannot be written over; a file nobody may write is kept, by root too.
    auto readOnly = Scheme("ro.sxm");
    const std::string before = Bytes(readOnly);
    // With only read bits left, the save must report 'Файл только для чтения.' and leave the file
    // as it was.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
    const std::pair<std::string, std::string> cases[] = {{folder.Path().string(), "Это папка."},
                                                         {readOnly, "Файл только для чтения."}};
    // Each case clears the boxes, marks the scheme modified and points it at the target, so every
    // check sees only its own save.
    for (const auto& [target, why] : cases) {
        ui.boxes.clear();
        MutableWorkspace(*session).state.schemeModified = true;
        MutableWorkspace(*session).state.currentSchemeFile = target;
        session->Files().Save();
        EXPECT_EQ(ui.OnlyText(), "|Не удалось записать схему вентиляции !|" + why +
                                     "|Проверьте, что папка доступна для записи|и на диске есть "
                                     "место.|");
        EXPECT_EQ(ui.boxes[0].caption, "Ошибка");
        EXPECT_TRUE(session->workspace().state.schemeModified);
    }
    // The failed save did not touch the read-only file at all.
    EXPECT_EQ(Bytes(readOnly), before);
}

// Exit with unsaved changes asks with three buttons. Answers 0 and 3 keep the program running;
// answer 1 saves, exits and removes the TEMP folder.
TEST_F(SessionTest, ExitAsksAndEscapeKeepsTheProgram) {
    auto path = Scheme("a.sxm");
    ASSERT_TRUE(session->Start(path));
    MutableWorkspace(*session).state.schemeModified = true;
    // One answer for each of the two Exit calls below, taken in order.
    ui.answers = {0, 3};
    EXPECT_FALSE(session->Files().Exit());
    EXPECT_FALSE(session->Files().Exit());
    EXPECT_EQ(ui.boxes[0].buttons,
              (Buttons{"   Сохранить   ", "   Не сохранять  ", "     Отмена    "}));
    ui.answers = {1};
    // One section fewer makes the save visible: the file read back holds one section instead of
    // two.
    MutableWorkspace(*session).scheme.Shem.rows.pop_back();
    EXPECT_TRUE(session->Files().Exit());
    kvilon::Scheme back;
    ASSERT_TRUE(ReadTableSet(path, back.Tables()));
    EXPECT_EQ(back.Shem.Size(), 1u);
    // A completed exit removes the TEMP folder that Start made.
    EXPECT_FALSE(fs::exists(folder / "TEMP"));
}

// Load with unsaved changes asks first. Answers 0 and 3 abandon before any file dialog, while
// answer 2 goes on without saving and opens the chosen file, whose kind 1 becomes the current
// kind.
TEST_F(SessionTest, LoadAsksToSaveAndEscapeAbandons) {
    auto a = Scheme("a.sxm");
    auto b = Scheme("b.sxm", 1);
    ASSERT_TRUE(session->Start(a));
    MutableWorkspace(*session).state.schemeModified = true;
    ui.answers = {0};
    session->Files().Load();
    EXPECT_TRUE(ui.fileDialogs.empty());  // abandoned before the dialog
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].buttons,
              (Buttons{"   Сохранить   ", "   Не сохранять  ", "     Отмена    "}));
    ui.answers = {3};  // "Отмена" abandons as Escape does
    session->Files().Load();
    EXPECT_TRUE(ui.fileDialogs.empty());
    EXPECT_EQ(session->workspace().state.currentSchemeFile, a);
    // Answer 2 skips the save, and the file dialog then returns b.
    ui.answers = {2};
    ui.files.push_back(b);
    session->Files().Load();
    EXPECT_EQ(session->workspace().state.currentSchemeFile, b);
    EXPECT_EQ(session->workspace().state.calcKind, 1);
    EXPECT_EQ(ui.fileDialogs.back(), "open:Загрузить схему вентиляции");
}

// The save asked for before a load happens even when the file loaded next proves damaged. The
// change to a.sxm reaches disk, the damage is reported with table, record, field and value, and no
// scheme stays open.
TEST_F(SessionTest, DamagedFileSaysWhereAfterTheSavePrompt) {
    auto a = Scheme("a.sxm");
    auto bad = Scheme("bad.sxm");
    {
        // Opening for both reading and writing keeps the file's length, so writing three bytes
        // replaces only those bytes.
        std::fstream f(bad, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(30 + 248 + 30 + 613 + 32);  // L_uch of the second section
        f << "abc";
    }
    ASSERT_TRUE(session->Start(a));
    MutableWorkspace(*session).scheme.Shem.rows.front().L_uch = 7;
    MutableWorkspace(*session).state.schemeModified = true;
    // Answer 1 saves a.sxm before the damaged file is read.
    ui.answers = {1};
    ui.files.push_back(bad);
    session->Files().Load();
    // Two boxes in order: the save question captioned 'Внимание', then the damage report.
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].caption, "Внимание");
    EXPECT_EQ(ui.boxes[1].text,
              "|   Схема отсутствует или повреждена !| Попробуйте загрузить другую схему или "
              "создать новую|Таблица Shem, запись 2: поле L_uch «abc» не число|");
    kvilon::Scheme saved;
    ASSERT_TRUE(ReadTableSet(a, saved.Tables()));
    EXPECT_EQ(saved.Shem.rows.front().L_uch, 7);  // the change was saved before
    EXPECT_FALSE(session->View().tabArea);
}

// A readable file that is no scheme opens as far as it could be read, with a warning box. The
// first Save asks before writing over it: declined, the file keeps its bytes; agreed, it is
// written and the status bar says so, and later saves to it no longer ask.
TEST_F(SessionTest, FileThatIsNoSchemeOpensWithAWarningAndIsWrittenOverOnlyWhenAgreed) {
    const fs::path notes = folder / "notes.txt";
    const std::string text(2000, 'x');
    std::ofstream(notes, std::ios::binary) << text;
    ASSERT_TRUE(WriteLastScheme(folder, notes.string()));
    ASSERT_TRUE(session->Start());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              "|Файл " + notes.string() +
                  " не похож на схему вентиляции:|таблица Param: число "
                  "записей «xxxxxxxxxx» не годится|не прочитано 1880 байт из "
                  "2000 после таблицы Etaz (записей: 0).|Открыто то, что удалось прочитать; перед "
                  "записью|в этот файл программа спросит разрешения.|");
    EXPECT_EQ(ui.boxes[0].caption, "Внимание");
    EXPECT_TRUE(session->View().tabArea);

    ui.boxes.clear();
    ui.answers = {2};
    session->Files().Save();
    ASSERT_EQ(ui.boxes.size(), 1u);  // declined: neither written nor reported as saved
    EXPECT_EQ(ui.boxes[0].buttons, button::kWriteOrCancel);
    EXPECT_NE(ui.boxes[0].text.find("Записать схему поверх него ?"), std::string::npos);
    EXPECT_EQ(Bytes(notes.string()), text);

    ui.boxes.clear();
    // Answer 1 agrees to write over the file.
    ui.answers = {1};
    session->Files().Save();
    ASSERT_EQ(ui.boxes.size(), 1u);  // the question; the save is said in the status bar
    EXPECT_FALSE(session->Files().TakeStatus().empty());
    EXPECT_NE(Bytes(notes.string()), text);
    ui.boxes.clear();
    session->Files().Save();  // asked once
    EXPECT_EQ(ui.boxes.size(), 0u);
    EXPECT_FALSE(session->Files().TakeStatus().empty());
}

// The storey count is capped at 200. Equal storeys give one row for each storey plus the basement
// and the attic, with heights shown to three decimals, and leaving the Floors tab writes the grid
// to Etaz and Param.
TEST_F(SessionTest, FloorsGridAndStore) {
    ASSERT_TRUE(session->Start(Scheme("a.sxm", 2)));
    FloorFields f;
    f.basement = true;
    f.attic = true;
    // Above the cap; the form keeps 200.
    f.storeys = 250;
    f.basementHeight = 2.2;
    f.atticHeight = 1.8;
    session->Parameters().FloorsEdited(f);
    EXPECT_EQ(session->Parameters().Floors().fields.storeys, 200);
    f.storeys = 3;
    f.equalStoreys = true;
    f.storeyHeight = 2.7;
    session->Parameters().FloorsEdited(f);
    const auto& rows = session->Parameters().Floors().rows;
    // 3 storeys plus the basement and the attic make 5 rows: 0 the basement, 1 to 3 the storeys, 4
    // the attic.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].name, "подвал");
    EXPECT_EQ(rows[0].height, "2.200");
    EXPECT_EQ(rows[1].height, "2.700");
    EXPECT_EQ(rows[4].name, "чердак");
    // With equal storeys a storey's height is common to all, so its dialog opens read-only.
    session->Parameters().EditFloorHeight(2);
    EXPECT_EQ(ui.floorDialogs.back(), "Изменение характеристик этажа: 2 (read-only)");
    session->TabLeft(MainTab::Floors);
    ASSERT_EQ(session->workspace().scheme.Etaz.Size(), 5u);
    // Etaz row 2 is the second storey at the common 2.7, while kol_etaz counts storeys only, 3,
    // not the basement or the attic.
    EXPECT_EQ(session->workspace().scheme.Etaz.rows[2].h_etaz, 2.7);
    EXPECT_EQ(session->workspace().scheme.Param.rows[0].kol_etaz, 3);
    EXPECT_TRUE(session->workspace().state.needsRecalc);

    // Back from the table: the stored heights come again.
    f.equalStoreys = false;
    // Equal storeys turned off after the grid was stored; re-entering the tab shows the stored 2.7
    // again.
    session->Parameters().FloorsEdited(f);
    session->Parameters().ZapisEV();
    session->TabEntered(MainTab::Floors);
    EXPECT_EQ(session->Parameters().Floors().rows[1].height, "2.700");

    // An empty form clears the grid, and asking to edit a floor then explains that no floor was
    // entered.
    session->Parameters().FloorsEdited(FloorFields{});
    EXPECT_TRUE(session->Parameters().Floors().rows.empty());
    session->Parameters().EditFloorHeight(0);
    EXPECT_EQ(ui.boxes.back().text,
              "|В расчитываемом здании не введено ни одного этажа! |Введите число этажей!||");
}

// For kind 0, DensityButton(-20) puts 1.395 both in the first tab and in the Param row. KindChange
// writes the new kind to Param, and FirstTabFor gives the captions, units and controls a kind
// shows.
TEST_F(SessionTest, FirstTabKindsAndDensity) {
    ASSERT_TRUE(session->Start(Scheme("a.sxm", 0)));
    session->Parameters().DensityButton(-20);
    EXPECT_EQ(session->Parameters().FirstTab()[1], 1.395);
    EXPECT_EQ(session->workspace().scheme.Param.rows[0].P, 1.395);
    session->Parameters().KindChange(5);
    EXPECT_EQ(session->workspace().scheme.Param.rows[0].tip_z, 5);
    // For kind 5 the fourth field is shown and the first unit is 'град.С:'.
    auto l = FirstTabFor(5);
    EXPECT_TRUE(l.visible[3]);
    EXPECT_STREQ(l.units[0], "град.С:");
    // Kind 2 shows the Floors tab but has no density button and no compensation.
    auto n = FirstTabFor(2);
    EXPECT_STREQ(n.captions[1], "Температура наружного воздуха:");
    EXPECT_FALSE(n.densityButton);
    EXPECT_TRUE(n.floorsTab);
    EXPECT_FALSE(n.compensation);
}

// Entering the table runs the calculation only while needsRecalc is set, and clears it even when
// the run is refused, so a second entry shows nothing new.
TEST_F(SessionTest, EnteringTheTableRecalculatesOnlyWhenOutdated) {
    // Kind 0 and no sections at all.
    ASSERT_TRUE(session->Start(Scheme("a.sxm", 0, 0)));
    MutableWorkspace(*session).state.needsRecalc = true;
    session->TabEntered(MainTab::CalculationTable);
    EXPECT_FALSE(session->workspace().state.needsRecalc);
    EXPECT_EQ(ui.resultsShown, 1);  // the empty scheme is refused with the results window
    session->TabEntered(MainTab::CalculationTable);
    EXPECT_EQ(ui.resultsShown, 1);
}

// F1 in a window shows its own page: opening the window names the topic.
TEST_F(SessionTest, WindowsOpenOnTheirHelpTopics) {
    // Before each dialog the parameters tab puts the help context back to 'main', so each check
    // proves the dialog set its own topic. The fan and the actual flows dialogs share 'fakt'.
    const fs::path path = folder / "a.sxm";
    // A copy of the example, so the file in the source tree is never written.
    fs::copy_file(fs::path(KVILON_EXAMPLES) / "office-supply.sxm", path);
    ASSERT_TRUE(session->Start(path.string()));
    const struct {
        const char* window;
        std::function<void(Session&)> open;
        const char* topic;
    } windows[] = {
        {"Вентилятор", [](Session& s) { s.Tools().FanDialog(); }, "fakt"},
        {"Фактические расходы", [](Session& s) { s.Tools().OpenActualFlows(); }, "fakt"},
        {"Увязка сети подбором сечений", [](Session& s) { s.Tools().BalanceDialog(); }, "uvyazka"},
        {"Шум", [](Session& s) { OpenNoiseDialog(s); }, "shum"},
    };
    for (const auto& w : windows) {
        // Re-entering the tab keeps one window's topic from carrying into the next check.
        session->TabEntered(MainTab::Parameters);
        ASSERT_EQ(session->HelpContext(), "main");
        w.open(*session);
        EXPECT_EQ(session->HelpContext(), w.topic) << w.window;
    }
}

// An intake section of natural ventilation on the floor named.
void AddFloor(testing::Calc& c, int number, const char* floor) {
    // The floor is kept as text in n_etaz; the cases below treat an empty or blank name as no
    // floor.
    auto& s = c.Section(number, "", 50);
    s.D = 100;
    s.n_etaz = floor;
}

// A run's outcome as the window shows it: each box with its framing, buttons, caption and
// picture as ever, the results window and the tab in the order the user meets them.
TEST(CalcOutcomeShown, BoxesResultsAndTabsAsEver) {
    // Records a box as caption, picture, first button and text, the results window by its caption
    // and a tab switch by number, all in one list. Every box is answered with 1.
    struct Log final : NoWindows {
        std::vector<std::string> events;
        int ShowMessageBox(const Message& m) override {
            // Only the stop picture is told apart; any other picture shows as 'other'.
            const std::string picture = m.picture == Picture::Stop ? "stop" : "other";
            events.push_back("box " + m.caption + "/" + picture + "/[" + m.buttons.at(0) + "] " +
                             m.text);
            return 1;
        }
        void ShowResults(const ResultsList& r) override { events.push_back(r.Caption()); }
        void SwitchToTab(MainTab tab) override {
            events.push_back("tab " + std::to_string(static_cast<int>(tab)));
        }
    };
    using Fill = void (*)(testing::Calc&);
    struct Case {
        const char* what;
        int kind;
        Fill setup;
        std::vector<std::string> events;
    };
    // Each case runs a calculation of the given kind and expects exactly these events. A run that
    // succeeds switches to tab 4 and then shows results, while refused input shows the results
    // window and then goes to tab 0. Failed heads give one box only. A section without a floor
    // sends the user to tab 2 and a floor not entered to tab 1, with singular or plural wording by
    // how many are named.
    const Case cases[] = {
        {"calculated",
         0,
         [](testing::Calc& c) { c.Section(1, "", 100).V_uch = 5; },
         {"tab 4", "Расчет произведен !"}},
        {"input refused", 0, [](testing::Calc&) {}, {"Расчет не произведен !", "tab 0"}},
        {"heads",
         0,
         [](testing::Calc& c) {
             c.Section(1, "2", 100).V_uch = 5;
             c.Section(2, "1", 100).V_uch = 5;
         },
         {"box Ошибка/stop/[   Ок   ] |Не удалось рассчитать напоры в узлах участков!|Проверьте "
          "правильность ввода схемы.|"}},
        {"one section without a floor",
         2,
         [](testing::Calc& c) { AddFloor(c, 5, ""); },
         {"box Ошибка/stop/[   Отмена   ] На участке 5|происходит забор воздуха. Для него должен "
          "быть указан|номер этажа, на уровне которого участок находится|для определения на нем "
          "Гравитационного давления.|Вернитесь на вкладку \"Участки\" и укажите |номер этажа для "
          "этого участка !|",
          "tab 2"}},
        {"sections without a floor",
         2,
         [](testing::Calc& c) {
             AddFloor(c, 1, "");
             // A single blank counts as no floor just as an empty name does, so both sections are
             // listed.
             AddFloor(c, 2, " ");
         },
         {"box Ошибка/stop/[   Отмена   ] На участках 1,2|происходит забор воздуха. Для каждого "
          "из них должен быть указан|номер этажа, на уровне которого участок находится|для "
          "определения на нем Гравитационного давления.|Вернитесь на вкладку \"Участки\" и "
          "укажите |номера этажей для перечисленных участков !|",
          "tab 2"}},
        {"a floor missing",
         2,
         [](testing::Calc& c) { AddFloor(c, 1, "7"); },
         {"box Ошибка/stop/[   Отмена   ] Этаж 7|указанный в схеме вентиляции|не введен на "
          "вкладке \"Этажи\"|Вернитесь на вкладку \"Этажи\" и введите его",
          "tab 1"}},
        {"floors missing",
         2,
         [](testing::Calc& c) {
             AddFloor(c, 1, "7");
             // Missing floor names are listed as given, joined by commas, in section order.
             AddFloor(c, 2, "подвал");
         },
         {"box Ошибка/stop/[   Отмена   ] Этажи 7,подвал|указанные в схеме вентиляции|не введены "
          "на вкладке \"Этажи\"|Вернитесь на вкладку \"Этажи\" и введите их",
          "tab 1"}},
    };
    // A fresh Calc and a fresh Log for each case keep the cases apart; the case's name labels a
    // failed comparison.
    for (const auto& c : cases) {
        testing::Calc calc(c.kind);
        c.setup(calc);
        calc.Run();
        Log log;
        ShowCalcOutcome(log, calc.result);
        EXPECT_EQ(log.events, c.events) << c.what;
    }
}

// The diagram shows results only while the tables hold those of the kind shown, made after
// the last edit; a scheme just opened shows its sections alone.
TEST_F(SessionTest, DiagramShowsResultsOfTheCurrentCalculationOnly) {
    // The diagram has results only while a run of the current kind has been made since the last
    // edit. Switching the kind, editing the elements, a refused run and reloading the file all
    // take them away.
    const fs::path example = fs::path(KVILON_EXAMPLES) / "office-supply.sxm";
    fs::copy_file(example, folder / "o.sxm");
    ASSERT_TRUE(session->Start((folder / "o.sxm").string()));
    auto withResults = [&] { return session->NetworkDiagram({}).withResults; };
    // A scheme just opened shows its sections alone.
    EXPECT_FALSE(withResults());
    ASSERT_EQ(session->Calc().Calculate(), CalcOutcome::Calculated);
    EXPECT_TRUE(withResults());
    const int kind = session->workspace().state.calcKind;
    // Any kind other than the current one: 1 when the scheme's kind is 0, otherwise 0.
    session->Parameters().KindChange(kind == 0 ? 1 : 0);
    EXPECT_FALSE(withResults());
    session->Parameters().KindChange(kind);
    ASSERT_EQ(session->Calc().Calculate(), CalcOutcome::Calculated);
    // An edit of the elements after the run outdates its results.
    session->Edits().ElementsEdited();
    EXPECT_FALSE(withResults());
    // A refused run leaves no results to show.
    MutableWorkspace(*session).scheme.Shem.rows[0].N_pred = "999";
    EXPECT_NE(session->Calc().Calculate(), CalcOutcome::Calculated);
    // The refused run still clears needsRecalc, so nothing is left due, and yet no results are
    // shown.
    EXPECT_FALSE(session->workspace().state.needsRecalc);
    EXPECT_FALSE(withResults());
    // Reloading the same file also shows no results.
    ASSERT_TRUE(session->Files().LoadSheme((folder / "o.sxm").string(), false));
    EXPECT_FALSE(withResults());
}

// With "Пересчитывать автоматически" every change is calculated without a window: a failing
// one keeps the last good results in the calculation table and lists its red lines; the
// next passing one hides them and the results are live again. Undo and an element dialog
// closed calculate too; the option is remembered for the next start.
TEST_F(SessionTest, LiveResultsFollowAFailingThenAPassingChange) {
    fs::copy_file(fs::path(KVILON_EXAMPLES) / "office-supply.sxm", folder / "o.sxm");
    std::vector<EditStep> steps;
    // The first callback collects every recorded step; the second, called when the history starts
    // anew, does nothing here.
    session->Edits().SetEditListener({[&](EditStep s) { steps.push_back(std::move(s)); }, [] {}});
    ASSERT_TRUE(session->Start((folder / "o.sxm").string()));
    Workspace& ws = MutableWorkspace(*session);
    auto& shem = ws.scheme.Shem;
    auto withResults = [&] { return session->NetworkDiagram({}).withResults; };
    auto nothingShown = [&] {
        EXPECT_TRUE(ui.boxes.empty());
        EXPECT_EQ(ui.resultsShown, 0);
        EXPECT_TRUE(ui.tabs.empty());
    };
    // Off in a fresh folder; turning it on calculates at once and reports no failure.
    EXPECT_FALSE(session->Calc().LiveResultsOn());
    session->Calc().SetLiveResults(true);  // calculated at once
    EXPECT_TRUE(withResults());
    EXPECT_FALSE(session->Calc().LiveState().shown);
    // The rows of the good run, to compare the kept results against.
    const Table<ShemRecord> good = shem;

    const std::string predecessors = shem.rows[0].N_pred;
    // Two changes in one checkpoint: the broken predecessor list fails the run, and the longer
    // second section shows that the table takes new inputs with old results.
    shem.rows[0].N_pred = "999";
    shem.rows[1].L_uch += 5;
    ASSERT_TRUE(session->Edits().Checkpoint());
    nothingShown();
    EXPECT_TRUE(session->Calc().LiveState().shown);
    const auto& lines = session->Calc().LiveState().lines;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Проверьте правильность ввода схемы !"),
              lines.end());
    EXPECT_TRUE(session->Calc().ResultsOutdated());
    EXPECT_FALSE(withResults());
    // While failing, the table rows are a separate copy: lengths come from the scheme, losses and
    // heads from the last good run.
    const auto& shown = session->Calc().CalcTableRows();
    ASSERT_EQ(shown.Size(), good.Size());
    EXPECT_EQ(shown.rows[1].L_uch, good.rows[1].L_uch + 5);
    EXPECT_EQ(shown.rows[1].ptr, good.rows[1].ptr);
    EXPECT_EQ(shown.rows[1].napor, good.rows[1].napor);

    shem.rows[0].N_pred = predecessors;
    ASSERT_TRUE(session->Edits().Checkpoint());
    nothingShown();
    EXPECT_FALSE(session->Calc().LiveState().shown);
    EXPECT_FALSE(session->Calc().ResultsOutdated());
    EXPECT_TRUE(withResults());
    // Once passing, the table shows the scheme's own rows, the same object by address.
    EXPECT_EQ(&session->Calc().CalcTableRows(), &shem);
    EXPECT_NE(shem.rows[1].ptr, good.rows[1].ptr);  // the longer section's own loss
    // Both checkpoints recorded a step, the failing change included.
    ASSERT_EQ(steps.size(), 2u);

    // With live results on, going back to the state before the first change is calculated at once
    // and matches the first good run.
    session->Edits().RestoreEdit(*steps[0].before);
    EXPECT_FALSE(ws.state.needsRecalc);
    EXPECT_EQ(shem, good);
    session->Edits().ElementsEdited();  // closed without a change: no step, still calculated
    EXPECT_FALSE(ws.state.needsRecalc);
    EXPECT_EQ(steps.size(), 2u);
    nothingShown();

    // "Расчет" asked for shows its windows as ever.
    EXPECT_EQ(session->Calc().Calculate(), CalcOutcome::Calculated);
    // The results window showed once, for the run asked for and not for the live ones.
    EXPECT_EQ(ui.resultsShown, 1);

    // A new session in the same folder reads the option as on. Turning it off is stored, and a
    // checkpoint after an edit then leaves the old loss in place.
    Session next(ui, folder);
    ASSERT_TRUE(next.Start());
    EXPECT_TRUE(next.Calc().LiveResultsOn());
    next.Calc().SetLiveResults(false);
    auto& row = MutableWorkspace(next).scheme.Shem.rows[1];
    const double loss = row.ptr;
    row.L_uch += 1;
    EXPECT_TRUE(next.Edits().Checkpoint());
    EXPECT_EQ(row.ptr, loss);  // not calculated
    EXPECT_FALSE(ReadLiveResultsOption(folder));
}

// The loss summary and the outdated mark belong to the scheme and the run they were made for:
// a stopped run leaves the stored values as they were but marks them as not the scheme's;
// another scheme, a new one, a failed load and natural ventilation show no summary.
TEST_F(SessionTest, LossSummaryAndOutdatedResultsFollowTheSchemeAndTheRun) {
    // Two example schemes copied in, one of them natural ventilation, so loads switch between
    // them.
    for (const char* name : {"office-supply.sxm", "residential-gravity.sxm"})
        fs::copy_file(fs::path(KVILON_EXAMPLES) / name, folder / name);
    const std::string office = (folder / "office-supply.sxm").string();
    ASSERT_TRUE(session->Start(office));
    auto& shem = MutableWorkspace(*session).scheme.Shem;
    // A run that succeeds, whose summary starts with the main line's total loss and whose results
    // are current.
    auto calculated = [&] {
        ASSERT_EQ(session->Calc().Calculate(), CalcOutcome::Calculated);
        EXPECT_EQ(session->Calc().LossSummary().rfind("Общие потери по магистрали= ", 0), 0u);
        EXPECT_FALSE(session->Calc().ResultsOutdated());
    };
    // The calculated scheme is not saved on the way.
    auto load = [&](const std::string& path) {
        // Answer 2 declines saving if asked; cleared afterwards so a load that does not ask leaves
        // no answer behind for later boxes.
        ui.answers = {2};
        const bool loaded = session->Files().LoadSheme(path, false);
        ui.answers.clear();
        return loaded;
    };
    EXPECT_EQ(session->Calc().LossSummary(), "");
    EXPECT_TRUE(session->Calc().ResultsOutdated());  // the example stores zeros: no results
    calculated();

    // The scheme as JSON after a good run, to show that a failed run changes no stored value.
    const std::string stored = SchemeToJson(session->workspace().scheme);
    const std::string predecessors = shem.rows[0].N_pred;
    shem.rows[0].N_pred = "999";
    // The refused run marks the results as outdated and drops the summary.
    EXPECT_EQ(session->Calc().Calculate(), CalcOutcome::Invalid);
    EXPECT_TRUE(session->Calc().ResultsOutdated());
    EXPECT_EQ(session->Calc().LossSummary(), "");
    // With the predecessors put back the scheme matches the JSON taken before the failed run:
    // nothing was written.
    shem.rows[0].N_pred = predecessors;
    EXPECT_EQ(SchemeToJson(session->workspace().scheme), stored);
    calculated();

    ASSERT_TRUE(load((folder / "residential-gravity.sxm").string()));
    EXPECT_EQ(session->Calc().LossSummary(), "");
    ASSERT_EQ(session->Calc().Calculate(), CalcOutcome::Calculated);
    EXPECT_EQ(session->Calc().LossSummary(), "");  // natural ventilation has no main line

    ASSERT_TRUE(load(office));
    // A failed run just before a reload must not leak into the reloaded file's state.
    shem.rows[0].N_pred = "999";
    EXPECT_EQ(session->Calc().Calculate(), CalcOutcome::Invalid);
    ASSERT_TRUE(load(office));
    EXPECT_TRUE(
        session->Calc().ResultsOutdated());  // the file's own zeros again, not the failed run's

    calculated();
    // A missing file fails the load and clears the previous run's summary.
    EXPECT_FALSE(load((folder / "gone.sxm").string()));
    EXPECT_EQ(session->Calc().LossSummary(), "");

    ASSERT_TRUE(load(office));
    calculated();
    // Answer 2 skips saving the calculated scheme; the new one has no summary and is not marked
    // outdated, unlike the opened example with its stored zeros.
    ui.answers = {2};
    ui.files = {(folder / "new.sxm").string()};
    session->Files().NewSheme();
    EXPECT_EQ(session->workspace().state.currentSchemeFile, (folder / "new.sxm").string());
    EXPECT_EQ(session->Calc().LossSummary(), "");
    EXPECT_FALSE(session->Calc().ResultsOutdated());
}

// The table goes to the file the user names; the dialog offers the scheme's name; a file
// already there is written over only when the user agrees; a failed write says so.
TEST_F(SessionTest, CalcTableExportedToCsv) {
    fs::copy_file(fs::path(KVILON_EXAMPLES) / "office-supply.sxm", folder / "o.sxm");
    ASSERT_TRUE(session->Start((folder / "o.sxm").string()));
    ASSERT_EQ(session->Calc().Calculate(), CalcOutcome::Calculated);
    const std::string csv = (folder / "t.csv").string();
    ui.boxes.clear();
    ui.files = {csv};
    session->Calc().ExportCalcTable();
    // The dialog offers the scheme's name with .csv, o.csv, yet the file goes to the path the user
    // picked, t.csv.
    EXPECT_EQ(ui.fileDialogs.back(), "save:" + (folder / "o.csv").string());
    // The file holds exactly what CalcTableCsv gives for the workspace in the Russian locale.
    EXPECT_EQ(Bytes(csv), CalcTableCsv(session->workspace(), CsvLocale::Russian));
    EXPECT_TRUE(ui.boxes.empty());

    std::ofstream(csv) << "kept";
    ui.files = {csv};
    // Answer 2 refuses to overwrite, so 'kept' stays in the file.
    ui.answers = {2};
    session->Calc().ExportCalcTable();
    EXPECT_EQ(ui.OnlyText(), "|Файл " + csv + " уже существует|Перезаписать ?|");
    EXPECT_EQ(Bytes(csv), "kept");

    // The folder does not exist, so the write fails and the box names 'Папка не найдена.'
    const std::string nowhere = (folder / "missing" / "t.csv").string();
    ui.boxes.clear();
    ui.files = {nowhere};
    session->Calc().ExportCalcTable();
    EXPECT_EQ(ui.OnlyText(), "|Не удалось записать файл " + nowhere +
                                 " !|Папка не найдена.|Проверьте, что папка доступна для записи|и "
                                 "на диске есть место.|");

    // The workbook goes the same way, offered under the scheme's name.
    ui.boxes.clear();
    ui.files = {(folder / "t.xlsx").string()};
    session->Calc().ExportCalcTableXlsx();
    EXPECT_EQ(ui.fileDialogs.back(), "save:" + (folder / "o.xlsx").string());
    EXPECT_TRUE(ui.boxes.empty());
    // An .xlsx workbook is a zip archive, and zip data starts with the bytes 'PK'.
    EXPECT_EQ(Bytes((folder / "t.xlsx").string()).substr(0, 2), "PK");
}

// With folders of its own the user's files go there and the program folder is only read.
TEST_F(SessionTest, UserFoldersTakeTheUsersFiles) {
    const fs::path u = folder / "user";
    // A report needs the real template.
    fs::copy_file(fs::path(KVILON_RESOURCES) / "blank.rtf", folder / "blank.rtf",
                  fs::copy_options::overwrite_existing);
    // Data, config, cache and docs folders set before Start. TEMP then goes under cache and the
    // remembered scheme under config.
    session->UseUserFolders({u / "data", u / "config", u / "cache", u / "docs"});
    const std::string scheme = Scheme("a.sxm", 0);
    ASSERT_TRUE(session->Start(scheme));
    EXPECT_TRUE(fs::is_directory(u / "cache" / "TEMP"));
    EXPECT_EQ(ReadLastScheme(u / "config"), scheme);
    // The short report is written as _ot1.rtf into the TEMP folder under cache.
    session->Calc().PrintShort();
    EXPECT_TRUE(fs::exists(u / "cache" / "TEMP" / "_ot1.rtf"));
    session->Files().NewSheme();  // cancelled in the dialog, which starts beside the open scheme
    EXPECT_EQ(ui.fileDialogs.back(), "save:" + fs::path(scheme).parent_path().string());
    EXPECT_TRUE(session->Files().Exit());
    EXPECT_FALSE(fs::exists(u / "cache" / "TEMP"));
    // Nothing was made in the program folder: no TEMP, ravo.cfg or sher.dat.
    for (const char* name : {"TEMP", "ravo.cfg", "sher.dat"})
        EXPECT_FALSE(fs::exists(folder / name)) << name;
}

TEST_F(SessionTest, CommandsOpenOrSayWhyNot) {
    ASSERT_TRUE(session->Start(Scheme("a.sxm", 0)));
    auto& end = MutableWorkspace(*session).scheme.Shem.rows[0];
    end.Rash = 100;  // an end section with a head to compensate
    end.napor = 5;
    int notBuilt = 0;  // a catalogue kind without a calculator
    // Keeps the last catalogue code other than 0 with no calculator. When there is none, notBuilt
    // stays 0 and that case expects no message.
    for (const auto& row : Catalogue())
        if (row.code != 0 && !FindKind(row.code)) notBuilt = row.code;
    struct Case {
        const char* what;
        std::function<void()> command;
        std::string text;  // "" when nothing is said
    };
    // Each command runs with the boxes cleared and must show exactly its expected text, or nothing
    // at all.
    const Case cases[] = {
        {"correction opens", [&] { EXPECT_TRUE(session->Calc().Correction(0)); }, ""},
        {"compensation opens", [&] { EXPECT_TRUE(session->Tools().Compensation(0)); }, ""},
        {"kind not built", [&] { EXPECT_EQ(session->Edits().KindToAdd(notBuilt), nullptr); },
         notBuilt ? "|Расчет этого местного сопротивления|появится в следующей версии программы.|"
                  : ""},
        {"group header", [&] { EXPECT_EQ(session->Edits().KindToAdd(0), nullptr); }, ""},
        {"no element", [&] { EXPECT_EQ(session->Edits().KindToChange(0), nullptr); }, ""},
    };
    for (const auto& c : cases) {
        ui.boxes.clear();
        c.command();
        EXPECT_EQ(ui.OnlyText(), c.text) << c.what;
    }
}

// Undo history: one step for each change of the user's, named as the menu shows it, and
// none for a calculation's results; a recorded state put back gives the tables as they were.
TEST_F(SessionTest, EditHistoryRecordsChangesNotResults) {
    fs::copy_file(fs::path(KVILON_EXAMPLES) / "office-supply.sxm", folder / "o.sxm");
    std::vector<EditStep> steps;
    int cleared = 0;
    // The second callback counts how often the history starts anew; Start makes it 1.
    session->Edits().SetEditListener(
        {[&](EditStep s) { steps.push_back(std::move(s)); }, [&] { ++cleared; }});
    ASSERT_TRUE(session->Start((folder / "o.sxm").string()));
    EXPECT_EQ(cleared, 1);
    Workspace& ws = MutableWorkspace(*session);
    const kvilon::Scheme opened = ws.scheme;

    // A calculation changes result fields only, so the checkpoint after it records no step.
    ASSERT_EQ(session->Calc().Calculate(), CalcOutcome::Calculated);
    session->Edits().Checkpoint();
    EXPECT_TRUE(steps.empty());
    const kvilon::Scheme calculated = ws.scheme;

    const MaterialChoice materials = MaterialChoiceFrom(ws.Sher);
    // Row 1's input with its length one longer, applied through ChangeSection as a section dialog
    // would.
    SectionInput in = SectionInputFrom(ws.scheme.Shem.rows[1], materials, {}, ws.state.calcKind);
    in.length += 1;
    ChangeSection(ws, 1, in, materials, MestSectionFields);
    const std::int32_t changed = ws.scheme.Shem.rows[1].N_uch;
    session->Edits().Checkpoint();
    DeleteSection(ws, ws.scheme.Shem.Size() - 1);
    session->Edits().Checkpoint();
    session->Edits().ElementsEdited();  // a dialog closed without a change
    ws.scheme.Mest.rows.erase(ws.scheme.Mest.rows.begin());
    session->Edits().ElementsEdited();
    // Switching the kind is a step of its own, 'изменение вида расчета'.
    session->Parameters().KindChange(ws.state.calcKind == 0 ? 1 : 0);
    FirstTabFields shown = session->Parameters().FirstTab();
    shown[0] = 2;
    session->Parameters().StoreFirstTab(shown);
    shown[0] = 25;
    session->Parameters().StoreFirstTab(shown);
    // Six steps: the section change, the section deletion, the element removal (the dialog closed
    // unchanged adds none), the kind change and the two first-tab stores.
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].what, "изменение участка № " + std::to_string(changed));
    EXPECT_EQ(steps[1].what, "удаление участка № " + std::to_string(opened.Shem.rows.back().N_uch));
    EXPECT_EQ(steps[2].what, "удаление местного сопротивления на участке № " +
                                 std::to_string(opened.Mest.rows.front().N_uch));
    EXPECT_EQ(steps[3].what, "изменение вида расчета");
    EXPECT_EQ(steps[4].what, "изменение параметров среды");
    EXPECT_TRUE(steps[4].Mergeable());
    EXPECT_FALSE(steps[0].Mergeable());
    // Tables untouched by a step are shared, not copied.
    EXPECT_TRUE(steps[0].after->Mest.SharedWith(steps[0].before->Mest));
    EXPECT_TRUE(steps[2].after->Shem.SharedWith(steps[2].before->Shem));

    // Back to the state before the first change.
    session->Edits().RestoreEdit(*steps[0].before);
    EXPECT_TRUE(ws.state.needsRecalc);
    ASSERT_EQ(ws.scheme.Shem.Size(), opened.Shem.Size());
    EXPECT_EQ(ws.scheme.Shem.rows[1].L_uch, opened.Shem.rows[1].L_uch);
    // The restored tables equal those after the calculation, results included, because the first
    // step was captured after the run.
    EXPECT_EQ(ws.scheme.Shem, calculated.Shem);
    EXPECT_EQ(ws.scheme.Mest, calculated.Mest);
    EXPECT_EQ(ws.scheme.Param, calculated.Param);
    EXPECT_EQ(ws.state.airTemp, steps[0].before->values.airTemp);
    session->Edits().Checkpoint();  // a restored state is not a new change
    EXPECT_EQ(steps.size(), 6u);
    // The last step's after state has temperature 25 and one section fewer than the opened scheme.
    session->Edits().RestoreEdit(*steps.back().after);
    EXPECT_EQ(ws.state.airTemp, 25);
    EXPECT_EQ(ws.scheme.Shem.Size(), opened.Shem.Size() - 1);

    // Another scheme starts the history anew; a cancelled load does not.
    ui.files.push_back(std::nullopt);
    // The open dialog is cancelled after answer 2 declines saving, so the history is kept and
    // cleared stays 1.
    ui.answers.push_back(2);  // do not save
    session->Files().Load();
    EXPECT_EQ(cleared, 1);
    ui.answers.push_back(2);
    ui.files.push_back((folder / "n.sxm").string());
    // A new scheme starts the history anew, and the list of steps is not touched.
    session->Files().NewSheme();
    EXPECT_EQ(cleared, 2);
    EXPECT_EQ(steps.size(), 6u);
}

// "Увязка сети подбором сечений…": a wrong value is said and nothing changes; "Применить"
// is one step of the history, which puts the velocity design back.
TEST_F(SessionTest, BalanceAppliedIsOneStep) {
    fs::copy_file(fs::path(KVILON_EXAMPLES) / "workshop-aspiration.sxm", folder / "w.sxm");
    std::vector<EditStep> steps;
    session->Edits().SetEditListener({[&](EditStep s) { steps.push_back(std::move(s)); }, [] {}});
    ASSERT_TRUE(session->Start((folder / "w.sxm").string()));
    Workspace& ws = MutableWorkspace(*session);
    const kvilon::Scheme opened = ws.scheme;
    BalanceForm form;
    // 200 lies outside 0 to 99.9, so the preview refuses with a message and returns nothing.
    form.tolerance = "200";
    EXPECT_FALSE(session->Tools().BalancePreview(form));
    EXPECT_EQ(ui.OnlyText(), "|Допустимая невязка - число от 0 до 99.9 %.|");
    form.tolerance = "10";
    // A valid tolerance gives a preview, which leaves Shem and Mest as they were.
    const auto balance = session->Tools().BalancePreview(form);
    ASSERT_TRUE(balance);
    EXPECT_EQ(ws.scheme.Shem, opened.Shem);  // a preview changes nothing
    EXPECT_EQ(ws.scheme.Mest, opened.Mest);
    // Applying records one step named kBalanceStep and leaves the scheme calculated. Each section
    // gets zad 'd' and the size the preview listed, and Mest grows by balance->after.devices
    // elements.
    ASSERT_TRUE(session->Tools().BalanceApplied(*balance));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].what, kBalanceStep);
    EXPECT_FALSE(ws.state.needsRecalc);
    for (std::size_t i = 0; i < ws.scheme.Shem.Size(); ++i) {
        EXPECT_EQ(ws.scheme.Shem.rows[i].zad, "d");
        EXPECT_EQ(SizeText(ws.scheme.Shem.rows[i]), balance->sections[i].sizeAfter);
    }
    EXPECT_EQ(ws.scheme.Mest.Size(), opened.Mest.Size() + balance->after.devices);
    // Undo puts back the elements and each section's original zad.
    session->Edits().RestoreEdit(*steps[0].before);
    EXPECT_EQ(ws.scheme.Mest, opened.Mest);
    for (std::size_t i = 0; i < ws.scheme.Shem.Size(); ++i)
        EXPECT_EQ(ws.scheme.Shem.rows[i].zad, opened.Shem.rows[i].zad);
}

}  // namespace
}  // namespace kvilon

namespace kvilon {
namespace {

// A change of one record of a large scheme copies one chunk; every state restores exactly the
// tables it was taken from, whatever it shares with the others.
TEST(EditHistoryStates, OneRecordChangedCopiesOneChunk) {
    Workspace ws;
    // 1000 sections in a chain, each naming the one before as its predecessor, so the table spans
    // many chunks.
    for (int n = 1; n <= 1000; ++n) {
        ShemRecord r;
        r.N_uch = n;
        r.N_pred = n > 1 ? std::to_string(n - 1) : "";
        r.L_uch = n;
        ws.scheme.Shem.rows.push_back(r);
    }
    FloorsForm floors;
    // The first state shares with nothing; each later one passes the previous state so unchanged
    // chunks can be shared.
    const auto first = CaptureState(ws, floors, nullptr);
    const Table<ShemRecord> before = ws.scheme.Shem;
    // Row 700 holds section 701, since N_uch is the index plus one.
    ws.scheme.Shem.rows[700].L_uch = -1;
    const Table<ShemRecord> changed = ws.scheme.Shem;
    const auto second = CaptureState(ws, floors, first.get());
    // A copy of the last row renumbered 1001, which adds a row at the end.
    ws.scheme.Shem.rows.push_back(ws.scheme.Shem.rows.back());
    ws.scheme.Shem.rows.back().N_uch = 1001;
    const auto third = CaptureState(ws, floors, second.get());

    // Takes the first row of each chunk, stepping by kChunk over the 1000 original rows, and
    // compares addresses: shared chunks give the same address. Only the chunk holding row 700 was
    // copied, so shared is one less than the number of chunks.
    std::size_t shared = 0, chunks = 0;
    for (std::size_t i = 0; i < 1000; i += SharedRows<ShemRecord>::kChunk, ++chunks)
        shared += &first->Shem[i] == &second->Shem[i];
    EXPECT_EQ(shared, chunks - 1);
    // Appending a row leaves chunk 0 shared between the second and the third state.
    EXPECT_EQ(&second->Shem[0], &third->Shem[0]);
    EXPECT_EQ(DescribeEdit(*first, *second), "изменение участка № 701");
    EXPECT_EQ(DescribeEdit(*second, *third), "добавление участка № 1001");
    EXPECT_FALSE(SameState(*first, *second));

    // Each restore gives back exactly the tables its state was taken from, although the states
    // share chunks.
    RestoreState(*first, ws, floors);
    EXPECT_EQ(ws.scheme.Shem, before);
    RestoreState(*second, ws, floors);
    EXPECT_EQ(ws.scheme.Shem, changed);
}

}  // namespace
}  // namespace kvilon
