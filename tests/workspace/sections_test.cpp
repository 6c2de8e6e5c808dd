/*
 * Tests how the section dialog's input becomes a scheme row: adding, validating, changing,
 * deleting and the dialog helpers, all on a `Workspace` built in memory. Each change is checked
 * for where the section lands in the number-sorted rows. It is also checked for which linked data
 * follow a renumbering: local-resistance references, closed ends, rooms and airtightness. The
 * user-interface calls run against `FakeUserInterface`, which records every message box and
 * returns scripted answers in order.
 */
#include "workspace/sections.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

#include "fake_ui.hpp"
#include "resistances/element_write.hpp"
#include "test_support.hpp"
#include "workspace/materials.hpp"

namespace kvilon {
namespace {

using testing::Element;
using testing::Section;

MaterialChoice Materials() {
    return {{"cталь новые", "кирпич", "кирпич", "фанера"}, {0.1, 4, 4.5, 0.12}};
}

// Three round sections numbered 1, 5 and 8 are stored in sorted order. A new section 3 therefore
// lands at index 1, and renumbering 5 to 9 moves it to index 2.
Workspace WithSections(int kind) {
    Workspace ws;
    ws.state.calcKind = kind;
    for (int n : {1, 5, 8}) ws.scheme.Shem.rows.push_back(Section(n).Round().Fixed("d"));
    return ws;
}

// Kinds 0, 1 and 3 store the velocity and no diameter. Kinds 2, 4, 5 and 6 store the diameter 250
// with zero velocity, even though every input below sets both.
TEST(Sections, AddByKind) {
    struct Case {
        int kind;
        double velocity;  // the dialog's default
        double storedV, storedD;
    } cases[] = {{0, 6, 6, 0},   {1, 6, 6, 0},   {3, 12, 12, 0}, {2, 0, 0, 250},
                 {4, 0, 0, 250}, {5, 0, 0, 250}, {6, 0, 0, 250}};
    for (const auto& c : cases) {
        Workspace ws = WithSections(c.kind);
        SectionInput in = NewSectionInput(c.kind);
        EXPECT_EQ(in.velocity, c.velocity) << c.kind;
        // The number 3.9 is truncated to 3. The 11 predecessors make 23 characters, and the cut to
        // 20 ends right after "10".
        in.number = 3.9;
        in.length = 2.5;
        in.flow = 400;
        in.diameter = 250;
        in.predecessors = "1,2,3,4,5,6,7,8,9,10,11";
        // Index 1 stores the name "кирпич" with its own roughness 4, not the 4.5 of the same-named
        // index 2.
        in.material = 1;
        // The floor is trimmed to "2" and is kept only for kind 2.
        in.floor = " 2 ";
        std::size_t at = AddSection(ws, in, Materials());
        const auto& s = ws.scheme.Shem.rows[at];
        // Sorted by number, the rows become 1, 3, 5, 8.
        EXPECT_EQ(at, 1u);
        EXPECT_EQ(s.N_uch, 3);                        // fraction cut off
        EXPECT_EQ(s.N_pred, "1,2,3,4,5,6,7,8,9,10");  // cut to 20 characters
        EXPECT_EQ(s.V_uch, c.storedV) << c.kind;
        EXPECT_EQ(s.D, c.storedD) << c.kind;
        EXPECT_EQ(s.Konfig, "круг.");
        EXPECT_EQ(s.Mater, "кирпич");
        EXPECT_EQ(s.Ke, 4);
        EXPECT_EQ(s.Rash, 400);
        EXPECT_EQ(s.n_etaz, c.kind == 2 ? "2" : "");
        // Adding a section clears `zad` on every row, not only the new one.
        for (const auto& r : ws.scheme.Shem.rows) EXPECT_EQ(r.zad, "");
        EXPECT_TRUE(ws.state.schemeModified);
        EXPECT_TRUE(ws.state.needsRecalc);
    }
}

// "Записать" refuses an input not above zero among those the kind shows and uses, the first
// one in the dialog's order; the inputs the kind hides are not looked at.
TEST(Sections, WriteRefusesInputsNotAboveZero) {
    // Every checked input is positive here, so each case breaks only the field it is about.
    auto valid = [](int kind) {
        SectionInput in = NewSectionInput(kind);
        in.number = 4;
        in.length = 2.5;
        in.flow = 300;
        in.velocity = 5;
        in.diameter = 200;
        in.width = 300;
        in.height = 150;
        return in;
    };
    using F = SectionField;
    struct Case {
        const char* what;
        int kind;
        void (*spoil)(SectionInput&);
        std::optional<F> field;
        const char* text;
    };
    const Case cases[] = {
        {"valid design", 0, [](SectionInput&) {}, std::nullopt, nullptr},
        {"valid check, rectangular", 4, [](SectionInput& in) { in.round = false; }, std::nullopt,
         nullptr},
        {"number 0", 0, [](SectionInput& in) { in.number = 0; }, F::Number,
         "Номер участка должен быть больше нуля !"},
        {"number 0.7 is stored as 0", 4, [](SectionInput& in) { in.number = 0.7; }, F::Number,
         "Номер участка должен быть больше нуля !"},
        {"negative length before a negative flow", 0,
         [](SectionInput& in) {
             // Both length and flow are bad; length is named because it comes first in the
             // dialog's order.
             in.length = -1;
             in.flow = -5;
         },
         F::Length, "Длина участка должна быть больше нуля !"},
        {"zero length", 2, [](SectionInput& in) { in.length = 0; }, F::Length,
         "Длина участка должна быть больше нуля !"},
        {"negative flow", 0, [](SectionInput& in) { in.flow = -100; }, F::Flow,
         "Расход воздуха на участке должен быть больше нуля !"},
        {"flow not ticked", 0,
         [](SectionInput& in) {
             // With the flow box unticked, a negative flow is not checked at all.
             in.hasFlow = false;
             in.flow = -100;
         },
         std::nullopt, nullptr},
        {"negative velocity", 3, [](SectionInput& in) { in.velocity = -6; }, F::Velocity,
         "Скорость среды на участке должна быть больше нуля !"},
        {"velocity hidden in a check kind", 5, [](SectionInput& in) { in.velocity = -6; },
         std::nullopt, nullptr},
        {"zero diameter", 6, [](SectionInput& in) { in.diameter = 0; }, F::Diameter,
         "Диаметр воздуховода должен быть больше нуля !"},
        {"diameter of a rectangular section", 4,
         [](SectionInput& in) {
             in.round = false;
             in.diameter = -1;
         },
         std::nullopt, nullptr},
        {"sizes hidden in a design kind", 1, [](SectionInput& in) { in.diameter = -1; },
         std::nullopt, nullptr},
        {"negative width", 2,
         [](SectionInput& in) {
             in.round = false;
             in.width = -300;
         },
         F::Width, "Ширина сечения воздуховода должна быть больше нуля !"},
        {"zero height", 4,
         [](SectionInput& in) {
             in.round = false;
             in.height = 0;
         },
         F::Height, "Высота сечения воздуховода должна быть больше нуля !"},
    };
    for (const auto& c : cases) {
        SectionInput in = valid(c.kind);
        c.spoil(in);
        FakeUserInterface ui;
        // `RefuseSectionInput` returns the first refused field, or `nullopt` when the input is
        // accepted; an accepted input shows no box.
        EXPECT_EQ(RefuseSectionInput(ui, c.kind, in), c.field) << c.what;
        if (!c.text) {
            EXPECT_TRUE(ui.boxes.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(ui.boxes.size(), 1u) << c.what;
        // The box text is framed by "|" on both sides.
        EXPECT_EQ(ui.boxes[0].text, "|" + std::string(c.text) + "|") << c.what;
        EXPECT_EQ(ui.boxes[0].caption, "Внимание");
    }
}

// A rectangular section stores D as 0 even though a diameter was typed, and takes A and B from the
// width and height. An unticked flow stores `Rash` as 0 regardless of the typed 123.
TEST(Sections, RectangularAndNoFlow) {
    Workspace ws = WithSections(4);
    SectionInput in = NewSectionInput(4);
    in.number = 9;
    in.round = false;
    in.diameter = 100;
    in.width = 300;
    in.height = 200;
    in.hasFlow = false;
    in.flow = 123;
    const auto& s = ws.scheme.Shem.rows[AddSection(ws, in, Materials())];
    EXPECT_EQ(s.Konfig, "прям.");
    EXPECT_EQ(s.D, 0);
    EXPECT_EQ(s.A, 300);
    EXPECT_EQ(s.B, 200);
    EXPECT_EQ(s.Rash, 0);
}

// Only the fields that name sections follow a new number: a fabric filter keeps its fabric
// in ns, and fabric 5 is no section.
TEST(Sections, ChangeRenumbersLocalResistances) {
    // The filter sits on section 1 with `ns` set to 5. That 5 names a fabric, so it must survive
    // the renumbering of section 5 unchanged.
    Workspace ws = WithSections(0);
    MestRecord filter = Element(1, 77);
    filter.ns = 5;
    ws.scheme.Mest.rows = {Element(5, 73).Joins(5, 6, 5), Element(1, 0), Element(5, 0),
                           Element(8, 74).Joins(5, 8, 9), filter};
    SectionInput in = SectionInputFrom(ws.scheme.Shem.rows[1], Materials(), {}, 0);
    in.number = 9;
    // `MestSectionFields` tells `ChangeSection` which record fields hold section numbers. The
    // return value is the row's new index: 9 sorts after 8, so it is 2.
    std::size_t at = ChangeSection(ws, 1, in, Materials(), MestSectionFields);
    EXPECT_EQ(at, 2u);
    EXPECT_EQ(ws.scheme.Shem.rows[2].N_uch, 9);
    const auto& m = ws.scheme.Mest.rows;
    // Sorted on the section number; every reference to section 5 became 9.
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[0].N_uch, 1);
    EXPECT_EQ(m[1].cod, 77);
    EXPECT_EQ(m[1].ns, 5);
    EXPECT_EQ(m[2].N_uch, 8);
    EXPECT_EQ(m[2].ns, 9);
    EXPECT_EQ(m[3].N_uch, 9);
    EXPECT_EQ(m[3].ns, 9);
    EXPECT_EQ(m[3].np, 6);
    EXPECT_EQ(m[3].no, 9);
    EXPECT_EQ(m[4].N_uch, 9);
}

// A new number in the section dialog takes the side file's closed end and room along, and
// leaves those of other sections alone.
TEST(Sections, ClosedEndsAndRoomsFollowAChangedNumber) {
    Workspace ws = WithSections(0);
    // Only entries keyed by 5 are rekeyed: the closed set goes from {5, 8} to {8, 9}, and the room
    // with volume 60 moves to section 9.
    ws.extras.closed = {5, 8};
    NoiseInputs noise;
    noise.rooms = {RoomInput{.N_uch = 5, .volume = 60}, RoomInput{.N_uch = 8, .volume = 40}};
    ws.extras.noise = noise;
    SectionInput in = SectionInputFrom(ws.scheme.Shem.rows[1], Materials(), {}, 0);
    in.number = 9;
    ChangeSection(ws, 1, in, Materials(), MestSectionFields);
    EXPECT_EQ(ws.extras.closed, (std::set<std::int32_t>{8, 9}));
    ASSERT_TRUE(ws.extras.noise);
    ASSERT_NE(ws.extras.noise->RoomOf(9), nullptr);
    EXPECT_EQ(ws.extras.noise->RoomOf(9)->volume, 60);
    EXPECT_EQ(ws.extras.noise->RoomOf(8)->volume, 40);
    EXPECT_EQ(ws.extras.noise->RoomOf(5), nullptr);
}

// A section's own airtightness class is the dialog's: it goes with a new number, and with the
// section when it is deleted.
TEST(Sections, OwnAirtightnessFollowsTheSection) {
    Workspace ws = WithSections(0);
    // The old number is kept here because `Own` is looked up by number after the first change.
    const std::int32_t number = ws.scheme.Shem.rows[1].N_uch;
    SectionInput in = SectionInputFrom(ws.scheme.Shem.rows[1], Materials(), {}, 0);
    in.airtightness = Airtightness{"A", 0.027};
    ChangeSection(ws, 1, in, Materials(), MestSectionFields);
    EXPECT_EQ(ws.extras.leakage.Own(number), in.airtightness);
    in.number = 9;
    const std::size_t at = ChangeSection(ws, 1, in, Materials(), MestSectionFields);
    // After renumbering, the class is keyed only by 9; no entry under 5 remains.
    EXPECT_EQ(ws.extras.leakage.sections,
              (std::map<std::int32_t, Airtightness>{{9, Airtightness{"A", 0.027}}}));
    // Clearing the dialog's class removes the entry rather than storing an empty one.
    in.airtightness.reset();
    ChangeSection(ws, at, in, Materials(), MestSectionFields);
    EXPECT_TRUE(ws.extras.leakage.sections.empty());
    in.airtightness = Airtightness{"", 0.002};
    ChangeSection(ws, at, in, Materials(), MestSectionFields);
    // Deleting the section drops its class along with it.
    DeleteSection(ws, at);
    EXPECT_TRUE(ws.extras.leakage.sections.empty());
}

TEST(Sections, ChangeKeepsVelocityForKindTwo) {
    for (int kind : {2, 4}) {
        Workspace ws = WithSections(kind);
        ws.scheme.Shem.rows[0].V_uch = 3;
        SectionInput in = SectionInputFrom(ws.scheme.Shem.rows[0], Materials(), {}, kind);
        ChangeSection(ws, 0, in, Materials(), MestSectionFields);
        // A change keeps the stored velocity 3 for kind 2. For kind 4 the rebuilt row has velocity
        // 0.
        EXPECT_EQ(ws.scheme.Shem.rows[0].V_uch, kind == 2 ? 3 : 0);
    }
}

TEST(Sections, DialogFieldsFromASection) {
    // The predecessors "  6 " come back trimmed as "6". The material " КИРПИЧ " is matched despite
    // its spaces and case, and the floor "Чердак" is matched to the list's "чердак".
    auto s = Section(7, "  6 ").Rect().Material(" КИРПИЧ ", 0).Floor("Чердак");
    SectionInput in = SectionInputFrom(s, Materials(), {"1", "2", "чердак"}, 2);
    EXPECT_EQ(in.predecessors, "6");
    EXPECT_FALSE(in.hasFlow);
    EXPECT_FALSE(in.round);
    EXPECT_EQ(in.material, 2u);  // the last equal name wins
    EXPECT_EQ(in.floor, "чердак");
    s.Mater = "нет такого";
    // A name absent from the list falls back to index 0.
    EXPECT_EQ(SectionInputFrom(s, Materials(), {}, 2).material, 0u);
}

TEST(Sections, Visibility) {
    struct Case {
        int kind;
        bool round, flow;
        // The expected flags are, in order: velocity, diameter, width and height, floor, and flow
        // enabled.
        SectionVisibility v;
    } cases[] = {
        {0, true, true, {true, false, false, false, true}},
        {3, false, false, {true, false, false, false, false}},
        {2, true, true, {false, true, false, true, true}},
        {2, false, false, {false, false, true, false, false}},
        {5, false, true, {false, false, true, false, true}},
    };
    for (const auto& c : cases) {
        auto v = VidimostPolei(c.kind, c.round, c.flow);
        EXPECT_EQ(v.velocity, c.v.velocity) << c.kind;
        EXPECT_EQ(v.diameter, c.v.diameter) << c.kind;
        EXPECT_EQ(v.widthHeight, c.v.widthHeight) << c.kind;
        EXPECT_EQ(v.floor, c.v.floor) << c.kind;
        EXPECT_EQ(v.flowEnabled, c.v.flowEnabled) << c.kind;
    }
}

TEST(Sections, MaterialItems) {
    // The name is padded to 20 characters, not bytes: the six-letter "кирпич" gets 14 spaces. The
    // roughness follows with two decimals.
    EXPECT_EQ(MaterialItemText("кирпич", 4), "кирпич              |4.00  (мм)");
    // A zero roughness is shown as "-".
    EXPECT_EQ(MaterialItemText("x", 0), std::string("x") + std::string(19, ' ') + "|-  (мм)");
    EXPECT_EQ(RoughnessLabel(0), "(ke=0)");
    EXPECT_EQ(RoughnessLabel(0.11), "(ke=0.11)");
}

TEST(Sections, DeleteKeepsResistancesAndLists) {
    Workspace ws = WithSections(0);
    ws.scheme.Shem.rows[1].N_pred = "1";
    ws.scheme.Shem.rows[2].N_pred = "5";
    ws.scheme.Mest.rows.push_back(Element(5, 0));
    // Deleting section 5 keeps the local-resistance record on it. It also keeps the other rows'
    // `N_pred` strings as they were.
    DeleteSection(ws, 1);
    ASSERT_EQ(ws.scheme.Shem.Size(), 2u);
    EXPECT_EQ(ws.scheme.Mest.Size(), 1u);
    EXPECT_EQ(ws.scheme.Shem.rows[1].N_pred, "5");
    EXPECT_TRUE(ws.state.schemeModified);
    EXPECT_TRUE(ws.state.needsRecalc);
    DeleteSection(ws, 99);  // no section there: nothing happens
    EXPECT_EQ(ws.scheme.Shem.Size(), 2u);
}

TEST(Sections, MestRecordsTakeTheirPlaceBySection) {
    Workspace ws;
    auto& mest = ws.scheme.Mest.rows;
    mest = {Element(2, 7).Numbered(4), Element(9, 7).Numbered(2)};
    // Numbered above the highest, gaps kept; placed among its section's neighbours.
    EXPECT_EQ(AddMestRecord(ws, Element(5, 60).Numbered(1)), 1u);
    EXPECT_EQ(mest[1].n_zap, 5);
    EXPECT_EQ(mest[1].cod, 60);
    EXPECT_TRUE(ws.state.schemeModified);
    // A changed record keeps its number and moves with its new section.
    ws.state.schemeModified = false;
    MestRecord moved = mest[0];
    moved.N_uch = 12;
    // Moved to section 12, the record sorts last at index 2 and keeps `n_zap` 4, so the added
    // record shifts to index 0.
    EXPECT_EQ(ReplaceMestRecord(ws, 0, moved), 2u);
    EXPECT_EQ(mest[2].n_zap, 4);
    EXPECT_EQ(mest[0].n_zap, 5);
    EXPECT_TRUE(ws.state.schemeModified);
}

}  // namespace
}  // namespace kvilon

namespace kvilon {
namespace {

TEST(Sections, DeleteAsksFirstAndTheNoteShowsOnlyForAWarning) {
    Workspace ws;
    ws.scheme.Shem.rows.resize(2);
    FakeUserInterface ui;
    // Answers are consumed one per box. The first declines, leaving both rows; the second
    // confirms, and one row is deleted.
    ui.answers = {2, 1};
    EXPECT_FALSE(DeleteSectionAsked(ws, ui, 0));
    EXPECT_EQ(ws.scheme.Shem.Size(), 2u);
    EXPECT_TRUE(DeleteSectionAsked(ws, ui, 0));
    EXPECT_EQ(ws.scheme.Shem.Size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, "Удаление");

    FakeUserInterface note;
    // Of these two sections, only the first produces a box; the second shows nothing.
    NumberingNote(note, Section(5, "3"));
    NumberingNote(note, Section(5, "4"));
    ASSERT_EQ(note.boxes.size(), 1u);
    EXPECT_EQ(note.boxes[0].text, kNumberingWarning);
    EXPECT_EQ(note.boxes[0].buttons, Buttons{"   Ok    "});
    EXPECT_EQ(note.boxes[0].caption, "Предупреждение");
    EXPECT_EQ(note.boxes[0].picture, Picture::Information);
}

}  // namespace
}  // namespace kvilon
