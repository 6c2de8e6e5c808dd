/*
 * Tests the correction dialog that changes the size, velocity or flow of the current section or of
 * ticked sections. List lines are built from fixed-width pieces, and the cells hold the same
 * pieces for the window's own columns. OpenCorrection loads the current section into the editors
 * and clears all ticks. Ticked finds a section by the number at the start of its list line.
 * WriteCorrection writes the chosen kind to its targets, marks changed sizes "d" and velocities
 * "v", and reports whether anything counted as written.
 */
#include "session/correction.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace kvilon {
namespace {

using testing::Section;
using testing::ShemOf;

// Builds the padding expected between the fixed-width pieces.
std::string Blanks(std::size_t n) {
    return std::string(n, ' ');
}

TEST(Correction, ListLinesHaveTheirFixedWidthPieces) {
    const auto round = Section(12, "", 100).Round(200).Set(&ShemRecord::vi, 3.5).Set(
        &ShemRecord::qi, 1234.5);
    // 26 characters of text padded to 49; "3.500" to 23; "1`234.500" to 14.
    EXPECT_EQ(CorrectionLine(round), "12" + Blanks(8) + "|  " + "круглое сечение d=200 мм " +
                                         Blanks(24) + "|  " + Blanks(18) + "3.500" + " | " +
                                         Blanks(5) + "1`234.500");
    // Zero sizes and velocities print as "-".
    const auto rect = Section(7).Rect(400, 0).Set(&ShemRecord::qi, 50);
    // A zero side and a zero velocity both print as "-", and the pieces stay at their widths.
    EXPECT_EQ(CorrectionLine(rect), "7" + Blanks(9) + "|  " + "прямоугольное сечение 400 x - мм " +
                                        Blanks(8) + "|  " + Blanks(22) + "-" + " | " + Blanks(8) +
                                        "50.000");
    // The window lines the pieces up in columns of its own.
    using Cells = std::array<std::string, 4>;
    // Cells hold the same text without padding.
    EXPECT_EQ(CorrectionCells(round),
              (Cells{"12", "круглое сечение d=200 мм", "3.500", "1`234.500"}));
    EXPECT_EQ(CorrectionCells(rect),
              (Cells{"7", "прямоугольное сечение 400 x - мм", "-", "50.000"}));
}

// Section 2 is rectangular, so the rectangular line is chosen and a and b come from it. Section 1
// is round and picks the round line.
TEST(Correction, OpeningLoadsTheCurrentSectionAndUnticksEverything) {
    const auto shem = ShemOf({Section(1, "", 10).Round(160).Set(&ShemRecord::vi, 4),
                              Section(2, "1", 0).Rect(300, 200).Set(&ShemRecord::vi, 5)});
    const CorrectionForm form = OpenCorrection(shem, 1);
    EXPECT_FALSE(form.roundLine);
    EXPECT_EQ(form.kind, CorrectionKind::Size);
    EXPECT_FALSE(form.several);
    EXPECT_EQ(form.lines.size(), 2u);
    ASSERT_EQ(form.cells.size(), 2u);
    EXPECT_EQ(form.cells[1][1], "прямоугольное сечение 300 x 200 мм");
    EXPECT_EQ(form.heading, "Участок № 2: прямоугольное сечение 300 x 200 мм");
    // The form opens with every tick cleared, one per section.
    EXPECT_EQ(form.ticked, std::vector<bool>({false, false}));
    EXPECT_EQ(form.a, 300);
    EXPECT_EQ(form.b, 200);
    EXPECT_EQ(form.v, 5);
    EXPECT_EQ(form.flow, 0);
    EXPECT_TRUE(OpenCorrection(shem, 0).roundLine);
}

TEST(Correction, TickedReadsTheNumberFromTheLine) {
    CorrectionForm form;
    // Lines and ticks go together by position: the fourth line is not ticked.
    form.lines = {"5         |  x", "  17      |  x", "abc       |  x", "8         |  x"};
    form.ticked = {true, true, true, false};
    struct Case {
        int number;
        bool ticked;
    } cases[] = {{5, true}, {17, true}, {10, true} /* not a number reads as 10 */,
                 {8, false} /* box not ticked */, {6, false}};
    // Number 6 is on no line, so it is not ticked.
    for (const auto& c : cases) EXPECT_EQ(Ticked(form, c.number), c.ticked) << c.number;
}

// Per-case inputs for the form's editors, the expected return, and the three sections expected
// afterwards.
struct WriteCase {
    const char* what;
    CorrectionKind kind;
    bool several;
    bool roundLine;
    double d, a, b, v, flow;
    bool written;
    // Expected sections 1 (round, end, ticked), 2 (rect, ticked), 3 (round, not ticked).
    std::vector<ShemRecord> expect;
};

// Each case starts from a fresh workspace, ticks sections 1 and 2, and checks D, A, B, vi, Rash
// and zad on all three sections.
TEST(Correction, WriteChangesTheChosenKindOnItsTargets) {
    auto start = [] {
        Workspace ws;
        ws.scheme.Shem = ShemOf({Section(1, "", 100).Round(200).Set(&ShemRecord::vi, 4),
                                 Section(2, "1", 0).Rect(300, 200).Set(&ShemRecord::vi, 5),
                                 Section(3, "2", 50).Round(250).Set(&ShemRecord::vi, 6)});
        return ws;
    };
    const auto s1 = start().scheme.Shem.rows;
    // Takes the rows by value and returns the changed copy, so s1 stays the unchanged baseline.
    auto with = [&](std::vector<ShemRecord> rows, auto change) {
        change(rows);
        return rows;
    };
    // A size on ticked sections changes only those of the line's shape, yet marks every ticked one
    // "d". Flow goes only to sections that already carry air.
    const WriteCase cases[] = {
        {"velocity of the current", CorrectionKind::Velocity, false, true, 200, 0, 0, 7.5, 0, true,
         with(s1, [](auto& r) { r[0].vi = 7.5, r[0].zad = "v"; })},
        {"velocity 0 is ignored", CorrectionKind::Velocity, false, true, 200, 0, 0, 0, 0, false,
         s1},
        {"velocity of ticked", CorrectionKind::Velocity, true, true, 200, 0, 0, 3, 0, true,
         with(s1,
              [](auto& r) { r[0].vi = 3, r[0].zad = "v", r[1].vi = 3, r[1].zad = "v"; })},
        {"size of the current takes all three editors", CorrectionKind::Size, false, true, 315,
         10, 20, 0, 0, true,
         with(s1, [](auto& r) { r[0].D = 315, r[0].A = 10, r[0].B = 20, r[0].zad = "d"; })},
        {"size all zero is ignored", CorrectionKind::Size, false, true, 0, 0, 0, 0, 0, false, s1},
        {"rect line on ticked: the round one keeps its size but is fixed", CorrectionKind::Size,
         true, false, 0, 500, 400, 0, 0, true,
         with(s1, [](auto& r) { r[0].zad = "d", r[1].A = 500, r[1].B = 400, r[1].zad = "d"; })},
        {"round line on ticked", CorrectionKind::Size, true, true, 280, 0, 0, 0, 0, true,
         with(s1, [](auto& r) {
             r[0].D = 280, r[0].zad = "d", r[1].zad = "d";
         })},
        {"flow of ticked: only where air enters", CorrectionKind::Flow, true, true, 0, 0, 0, 0,
         120, true, with(s1, [](auto& r) { r[0].Rash = 120; })},
        {"flow 0 is ignored", CorrectionKind::Flow, false, true, 0, 0, 0, 0, 0, false, s1},
    };
    for (const auto& c : cases) {
        Workspace ws = start();
        CorrectionForm form = OpenCorrection(ws.scheme.Shem, 0);
        form.kind = c.kind;
        form.several = c.several;
        form.roundLine = c.roundLine;
        form.d = c.d, form.a = c.a, form.b = c.b, form.v = c.v, form.flow = c.flow;
        form.ticked = {true, true, false};
        EXPECT_EQ(WriteCorrection(ws, 0, form), c.written) << c.what;
        // The modified flag follows the return value: a refused write leaves the scheme unmarked.
        EXPECT_EQ(ws.state.schemeModified, c.written) << c.what;
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& got = ws.scheme.Shem.rows[i];
            const auto& want = c.expect[i];
            EXPECT_EQ(got.D, want.D) << c.what << " " << i;
            EXPECT_EQ(got.A, want.A) << c.what << " " << i;
            EXPECT_EQ(got.B, want.B) << c.what << " " << i;
            EXPECT_EQ(got.vi, want.vi) << c.what << " " << i;
            EXPECT_EQ(got.Rash, want.Rash) << c.what << " " << i;
            EXPECT_EQ(got.zad, want.zad) << c.what << " " << i;
        }
    }
}

// Section 2 carries no air, so a flow write changes nothing. It still reports written and marks
// the scheme, so a recalculation follows.
TEST(Correction, FlowOfACurrentSectionWithoutAirStillCountsAsWritten) {
    Workspace ws;
    ws.scheme.Shem = ShemOf({Section(1, "", 100).Round(200), Section(2, "1", 0).Round(250)});
    CorrectionForm form = OpenCorrection(ws.scheme.Shem, 1);
    form.kind = CorrectionKind::Flow;
    form.flow = 300;
    // Nothing changes, yet the scheme is marked and recalculated as after any write.
    EXPECT_TRUE(WriteCorrection(ws, 1, form));
    EXPECT_TRUE(ws.state.schemeModified);
    EXPECT_EQ(ws.scheme.Shem.rows[1].Rash, 0);
    EXPECT_EQ(ws.scheme.Shem.rows[0].Rash, 100);
}

}  // namespace
}  // namespace kvilon
