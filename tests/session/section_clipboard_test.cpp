/*
 * Tests copying sections of a scheme and planning where and how they are pasted, both in the
 * program's own clipboard format and as rows from a spreadsheet. Each test builds a Workspace and
 * gets a PastePlan from PlanOwnPaste, PlanPaste or PlanSpreadsheetPaste, then checks its sections,
 * notes, refused cells or refusal. Only PasteTold applies a plan to the workspace, and it reports
 * through a FakeUserInterface. Network, Copied and Elements build the shared small network and
 * turn results into strings and lists that can be compared whole.
 */
#include "session/section_clipboard.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>

#include "acoustics/noise_inputs.hpp"
#include "fake_ui.hpp"
#include "section_rows.hpp"
#include "session/spreadsheet_rows.hpp"
#include "test_support.hpp"

namespace kvilon {
namespace {

using testing::Element;
using testing::Lists;
using testing::ListsOf;
using testing::RowOf;
using testing::Section;

// The fan at 3; joint 2 (ends 1, 4) with a tee, joint 5 (ends 6, 7) with a node fitting on 6,
// a grille on 7 and a tee on 5 whose trunk is 3.
Workspace Network(int kind = 4) {
    Workspace ws;
    // The calculation kind is stored exactly as given; callers use the default 4 unless a test
    // needs another.
    ws.state.calcKind = kind;
    // Each duct's length equals its number, so section 4 is 4 long, which makes renumbered copies
    // easy to trace. Each duct is round 200 and uses the first name and value of Materials(), so
    // pastes that check materials against that list accept it.
    const auto duct = [](int n, const char* list, double flow) {
        return Section(n, list, flow).Length(n).Round(200).Material("Сталь", 0.1);
    };
    // Section 3 lists 2 and 5, so it is the trunk nearest the fan. Sections 1, 4, 6 and 7 have
    // empty lists and are the ends that carry flow; the joints 2 and 5 carry none.
    ws.scheme.Shem.rows = {duct(1, "", 100), duct(2, "1,4", 0), duct(3, "2,5", 0),
                           duct(4, "", 100), duct(5, "6,7", 0), duct(6, "", 100),
                           duct(7, "", 70)};
    // Joins sets ns/np/no and Numbered sets n_zap, as Elements prints them: the first tee comes
    // out as "27:2/2/1/4". The grille joins nothing and prints 0/0/0.
    ws.scheme.Mest.rows = {Element(2, 27, "тройник").Joins(2, 1, 4).Numbered(1),
                           Element(5, 27, "тройник").Joins(3, 5, 2).Numbered(2),
                           Element(6, 70, "узел").Joins(5, 6, 7).Numbered(3),
                           Element(7, 1, "решетка").Numbered(4)};
    return ws;
}

// "cod:N_uch/ns/np/no" of every local resistance in table order.
std::vector<std::string> Elements(const Workspace& ws) {
    // One string per record keeps table order, so a test sees both the renumbering and any dropped
    // or added record.
    std::vector<std::string> out;
    for (const auto& m : ws.scheme.Mest.rows)
        out.push_back(std::to_string(m.cod) + ":" + std::to_string(m.N_uch) + "/" +
                      std::to_string(m.ns) + "/" + std::to_string(m.np) + "/" +
                      std::to_string(m.no));
    return out;
}

// Names and values pair by position: "Сталь" goes with 0.1 and "Кирпич" with 4.
MaterialChoice Materials() {
    return {{"Сталь", "Кирпич"}, {0.1, 4}};
}

std::string Copied(const Workspace& ws, std::vector<std::int32_t> numbers) {
    // Section numbers become row indexes in the order given, so {7, 5, 6} copies rows out of table
    // order.
    std::vector<std::size_t> rows;
    for (auto n : numbers) rows.push_back(RowOf(ws, n));
    // Only the own-format text is kept; the spreadsheet table that CopySections also returns is
    // used by the SpreadsheetRows tests.
    return CopySections(ws.scheme, rows).own;
}

// The branch 5 (6, 7) pasted back with 3 chosen: numbers above the scheme's, lists and the
// node fitting mapped, the tee whose trunk 3 was not copied left out and named, the branch
// joining 3. Undoing is the session's; here the paste is applied once.
TEST(SectionClipboard, PastesACopiedBranchIntoItsOwnScheme) {
    Workspace ws = Network();
    // The scheme's highest number is 7, so the copies of 5, 6 and 7 become 8, 9 and 10 by number,
    // whatever the copy order. The tee on 5 has trunk 3, which is not copied, so it is dropped and
    // named by its record number 2.
    const PastePlan plan = PlanOwnPaste(ws, Copied(ws, {7, 5, 6}), RowOf(ws, 3));
    ASSERT_FALSE(plan.refusal);
    EXPECT_EQ(plan.notes, (std::vector<std::string>{
                              "Не вставлены местные сопротивления, участки которых не скопированы:",
                              "тройник (запись 2)", "Участок № 8 присоединяется к участку № 3."}));
    FakeUserInterface ui;
    // PasteTold returns the row of the pasted branch's root when the paste goes in, and nothing
    // when it is refused.
    const auto row = PasteTold(ws, ui, plan);
    ASSERT_TRUE(row);
    EXPECT_EQ(ws.scheme.Shem.rows[*row].N_uch, 8);
    // The chosen section 3 gains the root 8 in its list, and the copy's list "6,7" is mapped to
    // "9,10".
    EXPECT_EQ(ListsOf(ws), (Lists{{1, ""},
                                  {2, "1,4"},
                                  {3, "2,5,8"},
                                  {4, ""},
                                  {5, "6,7"},
                                  {6, ""},
                                  {7, ""},
                                  {8, "9,10"},
                                  {9, ""},
                                  {10, ""}}));
    // The node fitting maps from 5/6/7 to 8/9/10 and the grille from 7 to 10. The dropped tee adds
    // no record.
    EXPECT_EQ(Elements(ws), (std::vector<std::string>{"27:2/2/1/4", "27:5/3/5/2", "70:6/5/6/7",
                                                      "1:7/0/0/0", "70:9/8/9/10", "1:10/0/0/0"}));
    // Record numbers go on after the highest one already there (4), so the first pasted fitting
    // gets 5.
    EXPECT_EQ(ws.scheme.Mest.rows[4].n_zap, 5);  // numbered on
    // Flows are carried with the sections: the copy of 7 keeps its 70.
    EXPECT_EQ(ws.scheme.Shem.rows[RowOf(ws, 10)].Rash, 70);
    EXPECT_TRUE(ws.state.schemeModified && ws.state.needsRecalc);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].picture, Picture::Information);
}

