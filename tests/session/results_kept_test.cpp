// What the session shows of a calculation through a working day: edits that keep the air
// where it enters, windows that look without throwing the results away, undo that does not
// leave stale totals, stored zeros that are no results, and verdicts whose look follows them.

#include <gtest/gtest.h>

#include <algorithm>

#include "fake_ui.hpp"
#include "session/session.hpp"
#include "session_access.hpp"
#include "support/results_list.hpp"
#include "test_support.hpp"

namespace kvilon {
namespace {

namespace fs = std::filesystem;

// Keeps the last results shown, for their look.
struct ResultsUi : FakeUserInterface {
    ResultsList lastResults;
    void ShowResults(const ResultsList& results) override {
        FakeUserInterface::ShowResults(results);
        lastResults = results;
    }
};

class ResultsKept : public ::testing::Test {
  protected:
    testing::ProgramFolder folder;
    ResultsUi ui;
    Session session{ui, folder};
    std::vector<EditStep> steps;

    void SetUp() override {
        session.Edits().SetEditListener(
            {[this](EditStep s) { steps.push_back(std::move(s)); }, [] {}});
    }
    // An example copied beside the program, opened.
    std::string Open(const std::string& example) {
        const fs::path copy = folder / (example + ".sxm");
        fs::copy_file(fs::path(KVILON_EXAMPLES) / (example + ".sxm"), copy,
                      fs::copy_options::overwrite_existing);
        EXPECT_TRUE(session.Files().LoadSheme(copy.string(), true));
        return copy.string();
    }
    Workspace& ws() { return MutableWorkspace(session); }
    bool ResultsShown() { return session.NetworkDiagram({}).withResults; }
    // The flow of the section by the fan: the network's total.
    double Total() {
        const auto& rows = ws().scheme.Shem.rows;
        return std::max_element(rows.begin(), rows.end(),
                                [](const auto& a, const auto& b) { return a.qi < b.qi; })
            ->qi;
    }
};

// The new part of a split section carries the section's air, it adds none of its own; the
// undo puts everything back.
TEST_F(ResultsKept, SplitKeepsTheAirWhereItEnters) {
    ASSERT_TRUE(session.Start());
    Open("office-supply");
    ASSERT_EQ(session.Calc().Calculate(), CalcOutcome::Calculated);
    const double total = Total();
    const auto before = ws().scheme;
    const auto& rows = ws().scheme.Shem.rows;
    const auto end = std::find_if(rows.begin(), rows.end(),
                                  [](const auto& s) { return s.N_pred.empty() && s.Rash > 0; });
    ASSERT_NE(end, rows.end());
    const std::size_t row = static_cast<std::size_t>(end - rows.begin());
    const std::int32_t number = end->N_uch;
    const double flow = end->Rash;
    const Split plan = PlanSplit(ws().scheme, row);
    ASSERT_FALSE(plan.refusal);
    session.Edits().Split(row, plan, plan.length / 2, true);
    ASSERT_EQ(session.Calc().Calculate(), CalcOutcome::Calculated);
    EXPECT_EQ(Total(), total);
    for (const auto& s : ws().scheme.Shem.rows) {
        if (s.N_uch == number) {
            EXPECT_EQ(s.Rash, flow);
        }
        if (s.N_uch == plan.number) {
            EXPECT_EQ(s.Rash, 0);
            EXPECT_EQ(s.qi, flow);
        }
    }
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].what, kSplitStep);
    session.Edits().RestoreEdit(*steps[0].before);
    EXPECT_EQ(ws().scheme.Shem.Size(), before.Shem.Size());
    EXPECT_EQ(ws().scheme.Mest, before.Mest);
    for (std::size_t i = 0; i < before.Shem.Size(); ++i) {
        EXPECT_EQ(ws().scheme.Shem.rows[i].N_pred, before.Shem.rows[i].N_pred);
        EXPECT_EQ(ws().scheme.Shem.rows[i].L_uch, before.Shem.rows[i].L_uch);
    }
}

