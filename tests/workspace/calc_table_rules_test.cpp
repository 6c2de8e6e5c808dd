#include "workspace/calc_table_rules.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "workspace/calc_table_columns.hpp"

namespace kvilon {
namespace {

ShemRecord Row(double rash, const char* pred, double napor, double nev, double grav = 0) {
    return testing::Section(0, pred, rash)
        .Set(&ShemRecord::napor, napor)
        .Set(&ShemRecord::nev, nev)
        .Set(&ShemRecord::grav_p, grav);
}

TEST(CalcTableRules, HeadCellOfBranchEnds) {
    struct Case {
        int kind;
        ShemRecord row;
        CellColour colour;
    } cases[] = {
        {0, Row(100, "", 50, 12), CellColour::Yellow},
        {0, Row(100, "  ", -5, 0), CellColour::Red},
        {0, Row(100, "", 50, 10), CellColour::Normal},
        {0, Row(100, "3", -5, 50), CellColour::Normal},  // not an end section
        {0, Row(0, "", -5, 50), CellColour::Normal},     // no air enters here
        {2, Row(100, "", -5, 50), CellColour::Normal},   // natural ventilation: no colour
    };
    for (const auto& c : cases) EXPECT_EQ(NaporCellColour(c.kind, c.row), c.colour);
    EXPECT_EQ(GravCellColour(2, Row(100, "", -20, 0, 10)), CellColour::Yellow);
    EXPECT_EQ(GravCellColour(2, Row(100, "", -20, 0, 30)), CellColour::Normal);
    EXPECT_EQ(GravCellColour(0, Row(100, "", -20, 0, 10)), CellColour::Normal);
}

TEST(CalcTableRules, SufficiencyOfGravity) {
    auto enough = SufficiencyOf(2, Row(100, "", -20, 0, 30));
    ASSERT_TRUE(enough);
    EXPECT_EQ(enough->text, "хватает +50.00 %");
    EXPECT_TRUE(enough->enough);
    auto shortOf = SufficiencyOf(2, Row(100, "", -40, 0, 30));
    ASSERT_TRUE(shortOf);
    EXPECT_EQ(shortOf->text, "не хватает -25.00 %");
    EXPECT_FALSE(shortOf->enough);
    EXPECT_EQ(SufficiencyOf(2, Row(100, "", 0, 0, 30))->text, "хватает");  // nothing to cover
    EXPECT_EQ(SufficiencyOf(2, Row(100, "", 5, 0, 30))->text, "хватает");
    // Air enters with no gravitational pressure to lift it: all of it is missing.
    EXPECT_EQ(SufficiencyOf(2, Row(100, "", -40, 0, 0))->text, "не хватает -100.00 %");
    EXPECT_FALSE(SufficiencyOf(2, Row(0, "3", -40, 0, 30)));  // no air enters here
    EXPECT_FALSE(SufficiencyOf(0, Row(100, "", -40, 0, 30)));
}

// The shown columns of a kind by what they hold: the field's name, or the verdict's column.
std::vector<std::string> ShownColumns(int kind, bool leakage = false) {
    std::vector<std::string> shown;
    for (int c : VisibleCalcColumns(kind, leakage)) {
        const ShemColumn& column = CalcTableColumnList().at(static_cast<std::size_t>(c));
        shown.push_back(column.kind == ShemColumn::Kind::Sufficiency ? "verdict"
                        : column.kind == ShemColumn::Kind::Hidden    ? "hidden"
                        : column.kind == ShemColumn::Kind::Leakage   ? "leakage"
                                                                     : column.field);
    }
    return shown;
}

TEST(CalcTableRules, VisibleColumns) {
    auto has = [](const std::vector<std::string>& shown, const char* what) {
        return std::count(shown.begin(), shown.end(), what) > 0;
    };
    const auto natural = ShownColumns(2);
    EXPECT_EQ(natural.size(), 31u);
    EXPECT_EQ(natural.front(), "N_uch");
    EXPECT_EQ(natural.back(), "verdict");
    EXPECT_TRUE(has(natural, "grav_p"));
    EXPECT_FALSE(has(natural, "nev"));  // no fan, no imbalance against it
    EXPECT_FALSE(has(natural, "hidden"));
    const auto other = ShownColumns(4);
    EXPECT_EQ(other.size(), 28u);
    EXPECT_EQ(other.back(), "nev");
    for (const char* gravity : {"n_etaz", "H_etag", "grav_p", "verdict", "hidden", "leakage"})
        EXPECT_FALSE(has(other, gravity)) << gravity;
    EXPECT_FALSE(has(natural, "leakage"));
    // With an airtightness class the leakage comes last, for every kind.
    for (const int kind : {0, 2, 4}) {
        const auto leaking = ShownColumns(kind, true);
        EXPECT_EQ(leaking.size(), ShownColumns(kind).size() + 1) << kind;
        EXPECT_EQ(leaking.back(), "leakage") << kind;
    }
}

// The grid, the export and the report look the fields up by these names: a misspelt one
// would show an empty column or stop the report.
TEST(CalcTableRules, ColumnsNameShemFields) {
    const Table<ShemRecord> shem;
    for (const ShemColumn& c : CalcTableColumnList()) {
        if (c.kind == ShemColumn::Kind::Sufficiency || c.kind == ShemColumn::Kind::Leakage) {
            EXPECT_EQ(c.field, nullptr);
            continue;
        }
        ASSERT_NE(c.field, nullptr);
        EXPECT_GE(shem.FieldIndex(c.field), 0) << c.field;
    }
}

// Greyed after a stopped run: what a calculation writes, not what the user gave.
TEST(CalcTableRules, ResultColumns) {
    struct Case {
        const char* field;
        bool design, check;  // a result in kind 0, in kind 4
    };
    const Case cases[] = {
        {"N_uch", false, false}, {"n_pred", false, false}, {"L_uch", false, false},
        {"Ke", false, false},    {"n_etaz", false, false}, {"D", true, false},
        {"B", true, false},      {"qi", true, true},       {"vi", true, true},
        {"napor", true, true},   {"grav_p", true, true},   {"", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsResultColumn(0, c.field), c.design) << c.field;
        EXPECT_EQ(IsResultColumn(4, c.field), c.check) << c.field;
    }
}

}  // namespace
}  // namespace kvilon