// A paste onto an end section whose room has sound data says that the data no longer count:
// the section is no end any more.
TEST(SectionClipboard, PasteOntoAnEndWithARoomSaysItsNoiseDataGo) {
    Workspace ws = Network();
    NoiseInputs noise;
    RoomInput room;
    room.N_uch = 7;
    room.volume = 50;
    room.reverberationTime = 0.8;
    room.limit = {NoiseLimit::Kind::Nr, 35};
    noise.rooms.push_back(room);
    // The room data are kept in the workspace's extras, where the paste planner looks for them.
    KeepNoiseInputs(ws.extras, noise);
    const std::string note =
        "Участок № 7 перестает быть концевым: данные его помещения по шуму (норма NR35) больше "
        "не учитываются.";
    // Copying section 1 onto 7 makes 7 a joint. Its room has a limit, so the note is added last.
    const PastePlan onto7 = PlanOwnPaste(ws, Copied(ws, {1}), RowOf(ws, 7));
    ASSERT_FALSE(onto7.refusal);
    EXPECT_EQ(onto7.notes.back(), note);
    // Section 6 is also an end, but it has no room, so no noise note appears.
    const PastePlan onto6 = PlanOwnPaste(ws, Copied(ws, {1}), RowOf(ws, 6));
    EXPECT_EQ(std::count(onto6.notes.begin(), onto6.notes.end(), note), 0);
}

// Into other schemes: a free number stays, a clashing one goes above every number there is
// (those kept too); a predecessor not copied leaves the list, and so does its tee.
TEST(SectionClipboard, RenumbersOnlyWhatClashes) {
    const std::string kDropped =
        "Не вставлены местные сопротивления, участки которых не скопированы:";
    const std::string kTee5 = "тройник (запись 2)";
    struct Case {
        const char* name;
        std::vector<ShemRecord> target;
        std::vector<std::int32_t> copied;
        std::optional<std::int32_t> chosen;
        Lists pasted;  // the new sections' lists
        std::vector<std::string> notes;
    };
    // With no row chosen, a free number stays as it is. A clashing one goes above every number in
    // the target and in the kept copies: 6 clashes with 5, 6 and 7 present, so it becomes 8. That
    // root then joins nothing, which the last note says.
    const Case cases[] = {
        {"empty scheme", {}, {5, 6, 7}, {}, {{5, "6,7"}, {6, ""}, {7, ""}}, {kDropped, kTee5}},
        {"one clash",
         {Section(6, "")},
         {5, 6, 7},
         {},
         {{5, "8,7"}, {7, ""}, {8, ""}},
         {kDropped, kTee5, "Участок № 5 ни к чему не присоединен."}},
        {"predecessors not copied",
         {Section(20, "")},
         {2},
         20,
         {{2, ""}},
         {kDropped, "тройник (запись 1)", "Участок № 2 присоединяется к участку № 20."}},
    };
    const Workspace source = Network();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        ws.scheme.Shem.rows = c.target;
        // A chosen section number becomes a row index only when the case gives one.
        const auto chosen = c.chosen ? std::optional(RowOf(ws, *c.chosen)) : std::nullopt;
        const PastePlan plan = PlanOwnPaste(ws, Copied(source, c.copied), chosen);
        ASSERT_FALSE(plan.refusal);
        Lists pasted;
        for (const auto& s : plan.sections) pasted[s.N_uch] = s.N_pred;
        EXPECT_EQ(pasted, c.pasted);
        EXPECT_EQ(plan.notes, c.notes);
    }
}