// Looking at the actual flows and writing the fan's curve are no inputs of the design: its
// results stay shown, nothing is to recalculate and the scheme is not changed by a look.
TEST_F(ResultsKept, ActualFlowsAndTheFanCurveKeepTheDesignResults) {
    ASSERT_TRUE(session.Start());
    Open("office-supply");
    ASSERT_EQ(session.Calc().Calculate(), CalcOutcome::Calculated);
    ASSERT_TRUE(ResultsShown());
    const std::string summary = session.Calc().LossSummary();
    ASSERT_FALSE(summary.empty());
    session.Tools().OpenActualFlows();
    EXPECT_TRUE(ResultsShown());
    EXPECT_FALSE(ws().state.needsRecalc);
    EXPECT_FALSE(ws().state.schemeModified);
    EXPECT_FALSE(session.ProfileTo(std::nullopt).steps.empty());

    ASSERT_TRUE(session.Tools().WriteFan(
        {"ВР-80", {{"1000", "900", ""}, {"4000", "700", ""}, {"8000", "300", ""}}}));
    ASSERT_FALSE(ws().extras.fanCurve.empty());
    session.Tools().SolveActual({});
    EXPECT_TRUE(ResultsShown());
    EXPECT_FALSE(ws().state.needsRecalc);
    EXPECT_EQ(session.Calc().LossSummary(), summary);
    const int shown = ui.resultsShown;
    session.TabEntered(MainTab::CalculationTable);
    EXPECT_EQ(ui.resultsShown, shown);  // not calculated again on entry
}

// F9 alone is no edit: opening another scheme asks nothing.
TEST_F(ResultsKept, ACalculationIsNoChangeToSave) {
    ASSERT_TRUE(session.Start());
    Open("residential-gravity");
    session.Calc().Calculate();
    session.Calc().Calculate();
    EXPECT_FALSE(ws().state.schemeModified);
    ui.boxes.clear();
    Open("office-supply");
    EXPECT_TRUE(ui.boxes.empty()) << ui.OnlyText();
}

// Undo and redo put tables back: the totals of the last run are not left under them.
TEST_F(ResultsKept, UndoLeavesNoStaleTotals) {
    ASSERT_TRUE(session.Start());
    Open("workshop-aspiration");
    ASSERT_EQ(session.Calc().Calculate(), CalcOutcome::Calculated);
    BalanceForm form;
    form.tolerance = "10";
    const auto balance = session.Tools().BalancePreview(form);
    ASSERT_TRUE(balance);
    ASSERT_TRUE(session.Tools().BalanceApplied(*balance));
    const std::string applied = session.Calc().LossSummary();
    ASSERT_FALSE(applied.empty());
    ASSERT_EQ(steps.size(), 1u);
    session.Edits().RestoreEdit(*steps[0].before);
    EXPECT_TRUE(session.Calc().LossSummary().empty());
    EXPECT_TRUE(session.Calc().ResultsOutdated());  // greyed, with the line that says so
    EXPECT_FALSE(ResultsShown());
    session.TabEntered(MainTab::CalculationTable);
    EXPECT_FALSE(session.Calc().ResultsOutdated());
    EXPECT_FALSE(session.Calc().LossSummary().empty());
    session.Edits().RestoreEdit(*steps[0].after);
    EXPECT_TRUE(session.Calc().LossSummary().empty());
    EXPECT_TRUE(session.Calc().ResultsOutdated());
}

// A scheme stored with zero results is not shown as calculated, and entering the table
// calculates it even after another scheme was calculated.
TEST_F(ResultsKept, StoredZerosAreNoResults) {
    ASSERT_TRUE(session.Start());
    Open("office-supply");
    ASSERT_EQ(session.Calc().Calculate(), CalcOutcome::Calculated);
    EXPECT_FALSE(session.Calc().ResultsOutdated());
    Open("dust-aspiration");
    EXPECT_TRUE(session.Calc().ResultsOutdated());
    EXPECT_TRUE(ws().state.needsRecalc);
    session.TabEntered(MainTab::CalculationTable);
    EXPECT_FALSE(session.Calc().ResultsOutdated());
    for (const auto& s : ws().scheme.Shem.rows) {
        EXPECT_GT(s.qi, 0) << s.N_uch;
        EXPECT_GT(s.vi, 0) << s.N_uch;
    }
    // Saved with its results, it opens with them shown.
    session.Files().Save();
    ASSERT_TRUE(session.Files().LoadSheme(ws().state.currentSchemeFile, true));
    EXPECT_FALSE(session.Calc().ResultsOutdated());
}

