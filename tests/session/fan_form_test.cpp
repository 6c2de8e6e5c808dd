/*
 * Tests the fan curve form, whose rows hold the texts of flow, pressure and power. FanFormOf fills
 * rows from points, FanFormPoints reads them back, and FanFormProblem names the first thing wrong.
 * WriteFanForm stores the name and curve in the workspace's extras, marks the scheme modified only
 * on a real change, and first asks about an implausible power. FanFormEdited compares a form with
 * the scheme's extras, and ImportFanCsv reads a semicolon file into a form named after the file.
 */
#include "session/fan_form.hpp"

#include <gtest/gtest.h>

#include "fake_ui.hpp"
#include "test_support.hpp"

namespace kvilon {
namespace {

using testing::InTempFolder;
using testing::WriteFile;

// The middle point has no power and the last has a fractional flow, and the texts must carry both.
const std::vector<FanPoint> kCurve{{1000, 800, 0.5}, {2000, 700, {}}, {3000.25, 450, 0.8}};

TEST(FanForm, RowsGiveThePointsTheyShow) {
    FanForm form = FanFormOf("A", kCurve);
    EXPECT_EQ(form.rows[2], (FanRowText{"3000.25", "450", "0.8"}));
    EXPECT_EQ(form.rows[1][2], "");
    EXPECT_EQ(FanFormPoints(form), kCurve);
    // A blank row (just added) is skipped; a decimal comma and blanks are what the user types.
    form.rows.insert(form.rows.begin() + 1, {" ", "", ""});
    // Trimmed and read with a decimal comma, this row still gives the first point.
    form.rows[0] = {" 1000,0 ", "800", "0,5"};
    EXPECT_EQ(FanFormPoints(form), kCurve);
}

TEST(FanForm, ProblemsNameTheCellOrTheCurve) {
    const struct {
        std::vector<FanRowText> rows;
        const char* problem;
    } cases[] = {
        {{}, ""},  // no rows: the scheme goes without a curve
        {{{"1000", "800", ""}, {"2000", "7OO", ""}},
         "Строка 2, давление: \"7OO\" не является числом."},
        {{{"1000", "800", "-"}}, "Строка 1, мощность: \"-\" не является числом."},
        {{{"", "800", ""}}, "Строка 1, расход: \"\" не является числом."},
        {{{"1000", "800", ""}, {"2000", "700", ""}},
         "Характеристика вентилятора должна иметь не менее трех точек (задано 2)."},
        {{{"1000", "800", ""}, {"900", "700", ""}, {"3000", "450", ""}},
         "Точка 2 характеристики вентилятора: расход 900 м3/ч не больше расхода предыдущей "
         "точки (1000 м3/ч); расходы должны возрастать."},
        {{{"1000", "800", ""}, {"2000", "-700", ""}, {"3000", "450", ""}},
         "Точка 2 характеристики вентилятора: отрицательное значение."},
    };
    // The name is left empty here because only the rows are judged.
    for (const auto& c : cases) EXPECT_EQ(FanFormProblem({"", c.rows}), c.problem);
}

TEST(FanForm, WritingStoresTheCurveOnlyWhenItChangedAndIsWhole) {
    Workspace ws;
    FakeUserInterface ui;
    FanForm form = FanFormOf(" A ", kCurve);
    ASSERT_TRUE(WriteFanForm(ws, form, ui));
    EXPECT_EQ(ws.extras.fanCurve, kCurve);
    EXPECT_EQ(ws.extras.fanName, "A");
    EXPECT_TRUE(ws.state.schemeModified);

    ws.state.schemeModified = false;
    // Writing the same curve again changes nothing, so the scheme stays unmodified.
    ASSERT_TRUE(WriteFanForm(ws, form, ui));
    EXPECT_FALSE(ws.state.schemeModified);

    form.rows.pop_back();
    // With two points left the write is refused with a box, the stored curve is kept and the
    // scheme stays unmodified.
    EXPECT_FALSE(WriteFanForm(ws, form, ui));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              "|Характеристика вентилятора должна иметь не менее трех точек (задано 2).|");
    EXPECT_EQ(ws.extras.fanCurve, kCurve);
    EXPECT_FALSE(ws.state.schemeModified);