// Text that is not ours, or ours damaged, changes nothing and says why; so does a paste whose
// numbers or list would not fit.
TEST(SectionClipboard, RefusesWhatCannotBePasted) {
    // Text starting with this line is taken as the own format. The cases after "foreign text"
    // check what happens when it is missing.
    const std::string marker = "Kvilon: участки схемы\n";
    Workspace full;
    // INT_MAX is already used, so no number lies above it for the pasted section.
    full.scheme.Shem.rows = {Section(1, ""), Section(INT_MAX, "")};
    Workspace longList;
    // Section 1000 already lists four predecessors. Pasting onto it would add a fifth, and the
    // plan refuses that.
    longList.scheme.Shem.rows = {Section(1000, "1001,1002,1003,1004")};
    for (int n = 1001; n <= 1004; ++n) longList.scheme.Shem.rows.push_back(Section(n));
    const Workspace network = Network();
    const struct {
        const char* name;
        const Workspace& ws;
        std::string text;
        std::optional<std::int32_t> chosen;
        // An empty refusal means only that some refusal exists; its wording is not compared.
        std::string refusal;
    } cases[] = {
        {"empty", network, "", {}, "|В буфере обмена нет участков.|"},
        {"broken JSON", network, marker + "{\"Shem\": [", {}, ""},
        {"wrong field", network, marker + R"({"Shem": [{"N_uch": "x"}]})", {}, ""},
        {"no sections",
         network,
         marker + R"({"Param": null, "Shem": [], "Mest": []})",
         {},
         "|В буфере обмена нет участков.|"},
        {"foreign text", network, "Пояснительная записка, раздел ОВ\n", {}, ""},
        {"header alone",
         network,
         "N_uch\tL_uch\n\n",
         {},
         "|В буфере обмена только строка названий столбцов, участков нет.|"},
        {"numbers run out",
         full,
         Copied(network, {1}),
         {},
         "|Свободных номеров участков больше нет.|"},
        {"list too long", longList, Copied(network, {1}), 1000, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws = c.ws;
        const auto chosen = c.chosen ? std::optional(RowOf(ws, *c.chosen)) : std::nullopt;
        const PastePlan plan = PlanPaste(ws, c.text, chosen, Materials());
        ASSERT_TRUE(plan.refusal);
        // A refused plan carries neither sections nor notes.
        EXPECT_TRUE(plan.sections.empty() && plan.notes.empty());
        if (!c.refusal.empty()) {
            EXPECT_EQ(*plan.refusal, c.refusal);
        }
        FakeUserInterface ui;
        EXPECT_FALSE(PasteTold(ws, ui, plan));
        // After PasteTold on a refused plan, the section table still equals the case's source.
        EXPECT_TRUE(ws.scheme.Shem == c.ws.scheme.Shem);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].picture, Picture::Stop);
    }
    // The message for damaged JSON is checked by its prefix, since the parser's own detail follows
    // it.
    EXPECT_TRUE(PlanPaste(network, marker + "{\"Shem\": [", {}, Materials())
                    .refusal->starts_with("|Участки в буфере обмена повреждены:|JSON с ошибкой"));
}

