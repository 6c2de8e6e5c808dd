#include "session/live_results.hpp"

#include <gtest/gtest.h>

#include "session/scheme_document.hpp"
#include "test_support.hpp"

namespace kvilon {
namespace {

using testing::Section;

// Result columns come from the last good run by section number; the section's own data,
// and the sizes a check takes as given, stay as they are now.
TEST(LastGoodResults, ResultColumnsByNumberInputsAsNow) {
    Table<ShemRecord> good;
    good.rows = {Section(1, "", 300).Length(4).Round(200).Set(&ShemRecord::napor, 11),
                 Section(2, "1").Length(5).Round(250).Set(&ShemRecord::napor, 22)};
    good.rows[0].ptr = 1.5;
    good.rows[1].qi = 300;
    struct Case {
        int kind;
        double sizeShown;  // D of section 2
    };
    for (const Case c : {Case{0, 250}, Case{4, 315}}) {
        SCOPED_TRACE(c.kind);
        Table<ShemRecord> now;
        // Reordered, one length changed, section 2 resized, a section added, results
        // overwritten by the failed run.
        now.rows = {Section(2, "1").Length(9).Round(315).Set(&ShemRecord::napor, -7),
                    Section(1, "", 300).Length(4).Round(200), Section(3, "2").Length(1)};
        now.rows[2].napor = 99;
        PutLastGoodResults(now, good, c.kind);
        EXPECT_EQ(now.rows[0].N_uch, 2);
        EXPECT_EQ(now.rows[0].L_uch, 9);
        EXPECT_EQ(now.rows[0].D, c.sizeShown);
        EXPECT_EQ(now.rows[0].napor, 22);
        EXPECT_EQ(now.rows[0].qi, 300);
        EXPECT_EQ(now.rows[1].napor, 11);
        EXPECT_EQ(now.rows[1].ptr, 1.5);
        EXPECT_EQ(now.rows[1].Rash, 300);  // typed flow, not a result
        EXPECT_EQ(now.rows[2].napor, 0);   // no results of its own yet
        EXPECT_EQ(now.rows[2].L_uch, 1);
    }
}

TEST(LiveFailure, RedLinesOrWhyItStopped) {
    CalcResult invalid{CalcOutcome::Invalid, {}, {}, MainTab::Parameters};
    invalid.results.AddResultLine("Нет участка № 999 !", true);
    invalid.results.AddResultLine("", false);
    invalid.results.AddResultLine("Проверьте правильность ввода схемы !", true);
    EXPECT_EQ(
        FailureLines(invalid),
        (std::vector<std::string>{"Нет участка № 999 !", "Проверьте правильность ввода схемы !"}));
    const CalcResult heads{CalcOutcome::Heads, {}, kHeadsFailure, MainTab::Sections};
    EXPECT_EQ(FailureLines(heads), kHeadsFailure);
    CalcResult calculated{CalcOutcome::Calculated, {}, {}, MainTab::CalculationTable};
    calculated.results.AddResultLine("Скорость больше 12 м/с", true);
    EXPECT_TRUE(FailureLines(calculated).empty());
}

// A failed run shows the panel only with the option on; the last good results are those of
// the last calculated run, or those the scheme was opened with.
TEST(LiveResultsState, PanelAndLastGoodAcrossRuns) {
    Table<ShemRecord> shem;
    shem.rows = {Section(1, "", 100).Set(&ShemRecord::napor, 5)};
    const CalcResult failed{CalcOutcome::Heads, {}, kHeadsFailure, MainTab::Sections};
    const CalcResult passed{CalcOutcome::Calculated, {}, {}, MainTab::CalculationTable};
    LiveResults live;
    live.Reset(shem);
    live.Ran(failed, shem);
    EXPECT_FALSE(live.Panel().shown);  // off: the run's own windows said it
    live.Switch(true);
    shem.rows[0].napor = -1;
    live.Ran(failed, shem);
    ASSERT_TRUE(live.Panel().shown);
    EXPECT_EQ(live.Panel().lines, kHeadsFailure);
    EXPECT_EQ(live.Panel().note, kLastGoodNote);
    EXPECT_EQ(live.Shown(shem, 0).rows[0].napor, 5);  // as opened
    shem.rows[0].napor = 8;
    live.Ran(passed, shem);
    EXPECT_FALSE(live.Panel().shown);
    EXPECT_EQ(&live.Shown(shem, 0), &shem);
    shem.rows[0].napor = -1;
    live.Ran(failed, shem);
    EXPECT_EQ(live.Shown(shem, 0).rows[0].napor, 8);
    live.Switch(false);
    EXPECT_FALSE(live.Panel().shown);
    EXPECT_EQ(&live.Shown(shem, 0), &shem);
}

// The option lives in a file of its own: ravo.cfg keeps its one line for other programs.
TEST(LiveResultsOption, RememberedBesideTheLastScheme) {
    testing::TempFolder folder;
    EXPECT_FALSE(ReadLiveResultsOption(folder));
    ASSERT_TRUE(WriteLastScheme(folder, "/a/b.sxm"));
    ASSERT_TRUE(WriteLiveResultsOption(folder, true));
    EXPECT_TRUE(ReadLiveResultsOption(folder));
    EXPECT_EQ(testing::FileBytes(folder / kConfigFile), "name_shema=/a/b.sxm\n");
    ASSERT_TRUE(WriteLiveResultsOption(folder, false));
    EXPECT_FALSE(ReadLiveResultsOption(folder));
    testing::WriteFile(folder / "kvilon.cfg", "# damaged\r\nlive_results = 1\r\n");
    EXPECT_TRUE(ReadLiveResultsOption(folder));
    testing::WriteFile(folder / "kvilon.cfg", "live_results=yes\n");
    EXPECT_FALSE(ReadLiveResultsOption(folder));
}

}  // namespace
}  // namespace kvilon
