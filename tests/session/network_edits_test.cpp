/*
 * Tests for editing the scheme's graph of sections: adding, removing, reconnecting and splitting.
 * Each case starts from a fresh TwoBranches workspace. Additions and splits go plan first, then
 * apply: PlanAddition and AddPlanned, or PlanSplit, CheckSplit and ApplySplit. Removals and
 * reconnections go through the *Asked calls, where FakeUserInterface supplies the button answers
 * and records each message box. Results are read back as predecessor lists by section number
 * (ListsOf), element record numbers in table order (Records), and a count of root sections, which
 * must stay one after every accepted edit.
 */
#include "session/network_edits.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "fake_ui.hpp"
#include "section_rows.hpp"
#include "session/renumbering.hpp"
#include "test_support.hpp"
#include "workspace/predecessors.hpp"

namespace kvilon {
namespace {

using testing::Element;
using testing::Lists;
using testing::ListsOf;
using testing::RowOf;
using testing::Section;

// The fan at 3; joints 2 (ends 1 and 4) and 5 (ends 6 and 7). A tee at the joint of 2, a node
// fitting at 5, and a fabric filter on 1 whose ns holds its fabric, not a section.
Workspace TwoBranches() {
    Workspace ws;
    ws.state.calcKind = 1;
    // Section's third argument is the flow, Rash. Lengths 11 to 17 follow the section numbers, so
    // a copied or split length shows which section it came from.
    ws.scheme.Shem.rows = {Section(1, "", 100).Length(11), Section(2, "1,4").Length(12),
                           Section(3, "2,5").Length(13),   Section(4, "", 100).Length(14),
                           Section(5, "6,7").Length(15),   Section(6, "", 100).Length(16),
                           Section(7, "", 70).Length(17)};
    // The first argument is the element's section and Numbered sets n_zap. Joins sets ns, np and
    // no in that order, as the split test reads back: the tee is on 2 with passage 1 and other 4,
    // the node is on 6 with ns 5, passage 6 and other 7.
    ws.scheme.Mest.rows = {Element(1, 77, "Фильтр").Set(&MestRecord::ns, 2).Numbered(1),
                           Element(2, 27, "Тройник").Joins(2, 1, 4).Numbered(2),
                           Element(6, 70, "Узел").Joins(5, 6, 7).Numbered(3)};
    return ws;
}

// Collects n_zap in table order, so a removal test can see both which elements survived and that
// their order was kept.
std::vector<std::int32_t> Records(const Workspace& ws) {
    std::vector<std::int32_t> records;
    for (const auto& m : ws.scheme.Mest.rows) records.push_back(m.n_zap);
    return records;
}

TEST(NetworkEdits, AddsAfterOrBesideTheSelectedSection) {
    struct Case {
        const char* name;
        std::int32_t selected;
        AddPlace place;
        double typedNumber;  // what the user leaves in the dialog's number field
        const char* prefilledList;
        Lists lists;
    };
    const Case cases[] = {
        // Downstream of 2: the new section takes its place in the list of 3.
        {"after a joined section",
         2,
         AddPlace::After,
         8,
         "2",
         {{1, ""}, {2, "1,4"}, {3, "8,5"}, {4, ""}, {5, "6,7"}, {6, ""}, {7, ""}, {8, "2"}}},
        // Downstream of the fan's section: the new one is by the fan now.
        {"after the fan's section",
         3,
         AddPlace::After,
         8,
         "3",
         {{1, ""}, {2, "1,4"}, {3, "2,5"}, {4, ""}, {5, "6,7"}, {6, ""}, {7, ""}, {8, "3"}}},
        // Another end at the joint of 1, under the number the user typed instead.
        // Between the end 6 and the node fitting at 5, which names the new section instead.
        {"after an end at a node fitting",
         6,
         AddPlace::After,
         8,
         "6",
         {{1, ""}, {2, "1,4"}, {3, "2,5"}, {4, ""}, {5, "8,7"}, {6, ""}, {7, ""}, {8, "6"}}},
        {"a branch, renumbered in the dialog",
         1,
         AddPlace::Branch,
         20.7,
         "",
         {{1, ""}, {2, "1,4,20"}, {3, "2,5"}, {4, ""}, {5, "6,7"}, {6, ""}, {7, ""}, {20, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws = TwoBranches();
        const MaterialChoice materials{{"Сталь"}, {0.1}};
        // The plan proposes 8, the first number above 7, and prefills the list and the selected
        // section's length and flow. The dialog's number is changed on a copy at 316–317 before
        // AddPlanned.
        const auto plan = PlanAddition(ws, RowOf(ws, c.selected), c.place, materials, {});
        ASSERT_FALSE(plan.refusal);
        EXPECT_EQ(plan.input.number, 8);
        EXPECT_EQ(plan.input.predecessors, c.prefilledList);
        const auto& selected = ws.scheme.Shem.rows[RowOf(ws, c.selected)];
        EXPECT_EQ(plan.input.length, selected.L_uch);
        EXPECT_EQ(plan.input.flow, selected.Rash);
        SectionInput typed = plan.input;
        typed.number = c.typedNumber;
        const std::size_t row = AddPlanned(ws, plan, typed, materials);
        // The typed 20.7 is stored truncated, as section 20.
        EXPECT_EQ(ws.scheme.Shem.rows[row].N_uch, static_cast<std::int32_t>(c.typedNumber));
        EXPECT_EQ(ListsOf(ws), c.lists);
        // Every accepted addition must leave exactly one section at the fan.
        EXPECT_EQ(RootSections(ws.scheme.Shem).size(), 1u);
        EXPECT_TRUE(ws.state.needsRecalc);
        const MestRecord& node = ws.scheme.Mest.rows.back();
        // The last element is the node fitting at 5. Only an addition after its passage 6 renames
        // that passage to the new 8; in every other case it stays 6.
        EXPECT_EQ(node.np, c.selected == 6 ? 8 : 6);
        EXPECT_EQ(ws.scheme.Mest.rows[1].np, 1);  // the tee at 2 keeps its passage
    }
}

TEST(NetworkEdits, BranchNeedsAJointAndListsKeepTheirWidth) {
    Workspace ws = TwoBranches();
    // Section 3 has no joint downstream, since it is the fan's, so a branch there is refused
    // before anything is asked.
    auto plan = PlanAddition(ws, RowOf(ws, 3), AddPlace::Branch, {}, {});
    EXPECT_EQ(plan.refusal, "|Участок № 3 - у вентилятора: ответвлению не к чему присоединиться.|");

    // A joint whose list is nearly full takes no more: the next number is 100000.
    std::string full = "6,99999";
    // Starts from "6,99999" (7 characters) and appends ",100", ",101" and so on, 4 characters
    // each, while the list still fits PredecessorsWidth. The list then has no room for a further
    // entry.
    for (int n = 100; full.size() + 4 <= PredecessorsWidth(); ++n) full += "," + std::to_string(n);
    ws.scheme.Shem.rows[RowOf(ws, 5)].N_pred = full;
    // Renaming section 7 to 99999 makes the list's entry 99999 point at a real section, so that
    // row can be selected as the branch's neighbour.
    ws.scheme.Shem.rows[RowOf(ws, 7)].N_uch = 99999;
    plan = PlanAddition(ws, RowOf(ws, 99999), AddPlace::Branch, {}, {});
    ASSERT_TRUE(plan.refusal);
    EXPECT_NE(plan.refusal->find("длиннее"), std::string::npos);
}

TEST(NetworkEdits, RemovesASectionOrABranchWithTheirResistances) {
    struct Case {
        const char* name;
        std::int32_t selected;
        RemoveWhat what;
        Lists lists;
        std::vector<std::int32_t> records;
        const char* question;
    };
    const Case cases[] = {
        // Its ends join 3 in its place; the tee at its joint goes, the filter whose fabric is
        // numbered 2 stays.
        {"a joint",
         2,
         RemoveWhat::Section,
         {{1, ""}, {3, "1,4,5"}, {4, ""}, {5, "6,7"}, {6, ""}, {7, ""}},
         {1, 3},
         "|Удалить участок № 2 ?|Вместе с местными сопротивлениями (1):|  Тройник на участке "
         "№ 2|Участки № 1, 4 присоединяются к участку № 3.|"},
        // An end: the tee naming it as its passage goes with it.
        {"an end",
         1,
         RemoveWhat::Section,
         {{2, "4"}, {3, "2,5"}, {4, ""}, {5, "6,7"}, {6, ""}, {7, ""}},
         {3},
         "|Удалить участок № 1 ?|Вместе с местными сопротивлениями (2):|  Фильтр на участке "
         "№ 1|  Тройник на участке № 2|"},
        {"a branch",
         5,
         RemoveWhat::Branch,
         {{1, ""}, {2, "1,4"}, {3, "2"}, {4, ""}},
         {1, 2},
         "|Удалить ветвь: участки № 5, 6, 7 ?|Вместе с местными сопротивлениями (1):|  Узел на "
         "участке № 6|"},
        {"the whole network",
         3,
         RemoveWhat::Branch,
         {},
         {},
         "|Удалить ветвь: участки № 3, 2, 5, 1, 4, 6, 7 ?|Вместе с местными сопротивлениями "
         "(3):|  Фильтр на участке № 1|  Тройник на участке № 2|  Узел на участке № 6|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh workspace per case, because the accepted removal below changes it.
        Workspace ws = TwoBranches();
        FakeUserInterface ui;
        ui.answers = {2};  // "Отмена" first: nothing goes
        EXPECT_FALSE(RemoveAsked(ws, ui, RowOf(ws, c.selected), c.what));
        // The cancelled call must leave all seven sections in place.
        EXPECT_EQ(ws.scheme.Shem.Size(), 7u);
        ui.answers = {1};
        EXPECT_TRUE(RemoveAsked(ws, ui, RowOf(ws, c.selected), c.what));
        // One box from the cancelled call and one from the accepted call. The second box's text
        // has its lines separated by '|'.
        ASSERT_EQ(ui.boxes.size(), 2u);
        EXPECT_EQ(ui.boxes[1].text, c.question);
        EXPECT_EQ(ui.boxes[1].caption, "Удаление");
        EXPECT_EQ(ListsOf(ws), c.lists);
        // The surviving records keep their table order; only the elements tied to removed sections
        // are dropped.
        EXPECT_EQ(Records(ws), c.records);
        EXPECT_TRUE(ws.state.schemeModified);
    }
}

TEST(NetworkEdits, FanSectionWithSeveralBranchesGoesOnlyWithThem) {
    Workspace ws = TwoBranches();
    FakeUserInterface ui;
    // No answers are queued: the refusal is a single box, and the scheme is left unchanged.
    EXPECT_FALSE(RemoveAsked(ws, ui, RowOf(ws, 3), RemoveWhat::Section));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              "|Участок № 3 - у вентилятора, и к нему присоединено несколько ветвей.|Удалить "
              "его можно только вместе с ними (\"Удалить ветвь\").|");
    EXPECT_EQ(ws.scheme.Shem.Size(), 7u);

    // With one branch left, the section upstream comes to the fan.
    ws.scheme.Shem.rows[RowOf(ws, 3)].N_pred = "5";
    // PlanRemoval works on the scheme alone, without a UI, so its question text can be checked
    // directly.
    const auto plan = PlanRemoval(ws.scheme, RowOf(ws, 3), RemoveWhat::Section);
    EXPECT_FALSE(plan.refusal);
    EXPECT_NE(plan.question.find("Участок № 5 становится участком у вентилятора."),
              std::string::npos);
}

TEST(NetworkEdits, ReconnectsElsewhereButNeverIntoALoop) {
    struct Case {
        const char* name;
        std::int32_t moved;
        const char* target;
        Lists lists;  // empty: refused with `message`
        const char* message;
    };
    const Lists before{{1, ""}, {2, "1,4"}, {3, "2,5"}, {4, ""}, {5, "6,7"}, {6, ""}, {7, ""}};
    const Case cases[] = {
        {"an end to another end",
         7,
         "1",
         {{1, "7"}, {2, "1,4"}, {3, "2,5"}, {4, ""}, {5, "6"}, {6, ""}, {7, ""}},
         ""},
        {"a joint with its ends",
         5,
         " 2 ",
         {{1, ""}, {2, "1,4,5"}, {3, "2"}, {4, ""}, {5, "6,7"}, {6, ""}, {7, ""}},
         ""},
        {"onto its own end",
         5,
         "7",
         {},
         "|Участок № 7 лежит на ветви участка № 5:|присоединение замкнуло бы кольцо.|"},
        {"the fan's section anywhere",
         3,
         "4",
         {},
         "|Участок № 4 лежит на ветви участка № 3:|присоединение замкнуло бы кольцо.|"},
        {"onto itself",
         6,
         "6",
         {},
         "|Участок № 6 - тот же участок:|присоединение замкнуло бы кольцо.|"},
        {"where it is", 6, "5", {}, "|Участок № 6 уже присоединен к участку № 5.|"},
        {"no such section", 6, "9", {}, "|Участка № 9 в схеме нет.|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws = TwoBranches();
        FakeUserInterface ui;
        // The target is typed text; the " 2 " case shows surrounding spaces are accepted.
        const bool done = ReconnectAsked(ws, ui, RowOf(ws, c.moved), c.target);
        EXPECT_EQ(done, !c.lists.empty());
        // A refused reconnection must leave every list exactly as in `before`.
        EXPECT_EQ(ListsOf(ws), done ? c.lists : before);
        if (done) {
            // A successful reconnection shows no box at all. A refusal shows one box, captioned
            // kReconnectTitle.
            EXPECT_TRUE(ui.boxes.empty());
            EXPECT_EQ(RootSections(ws.scheme.Shem).size(), 1u);
        } else {
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(ui.boxes[0].text, c.message);
            EXPECT_EQ(ui.boxes[0].caption, kReconnectTitle);
        }
    }
}

TEST(NetworkEdits, SplitsASectionInTwoWhereItJoins) {
    for (bool move : {false, true}) {
        SCOPED_TRACE(move ? "resistances move" : "resistances stay");
        Workspace ws = TwoBranches();
        const Split plan = PlanSplit(ws.scheme, RowOf(ws, 1));
        ASSERT_FALSE(plan.refusal);
        EXPECT_EQ(plan.number, 8);
        // CheckSplit returns something truthy for a rejected kept length. Zero, a negative length,
        // the whole length 11 and anything longer are rejected. For example, 12 would leave 11 −
        // 12 = −1 for the new part.
        for (double kept : {0.0, -1.0, 11.0, 12.0}) EXPECT_TRUE(CheckSplit(plan, kept)) << kept;
        ASSERT_FALSE(CheckSplit(plan, 4));
        // Section 1 keeps its number and the kept 4; the new 8 takes the other 11 − 4 = 7. Section
        // 8 sits between 1 and the joint at 2, so 2's list becomes "8,4" and 8's list is "1".
        const std::size_t row = ApplySplit(ws, RowOf(ws, 1), plan, 4, move);
        EXPECT_EQ(ws.scheme.Shem.rows[row].N_uch, 1);
        EXPECT_EQ(
            ListsOf(ws),
            (Lists{
                {1, ""}, {2, "8,4"}, {3, "2,5"}, {4, ""}, {5, "6,7"}, {6, ""}, {7, ""}, {8, "1"}}));
        EXPECT_EQ(ws.scheme.Shem.rows[RowOf(ws, 1)].L_uch, 4);
        EXPECT_EQ(ws.scheme.Shem.rows[RowOf(ws, 8)].L_uch, 7);
        // The flow stays on section 1; the new part starts with 0.
        EXPECT_EQ(ws.scheme.Shem.rows[RowOf(ws, 1)].Rash, 100);
        EXPECT_EQ(ws.scheme.Shem.rows[RowOf(ws, 8)].Rash, 0);
        // The tee at the joint of 2 names the new part as its passage either way; the
        // filter goes where the user chose, its fabric number untouched.
        std::map<std::int32_t, std::vector<std::int32_t>> byRecord;
        // Keyed by n_zap, each value is {N_uch, ns, np, no}, so each element is compared whatever
        // its position in the table.
        for (const auto& m : ws.scheme.Mest.rows) byRecord[m.n_zap] = {m.N_uch, m.ns, m.np, m.no};
        // The filter is on 8 only when `move` is true. Its ns stays 2, the fabric, and is not
        // treated as a section.
        EXPECT_EQ(byRecord[1], (std::vector<std::int32_t>{move ? 8 : 1, 2, 0, 0}));
        EXPECT_EQ(byRecord[2], (std::vector<std::int32_t>{2, 2, 8, 4}));
        // The node fitting at 5 is untouched by a split on another branch.
        EXPECT_EQ(byRecord[3], (std::vector<std::int32_t>{6, 5, 6, 7}));
    }
}

}  // namespace
}  // namespace kvilon