// The rows copied for a spreadsheet come back as the same sections.
TEST(SpreadsheetRows, CopiedRowsPasteBackAsTheSameSections) {
    Workspace source = Network();
    source.scheme.Shem.rows[0].Rash = 1234.5;
    // A rectangular brick section tests the shape, width, height and the roughness looked up from
    // Materials().
    source.scheme.Shem.rows[3] =
        Section(4, "", 100).Length(2.25).Rect(300, 150).Material("Кирпич", 4);
    const std::string table = CopySections(source.scheme, {0, 1, 3}).table;
    // The header line uses column titles, not field names, so the same text reads back through the
    // title matching.
    EXPECT_EQ(table.substr(0, table.find('\n')),
              "№ участка\tНомера предыдущих участков\tДлина участка (м)\tРасход (м3/ч)\t"
              "Конфигурация\tМатериал воздуховода\tСкорость среды (м/с)\tДиаметр (мм)\t"
              "Ширина сечения (мм)\tВысота сечения (мм)\tУчасток располож. на уровне этажа");
    // Section 2's row: its list is written with a space after the comma, then length 2, flow 0 and
    // diameter 200. The floor cell is empty.
    EXPECT_NE(table.find("\n2\t1, 4\t2\t0\tкруг.\tСталь\t0\t200\t0\t0\t\n"), std::string::npos);
    Workspace ws;
    ws.state.calcKind = 4;
    const PastePlan plan = PlanSpreadsheetPaste(ws, table, {}, Materials());
    ASSERT_FALSE(plan.refusal);
    EXPECT_TRUE(plan.refused.empty());
    ASSERT_EQ(plan.sections.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The copied rows were 0, 1 and 3, so the third planned section is compared with row 3.
        const ShemRecord& was = source.scheme.Shem.rows[std::size_t{i == 2 ? 3u : i}];
        const ShemRecord& is = plan.sections[i];
        EXPECT_EQ(std::tie(is.N_uch, is.N_pred, is.L_uch, is.Rash, is.Konfig, is.Mater, is.Ke, is.D,
                           is.A, is.B),
                  std::tie(was.N_uch, was.N_pred, was.L_uch, was.Rash, was.Konfig, was.Mater,
                           was.Ke, was.D, was.A, was.B));
    }
}

// Headers by title, by field name and by word in any case; decimal commas and points; every
// refused cell named with its line, its column as the header names it, and why.
TEST(SpreadsheetRows, NamesEveryRefusedCell) {
    Workspace ws = Network();
    const std::string text =
        "n_uch\tномера предыдущих участков\tДЛИНА\tРасход (м3/ч)\tКонфигурация\tmater\tD\tA\t"
        "B\tПримечание\n"
        "10\t\t2,5\t1 200,5\tкруг.\tсталь\t250\t\t\tстояк\n"  // 2: goes in
        "11\t10; 1\t3.5\t-5\t\tдерево\t200\t\t\t\n"           // 3: flow, material; 1 joined
        "12\t10\tx\t100\tквадрат\t\t\t300\t0\t\n"             // 4: length, shape, height
        "3\t\t1\t\tпрям.\t\t\t300\t200\t\n"                   // 5: number in the scheme
        "13\t3\t1\t10\t\t\t100\t\t\t\tлишнее\n"               // 6: names row 5; stray cell
        "14\t15\t1\t10\t\t\t100\n"                            // 7: a loop with 8
        "15\t14\t1\t10\t\t\t100\n"                            // 8
        "16\t99\t1,5\t10\t\t\t0\n"                            // 9: no section 99; diameter
        "10\t\t1\t1\t\t\t100\n"                               // 10: number used at line 2
        "17\t17\t2.5\t0\t\t\t100\n"                           // 11: itself
        "1e308\t10\t1\t10\t\t\t100\n"                          // 12: beyond int
        "-1e308\t10\t1\t10\t\t\t100\n";                        // 13
    // Choosing section 3 makes the one accepted section join it.
    const PastePlan plan = PlanSpreadsheetPaste(ws, text, RowOf(ws, 3), Materials());
    ASSERT_FALSE(plan.refusal);
    std::vector<std::string> refused;
    for (const auto& c : plan.refused)
        refused.push_back(std::to_string(c.line) + " " + c.column + ": " + c.why);
    EXPECT_EQ(refused,
              (std::vector<std::string>{
                  "1 Примечание: неизвестный столбец, его ячейки не читаются",
                  "3 Расход (м3/ч): отрицательное число",
                  "3 mater: такого материала нет в списке материалов",
                  "3 номера предыдущих участков: участок № 1 уже присоединен к участку № 2",
                  "4 ДЛИНА: не число",
                  "4 Конфигурация: ожидается \"круг.\" или \"прям.\"",
                  "4 B: Высота сечения воздуховода должна быть больше нуля !",
                  "5 n_uch: участок № 3 уже есть в схеме",
                  "6 столбец 11: у столбца нет названия",
                  "6 номера предыдущих участков: участок № 3 (строка 5) не вставляется",
                  "7 номера предыдущих участков: участки этих строк замыкают кольцо",
                  "8 номера предыдущих участков: участки этих строк замыкают кольцо",
                  "9 D: Диаметр воздуховода должен быть больше нуля !",
                  "9 номера предыдущих участков: нет участка № 99",
                  "10 n_uch: номер уже у строки 2",
                  "11 номера предыдущих участков: участок № 17 - это он сам",
                  "12 n_uch: слишком большое число",
                  "13 n_uch: отрицательное число",
              }));
    ASSERT_EQ(plan.sections.size(), 1u);
    const ShemRecord& s = plan.sections[0];
    EXPECT_EQ(s.N_uch, 10);
    // "2,5" reads with a decimal comma, and "1 200,5" also drops the space between the digit
    // groups.
    EXPECT_EQ(s.L_uch, 2.5);
    EXPECT_EQ(s.Rash, 1200.5);
    EXPECT_EQ(s.Konfig, kRound);
    EXPECT_EQ(s.D, 250);
    // The lower-case "сталь" resolves to the list's "Сталь" and takes its 0.1.
    EXPECT_EQ(s.Mater, "Сталь");
    EXPECT_EQ(s.Ke, 0.1);
    // The chosen section 3's list "2,5" gains the accepted 10.
    EXPECT_EQ(plan.jointList, "2,5,10");
    EXPECT_EQ(plan.lines, std::vector<std::size_t>{2});
    // The summary counts the 12 data lines, not the header.
    EXPECT_EQ(PasteSummary(plan), "Строк участков: 12, из них будут вставлены: 1.");
}