    // An empty table removes the curve and the name it came by.
    ASSERT_TRUE(WriteFanForm(ws, {"A", {}}, ui));
    EXPECT_TRUE(ws.extras.Empty());
    EXPECT_TRUE(ws.state.schemeModified);
}

// A power no fan has at its point (kW taken for W) is asked about; "Отмена" stores nothing.
TEST(FanForm, AnImplausiblePowerIsAsked) {
    std::vector<FanPoint> points = kCurve;
    // The shown curve's powers give believable efficiencies, so there is no question.
    EXPECT_EQ(ImplausiblePower(points), "");
    points[1].power = 5500;  // 2000 m3/h at 700 Pa is 0.39 kW of air
    // Worked example: 2000 m3/h is 0.556 m3/s, and times 700 Pa that gives 389 W of air. 0.389 kW
    // over 5500 kW is 0.007 %.
    const std::string question =
        "|Точка 2: мощность 5500 кВт при расходе 2000 м3/ч и давлении 700 Па|означает КПД "
        "вентилятора 0.007 %.|Мощность задается в кВт. Записать как есть ?|";
    EXPECT_EQ(ImplausiblePower(points), question);
    points[1].power = 0.3;  // more air power than shaft power
    // 0.389 kW of air over 0.3 kW of shaft power gives 129.6 %, which the question text reports.
    EXPECT_NE(ImplausiblePower(points).find("КПД вентилятора 129.6 %"), std::string::npos);

    Workspace ws;
    FakeUserInterface ui;
    points[1].power = 5500;
    ui.answers = {2};
    // Answer 2 is Cancel, so the write is refused and the curve stays empty.
    EXPECT_FALSE(WriteFanForm(ws, FanFormOf("A", points), ui));
    EXPECT_TRUE(ws.extras.fanCurve.empty());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, question);
    EXPECT_EQ(ui.boxes[0].buttons, button::kWriteOrCancel);
    ui.answers = {1};
    EXPECT_TRUE(WriteFanForm(ws, FanFormOf("A", points), ui));
    EXPECT_EQ(ws.extras.fanCurve, points);
}

// What the dialog asks about before closing: another curve or name than the scheme's.
TEST(FanForm, EditedIsAnotherCurveOrName) {
    SchemeExtras extras;
    extras.fanCurve = kCurve;
    extras.fanName = "A";
    FanForm form = FanFormOf("A", kCurve);
    EXPECT_FALSE(FanFormEdited(extras, form));
    form.rows.push_back({"", " ", ""});  // a row added and left blank
    EXPECT_FALSE(FanFormEdited(extras, form));
    form.rows.back()[0] = "4000";
    EXPECT_TRUE(FanFormEdited(extras, form));  // half typed: not a number pair yet
    EXPECT_TRUE(FanFormEdited(extras, FanFormOf("B", kCurve)));
    // A single point against no curve counts as edited, even though writing it would be refused.
    EXPECT_TRUE(FanFormEdited({}, FanFormOf("", {{1, 2, {}}})));
    // A name typed with no points is not an edit when the scheme has no curve.
    EXPECT_FALSE(FanFormEdited({}, {"typed name, no points", {}}));
}

using FanCsvImport = InTempFolder;

TEST_F(FanCsvImport, AFileGivesItsPointsOrItsReason) {
    FakeUserInterface ui;
    // The file has a header row, CRLF line ends, decimal commas and a row with no power, and the
    // form takes the file's stem as its name.
    WriteFile(folder / "ВР-86.csv",
              "Расход;Давление;Мощность\r\n1000;800;0,5\r\n2000;700\r\n"
              "3000,25;450;0,8\r\n");
    const auto form = ImportFanCsv(folder / "ВР-86.csv", ui);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->name, "ВР-86");
    EXPECT_EQ(FanFormPoints(*form), kCurve);

    WriteFile(folder / "bad.csv", "1000;800\n2000;x\n");
    // Row 2 holds no number, and its box names the file and the row.
    EXPECT_FALSE(ImportFanCsv(folder / "bad.csv", ui));
    EXPECT_FALSE(ImportFanCsv(folder / "none.csv", ui));
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, "|Файл " + (folder / "bad.csv").string() +
                                    " не прочитан.|Строка 2: \"x\" не является числом.|");
    EXPECT_EQ(ui.boxes[1].text,
              "|Файл " + (folder / "none.csv").string() + " не прочитан: файл не найден.|");
}

}  // namespace
}  // namespace kvilon
