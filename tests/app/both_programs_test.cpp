// The desktop program (through its session) and kvilon-calc calculate a scheme alike: both
// open it the same way and store the floors tab before the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "fake_ui.hpp"
#include "session/session.hpp"
#include "sizing/balance_networks.hpp"
#include "support/numbers.hpp"
#include "support/results_list.hpp"
#include "test_support.hpp"
#include "workspace/scheme_json.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

namespace fs = std::filesystem;

// Keeps the verdict the desktop program would show.
struct VerdictUi : FakeUserInterface {
    nlohmann::ordered_json verdict = nlohmann::ordered_json::array();
    void ShowResults(const ResultsList& results) override {
        FakeUserInterface::ShowResults(results);
        verdict = nlohmann::ordered_json::array();
        for (const auto& l : results.Lines()) verdict.push_back({{"text", l.text}, {"red", l.red}});
    }
};

class BothPrograms : public ::testing::Test {
  protected:
    testing::ProgramFolder folder;

    static Scheme Example(const char* name) {
        Scheme s;
        EXPECT_TRUE(ReadTableSet(std::string(KVILON_EXAMPLES) + "/" + name, s.Tables()));
        return s;
    }
    std::string Write(const Scheme& s) {
        const auto path = (folder / "scheme.sxm").string();
        EXPECT_TRUE(WriteTableSet(path, s.Tables()));
        return path;
    }

    // kvilon-calc COMMAND PATH --json
    static nlohmann::json Headless(const std::string& path, const char* what = "calc") {
        const std::string command =
            "'" KVILON_CALC "' " + std::string(what) + " '" + path + "' --json";
        FILE* pipe = ::popen(command.c_str(), "r");
        std::string out;
        char buffer[4096];
        for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        if (pipe) ::pclose(pipe);
        return nlohmann::json::parse(out, nullptr, false);
    }

    // The first difference only: whole tables would bury it.
    static void ExpectSame(const nlohmann::json& desktop, const nlohmann::json& headless,
                           const char* what) {
        const auto patch = nlohmann::json::diff(desktop, headless);
        EXPECT_TRUE(patch.empty()) << what << ": " << patch.front().dump();
    }

    // Both programs on the scheme at `path`: the tables after the run and the verdict must
    // be the same. Returns the desktop program's tables.
    nlohmann::json ExpectAlike(const std::string& path) {
        VerdictUi ui;
        Session desktop(ui, folder);
        EXPECT_TRUE(desktop.Start(path));
        EXPECT_EQ(desktop.Calc().Calculate(), CalcOutcome::Calculated);
        const auto tables = nlohmann::json::parse(SchemeToJson(desktop.workspace().scheme));

        const auto calc = Headless(path);
        EXPECT_FALSE(calc.is_discarded());
        if (calc.is_discarded()) return tables;
        EXPECT_EQ(calc["status"], "calculated");
        ExpectSame(nlohmann::json::parse(ui.verdict.dump()), calc["verdict"], "verdict");
        for (const char* table : {"Param", "Shem", "Mest", "Etaz"})
            ExpectSame(tables[table], calc[table], table);
        return tables;
    }
};

// Velocities leave an end 23 % short and only two sections a size larger at once balance
// the network: the window's preview and kvilon-calc balance both find it, no device.
TEST_F(BothPrograms, BalanceBySizesAloneWhereTwoSectionsGoLarger) {
    testing::Calc c(1);
    testing::TwoLargerBalance(c);
    StoreCurrentValues(c.ws);
    EditParam(c.ws).tip_z = 1;
    const std::string path = Write(c.ws.scheme);

    VerdictUi ui;
    Session desktop(ui, folder);
    ASSERT_TRUE(desktop.Start(path));
    const auto preview = desktop.Tools().BalancePreview(BalanceForm{});
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->status, BalancePlan::Status::Balanced) << preview->message;
    EXPECT_EQ(preview->after.devices, 0);

    const auto headless = Headless(path, "balance");
    ASSERT_FALSE(headless.is_discarded());
    EXPECT_EQ(headless["status"], "balanced");
    EXPECT_EQ(headless["after"]["devices"], 0);
    for (std::size_t i = 0; i < preview->sections.size(); ++i)
        EXPECT_EQ(FormatFloatGeneral(headless["sections"][i]["size_after"]["D"].get<double>()),
                  preview->sections[i].sizeAfter);
}

TEST_F(BothPrograms, SchemeStoredInReverseOrder) {
    Scheme s = Example("office-supply.sxm");
    std::reverse(s.Shem.rows.begin(), s.Shem.rows.end());
    std::reverse(s.Mest.rows.begin(), s.Mest.rows.end());
    const auto tables = ExpectAlike(Write(s));
    EXPECT_EQ(tables["Shem"].front()["N_uch"], 1);  // sorted on opening
}

TEST_F(BothPrograms, NaturalVentilationWithFloorsTheTabRebuilds) {
    // The stored floors disagree with the floors tab: equal storeys of 2.7 m with basement
    // and attic are ticked, but Etaz holds 3 m storeys, an extra one and neither of the two.
    Scheme s = Example("residential-gravity.sxm");
    s.Etaz.rows.clear();
    for (const char* name : {"1", "2", "3", "4", "5", "6"}) s.Etaz.rows.push_back({name, 3.0});
    const auto tables = ExpectAlike(Write(s));
    const auto& etaz = tables["Etaz"];
    ASSERT_EQ(etaz.size(), 7u);  // as the tab lists them: basement, 1..5, attic
    EXPECT_EQ(etaz.front()["n_etaz"], "подвал");
    EXPECT_EQ(etaz[1]["h_etaz"], 2.7);
}

}  // namespace
}  // namespace kvilon