// A header names its columns in any of their names and cases, quoted or not; a spreadsheet's
// byte order mark and line ends are no part of a cell.
TEST(SpreadsheetRows, ReadsColumnsByAnyOfTheirNames) {
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> refused;
    } cases[] = {
        {"field names", "N_UCH\tl_uch\n7\t1,5\n", {}},
        {"grid titles", "\"№\nучас-\nтка\"\t\"Длина  участ\n (м)\"\n7\t1.5\n", {}},
        {"plain words, one twice",
         "номер\tДЛИНА\tдлина\n7\t1,5\t9\n",
         {"1 длина: столбец назван дважды, читается первый"}},
        {"a spreadsheet's file", "\xEF\xBB\xBFНомер\tДлина участка (м)\r\n7\t1 ,5\r\n\r\n", {}},
    };
    Workspace ws;
    ws.state.calcKind = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PastePlan plan = PlanSpreadsheetPaste(ws, c.text, {}, Materials());
        ASSERT_FALSE(plan.refusal);
        std::vector<std::string> refused;
        for (const auto& cell : plan.refused)
            refused.push_back(std::to_string(cell.line) + " " + cell.column + ": " + cell.why);
        EXPECT_EQ(refused, c.refused);
        ASSERT_EQ(plan.sections.size(), 1u);
        EXPECT_EQ(plan.sections[0].N_uch, 7);
        EXPECT_EQ(plan.sections[0].L_uch, 1.5);
    }
}

// A floor is read in natural ventilation, where it must be one of the scheme's; the other
// kinds store none, as the section dialog does.
TEST(SpreadsheetRows, ReadsFloorsInNaturalVentilationOnly) {
    // The second line's floor 9 is not among the scheme's floors. Kind 2 refuses that line, and
    // kind 4 ignores the floor column.
    const std::string text = "N_uch\tL_uch\tRash\tD\tЭтаж\n1\t2\t50\t100\t1\n2\t2\t50\t100\t9\n";
    const struct {
        int kind;
        std::vector<std::string> floors, refused;
    } cases[] = {{2, {"1", ""}, {"3 Этаж: такого этажа нет в схеме"}}, {4, {"", ""}, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Workspace ws;
        ws.state.calcKind = c.kind;
        ws.scheme.Etaz.rows = testing::Floors({"подвал", "1", "2"}, 3);
        const PastePlan plan = PlanSpreadsheetPaste(ws, text, {}, Materials());
        std::vector<std::string> refused, floors;
        for (const auto& cell : plan.refused)
            refused.push_back(std::to_string(cell.line) + " " + cell.column + ": " + cell.why);
        EXPECT_EQ(refused, c.refused);
        for (const auto& s : plan.sections) floors.push_back(s.n_etaz);
        // Padding to two entries with empty strings lets a refused line show as a missing floor.
        floors.resize(2);
        EXPECT_EQ(floors, c.floors);
    }
}

}  // namespace
}  // namespace kvilon
