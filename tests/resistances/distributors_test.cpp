// Air distributors: the fixed coefficients and the two disc distributors looked up by bo/d.

#include <gtest/gtest.h>

#include "kind_testing.hpp"

namespace kvilon {
namespace {

using namespace kvilon::testing;
using Lines = std::vector<std::string>;

// Builds a disc-distributor element of the given kind code, storing the pipe diameter d in D and
// the pipe-to-disc distance bo in h, the two fields the inputs of kinds 22 and 26 point at.
Element Disc(int code, double d, double bo) {
    return Element(1, code).Set(&MestRecord::D, d).Set(&MestRecord::h, bo);
}

// Kinds 22 and 26 ask for two inputs, while 21, 23, 24 and 25 take none and only show their fixed
// coefficient through FixedEpsLabel.
TEST(Distributors, DialogTexts) {
    EXPECT_STREQ(KindOf(21).heading, "Приточный воздухораспределитель ВП-2");
    EXPECT_STREQ(KindOf(26).heading, "Дисковый плафон конструкции МИСИ");
    const auto& inputs = KindOf(22).inputs;
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_STREQ(inputs[0].label, "Диаметр патрубка d (мм):");
    EXPECT_EQ(inputs[0].field, &MestRecord::D);
    EXPECT_STREQ(inputs[1].label, "Расстояние от патрубка до диска\n bo (мм):");
    EXPECT_EQ(inputs[1].field, &MestRecord::h);
    EXPECT_EQ(KindOf(26).inputs.size(), 2u);
    for (auto [code, label] : {std::pair{21, "Коэф.местного сопротивления eps=3.33"},
                               {23, "Коэф.местного сопротивления eps=1.03"},
                               {24, "Коэф.местного сопротивления eps=3"},
                               {25, "Коэф.местного сопротивления eps=4"}}) {
        EXPECT_TRUE(KindOf(code).inputs.empty()) << code;
        EXPECT_EQ(FixedEpsLabel(KindOf(code)), label);
    }
}

// By hand from the two tables; bo/d is brought into each table's range.
TEST(Distributors, Coefficients) {
    // Each case pairs a record with a coefficient worked out by hand; for example bo=30, d=200
    // gives bo/d 0.15, halfway between the 0.1 and 0.2 columns of table 22, so (4.0 + 2.8) / 2 =
    // 3.4, and a zero diameter makes bo/d 0, which is raised to the first column, 4.0.
    struct Case {
        const char* what;
        MestRecord m;
        double eps;
    } cases[] = {
        {"22 bo/d 0.15", Disc(22, 200, 30), 3.4},
        {"22 bo/d 0.5 as 0.3", Disc(22, 200, 100), 1.9},
        {"22 node 0.2", Disc(22, 200, 40), 2.8},
        {"22 bo/d 0.05 as 0.1", Disc(22, 200, 10), 4.0},
        {"22 no diameter: bo/d 0", Disc(22, 0, 30), 4.0},
        {"26 bo/d 0.35", Disc(26, 200, 70), 2.1},
        {"26 bo/d 0.1 as 0.2", Disc(26, 200, 20), 4.0},
        {"26 bo/d 0.25", Disc(26, 200, 50), 3.15},
        {"26 bo/d 1 as 0.4", Disc(26, 200, 200), 1.9},
        {"21 fixed", Element(1, 21), 3.33},
        {"23 fixed", Element(1, 23), 1.03},
        {"24 fixed", Element(1, 24), 3},
        {"25 fixed", Element(1, 25), 4},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(static_cast<double>(TraceEpsilon(c.m).eps), c.eps, 1e-9) << c.what;
}

TEST(Distributors, TraceLines) {
    EXPECT_EQ(TraceAfterName(Disc(22, 200, 30)),
              (Lines{"Найду eps для bo=30 и d=200", "eps=3.400"}));
    // A zero bo prints as a dash and 1250 prints with a backtick group separator; bo/d 0 is raised
    // to table 26's first column, giving 4.000.
    EXPECT_EQ(TraceAfterName(Disc(26, 1250, 0)),
              (Lines{"Найду eps для bo=- и d=1`250", "eps=4.000"}));
    // A fixed kind prints its whole text first, then its value.
    EXPECT_EQ(
        TraceEpsilon(Element(1, 21)).lines,
        (Lines{"", "@Воздухораспределитель приточный ВП-2", "@   eps=3.33",
               "@   Примечание:скорость при выходе из ВП должна быть <=5.4 м/с", "", "eps=3.330"}));
    EXPECT_EQ(TraceEpsilon(Element(1, 25)).lines,
              (Lines{"", "@Патрубок поворотный душирующий типа ПП(сер.4.904-36)",
                     "@[7] таб. 12.28 стр. 267", "@   eps=4", "", "eps=4.000"}));
    // A typed coefficient is announced after the table's name.
    const Traced typed = TraceEpsilon(Disc(22, 200, 30).Ready(2.5));
    // With the coefficient typed no lookup line is written: the trace holds just the table line
    // and the accepted value, and eps is returned unchanged.
    EXPECT_EQ(typed.eps, 2.5L);
    EXPECT_EQ(typed.lines.back(), "Принято пользователем eps=2.500");
    EXPECT_EQ(typed.lines.size(), 2u);
}

TEST(Distributors, Checks) {
    const std::string negative = kNegativeTyped;
    // Rows run element, ready flag, typed coefficient, expected warning: the diameter is reported
    // before the distance, the ready flag lifts forgotten inputs, a negative typed value is
    // refused even with the flag set, and without the flag a negative value is ignored as not
    // typed.
    ExpectChecks({
        {Disc(22, 0, 0), false, 0, "Вы забыли ввести диаметр патрубка"},
        {Disc(26, 200, 0), false, 0, "Вы забыли ввести расстояние|от патрубка до диска"},
        {Disc(22, 0, 0), true, 1.5, std::nullopt},
        {Disc(22, 0, 0), false, -1, "Вы забыли ввести диаметр патрубка"},
        {Disc(26, 200, 30), false, -1, std::nullopt},  // computed, not typed
        {Disc(26, 0, 0), true, -1, negative},
        {Element(1, 24), true, -0.5, negative},
        {Element(1, 24), false, 0, std::nullopt},
    });
}

TEST(Distributors, WriteStoresTheFixedOrTypedCoefficient) {
    // A single section 3 built with Round(250) gives WriteElement a section list to write against.
    Workspace ws;
    ws.scheme.Shem.rows.push_back(Section(3).Round(250));
    const SectionList sections = FillSectionList(ws.scheme.Shem, 3);
    FakeUserInterface ui;
    ElementForm form{AddElementDialog(KindOf(24), 3).entry, {0, -1, -1}};
    ASSERT_EQ(WriteElement(ws, ui, KindOf(24), sections, form, {DialogMode::Add, 27, 0}), 0u);
    form.entry.ready = true;
    form.entry.typed[0] = 2.2;
    // Ticking ready with 2.2 typed switches the same row to the typed value and sets ne_raschet,
    // while the kind's fixed name stays.
    ASSERT_EQ(WriteElement(ws, ui, KindOf(24), sections, form, {DialogMode::Change, -1, 0}), 0u);
    // m is a reference into the rows, so the checks after the third write read the same row as
    // rewritten in Change mode.
    const auto& m = ws.scheme.Mest.rows.at(0);
    EXPECT_EQ(m.eps, 2.2);
    EXPECT_TRUE(m.ne_raschet);
    EXPECT_EQ(m.name, "Патрубок поворотный душирующий типа ПДн(сер.4.904-36)");
    form.entry.ready = false;  // unticked again: the fixed value
    ASSERT_EQ(WriteElement(ws, ui, KindOf(24), sections, form, {DialogMode::Change, -1, 0}), 0u);
    EXPECT_EQ(m.eps, 3);
    EXPECT_FALSE(m.ne_raschet);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST(Distributors, TableTexts) {
    // The bo/d and eps rows are the nodes the coefficient cases interpolate between; fixed kind
    // 23's table is only its name and value.
    EXPECT_EQ(TableLines(KindOf(22)),
              (Lines{
                  "<Таблица 22> Воздухораспределитель 2-х струйный с перфорир.диском",
                  " типа ВДП(черт.сер.4.904-23)",
                  "[7] таб. 12.29 стр. 267",
                  "------------------------",
                  " bo/d |  0.1   0.2   0.3",
                  "------------------------",
                  " eps  |  4.0   2.8   1.9",
                  "------------------------",
                  "bo - расстояние от патрубка до диска,мм",
                  "d - диаметр патрубка,мм",
              }));
    EXPECT_EQ(TableLines(KindOf(26))[0], "<Таблица 26> Дисковый плафон конструкции МИСИ");
    EXPECT_EQ(TableLines(KindOf(26))[1], "[7] таб. 12.30 стр. 268");
    EXPECT_EQ(TableLines(KindOf(23)),
              (Lines{"Патрубок поворотный душирующий типа ПДв(сер.4.904-36)", "   eps=1.03"}));
}

TEST(Distributors, DescriptionsAndPanels) {
    const std::string eps = "Коэф местного сопротивления eps= 2.100";
    // Rows are the bare description, the description with eps, and the five panel lines; the eps
    // line keeps the third panel slot even for kind 23, which has no inputs, and prints three
    // decimals after a space.
    ExpectShown(Disc(26, 200, 70).Set(&MestRecord::eps, 2.1),
                {" d=200 (мм),  bo=70 (мм)",
                 " d=200 (мм),  bo=70 (мм), eps=2.100",
                 {"Диаметр патрубка d=200 (мм)", "Расстояние от патрубка до диска bo=70 (мм)", eps,
                  "", ""}});
    ExpectShown(Element(1, 23).Set(&MestRecord::eps, 2.1),
                {"", " eps=2.100", {"", "", eps, "", ""}});
}

}  // namespace
}  // namespace kvilon