// "Расчет произведен !" keeps its tick only above a network that works.
TEST_F(ResultsKept, TheVerdictsLookFollowsIt) {
    ASSERT_TRUE(session.Start());
    struct Case {
        const char* example;
        const char* verdict;
        ResultsList::Look look;
    } cases[] = {
        {"residential-gravity", "Данная схема вентиляции не будет функционировать !",
         ResultsList::Look::Warning},
        {"office-supply", nullptr, ResultsList::Look::Success},
    };
    for (const auto& c : cases) {
        Open(c.example);
        ASSERT_EQ(session.Calc().Calculate(), CalcOutcome::Calculated) << c.example;
        const auto& lines = ui.lastResults.Lines();
        if (c.verdict) {
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const auto& l) { return l.text == c.verdict; }));
        }
        EXPECT_EQ(ui.lastResults.GetLook(), c.look) << c.example;
        EXPECT_EQ(ui.lastResults.Caption(), "Расчет произведен !");
    }
}

// Natural ventilation has no fan to chart: each intake's draught against its path instead,
// and a section without air has no loss.
TEST_F(ResultsKept, NaturalVentilationShowsTheDraughtOfEachFloor) {
    ASSERT_TRUE(session.Start());
    Open("residential-gravity");
    const ActualFlowsRun run = session.Tools().OpenActualFlows();
    EXPECT_TRUE(run.chart.Empty());
    const auto intakes = std::count_if(ws().scheme.Shem.rows.begin(), ws().scheme.Shem.rows.end(),
                                       [](const auto& s) { return s.Rash != 0; });
    const auto draughts = std::count_if(run.summary.begin(), run.summary.end(), [](const auto& l) {
        return l.find("): тяга ") != std::string::npos;
    });
    EXPECT_EQ(draughts, intakes);
    for (const auto& row : run.rows) {
        if (row.cells[2] == "0") {
            EXPECT_EQ(row.cells[5], "0") << row.N_uch;
        }
    }
    EXPECT_EQ(session.Tools().LastChart(), nullptr);
}

}  // namespace
}  // namespace kvilon

namespace kvilon {
namespace {

// "Компенсировать все…" leaves the end sections shut in the actual flows alone and says so.
TEST_F(ResultsKept, CompensationOfAllEndsLeavesShutEndsAlone) {
    ASSERT_TRUE(session.Start());
    Open("office-supply");
    ASSERT_EQ(session.Calc().Calculate(), CalcOutcome::Calculated);
    std::vector<std::int32_t> excess;
    for (const auto& s : ws().scheme.Shem.rows)
        if (NeedsCompensation(s)) excess.push_back(s.N_uch);
    ASSERT_GE(excess.size(), 2u);
    const std::int32_t shut = excess.front();
    ws().extras.closed = {shut};
    const auto devicesOn = [&](std::int32_t n) {
        return std::count_if(ws().scheme.Mest.rows.begin(), ws().scheme.Mest.rows.end(),
                             [&](const auto& m) { return m.N_uch == n; });
    };
    const auto before = devicesOn(shut);
    ui.boxes.clear();
    ASSERT_TRUE(session.Tools().CompensateAllEnds());
    EXPECT_EQ(devicesOn(shut), before);
    const std::string report = ui.boxes.back().text;
    EXPECT_NE(report.find("Участок № " + std::to_string(shut) +
                          " закрыт в фактических расходах: оставлен без изменений.|"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("Участок № " + std::to_string(shut) + ":"), std::string::npos);
}

}  // namespace
}  // namespace kvilon
