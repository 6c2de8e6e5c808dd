// Leakage through the seams of the ducts. The expected leakage is worked out here from the
// formula 3.6 * c * F * p^0.65 with F and p taken from the calculated table by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "calc_fixture.hpp"
#include "calculation/leakage.hpp"
#include "calculation/network.hpp"
#include "calculation/pipeline_steps.hpp"
#include "calculation/quiet_run.hpp"
#include "support/numbers.hpp"
#include "workspace/airtightness.hpp"
#include "workspace/network_model.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

using testing::Calc;

constexpr double kB = 0.009;

// By hand: the mean of the two heads, less (supply) or plus (exhaust) the dynamic pressure.
double HandPressure(const ShemRecord& s, bool supply) {
    const double mean = (s.napor1 + s.napor) / 2;
    return std::fabs(supply ? mean - s.ddi : mean + s.ddi);
}
double HandLeak(double c, double surface, double pressure) {
    return 3.6 * c * surface * std::pow(pressure, 0.65);
}

TEST(Airtightness, ParsesTheClassesAndTypedNumbers) {
    const struct {
        const char* text;
        bool ok;
        double c;
    } cases[] = {
        {"none", true, 0},       {"B", true, 0.009},      {"b", true, 0.009}, {"ATC4", true, 0.009},
        {"atc 6", true, 0.0675}, {"ATC1", true, 0.00033}, {"A", true, 0.027}, {"D", true, 0.001},
        {"0.005", true, 0.005},  {"0,005", true, 0.005},  {"0", true, 0},     {"-0.001", false, 0},
        {"1e999", false, 0},     {"nan", false, 0},       {"E", false, 0},    {"ATC7", false, 0},
        {"", false, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        const auto a = ParseAirtightness(k.text);
        ASSERT_EQ(a.has_value(), k.ok);
        if (k.ok) {
            EXPECT_DOUBLE_EQ(a->c, k.c);
        }
    }
    EXPECT_EQ(AirtightnessLabel(*ParseAirtightness("atc4")), "ATC 4 (B)");
    EXPECT_EQ(AirtightnessText(*ParseAirtightness("0,005")), "0.005");
}

// One straight round supply duct: 1000 m3/h at 5 m/s -> 280 mm, 10 m long.
TEST(Leakage, OneStraightRoundDuct) {
    Calc c(1);
    c.Section(1, "", 1000).V_uch = 5;
    c.ws.extras.leakage.scheme = *ParseAirtightness("B");
    ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
    const ShemRecord& s = c.S(1);
    ASSERT_EQ(s.D, 280);
    const double surface = 3.14 * 0.280 * 10;  // the handbook's pi, as the schedule of ducts
    const double p = HandPressure(s, true);
    ASSERT_GT(p, 0);
    const auto& l = c.values.leakage.sections.at(0);
    EXPECT_NEAR(static_cast<double>(l.surface), surface, 5e-4);
    EXPECT_NEAR(static_cast<double>(l.pressure), p, 5e-4);
    EXPECT_NEAR(static_cast<double>(l.leak), HandLeak(kB, surface, p), 2e-3);
    EXPECT_EQ(c.values.leakage.total, l.leak);
    EXPECT_NEAR(static_cast<double>(c.values.q_with_leak),
                1.1 * (1000 + static_cast<double>(l.leak)), 1e-3);
    const auto texts = c.ResultTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "Утечки воздуха через неплотности воздуховодов q_ut= " +
                            FormatGrouped(3, 0, l.leak) + " (м3/час)"),
              texts.end());
}

// Two branches into one trunk, exhaust: 2 round and 3 rectangular feed 1.
void TwoBranches(Calc& c, bool inFlows) {
    c.Section(1, "2,3", 0).V_uch = 6;
    c.Section(2, "", 600).V_uch = 5;
    c.Section(3, "", 400, kRect).V_uch = 5;
    c.S(3).L_uch = 6;
    c.ws.extras.leakage.scheme = *ParseAirtightness("ATC4");
    c.ws.extras.leakage.inFlows = inFlows;
}

TEST(Leakage, TwoBranchNetwork) {
    Calc c(0);
    TwoBranches(c, false);
    ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
    double total = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const ShemRecord& s = c.ws.scheme.Shem.rows[i];
        SCOPED_TRACE(s.N_uch);
        const double surface =
            s.Konfig == kRound ? 3.14 * s.D / 1000 * s.L_uch : 2 * (s.A + s.B) / 1000 * s.L_uch;
        const double leak = HandLeak(kB, surface, HandPressure(s, false));
        EXPECT_NEAR(static_cast<double>(c.values.leakage.sections[i].leak), leak, 2e-3);
        total += leak;
    }
    EXPECT_NEAR(static_cast<double>(c.values.leakage.total), total, 5e-3);
    // Reported only: the flows are the design flows.
    EXPECT_EQ(c.S(1).qi, 1000);
}

TEST(Leakage, InFlowsEachSectionCarriesTheLeakageBeyondIt) {
    Calc c(0);
    TwoBranches(c, true);
    ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
    const auto& l = c.values.leakage.sections;
    ASSERT_EQ(l.size(), 3u);
    const auto l1 = static_cast<double>(l[0].leak), l2 = static_cast<double>(l[1].leak),
               l3 = static_cast<double>(l[2].leak);
    EXPECT_NEAR(c.S(2).qi, 600 + l2, 0.005 * (600 + l2));
    EXPECT_NEAR(c.S(3).qi, 400 + l3, 0.005 * (400 + l3));
    EXPECT_NEAR(c.S(1).qi, 1000 + l1 + l2 + l3, 0.005 * (1000 + l1 + l2 + l3));
    EXPECT_GT(c.S(1).qi, 1000);
    // The fan's flow counts the design flow and the leakage once.
    EXPECT_NEAR(static_cast<double>(c.values.q_with_leak), 1.1 * (1000 + l1 + l2 + l3), 1e-3);
}

TEST(Leakage, ASectionsOwnClassOverridesTheSchemes) {
    Calc c(0);
    TwoBranches(c, false);
    c.ws.extras.leakage.scheme = Airtightness{};
    c.ws.extras.leakage.sections[3] = *ParseAirtightness("A");
    ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
    const auto& l = c.values.leakage.sections;
    EXPECT_EQ(l[0].leak, 0);
    EXPECT_EQ(l[1].leak, 0);
    EXPECT_GT(l[2].leak, 0);
    EXPECT_EQ(l[2].c, 0.027);
}

TEST(Leakage, TheCheckComparesThePassportFlowWithTheLeakage) {
    Calc c(5);
    c.Section(1, "", 1000).D = 280;
    c.ws.state.fanHead = 500;
    // Enough for 1.1 * 1000, not for the leakage on top.
    c.ws.state.fanFlow = 1100;
    ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
    auto texts = c.ResultTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "Производительность вентилятора обеспечивает потребный расход воздуха."),
              texts.end());
    c.ws.extras.leakage.scheme = *ParseAirtightness("ATC6");
    ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
    ASSERT_GT(c.values.q_with_leak, 1100);
    texts = c.ResultTexts();
    EXPECT_NE(
        std::find(texts.begin(), texts.end(),
                  "Производительность вентилятора не обеспечивает потребный расход воздуха !"),
        texts.end());
}

// Every example: with no class the run is the run without leakage, record for record; with
// class B the total is the sum of the sections, each the formula on its reported surface
// and pressure, and with the leakage in the flows each flow is its design flow and the
// leakage beyond it.
TEST(Leakage, Examples) {
    for (const auto& entry : std::filesystem::directory_iterator(KVILON_EXAMPLES)) {
        if (entry.path().extension() != ".sxm") continue;
        SCOPED_TRACE(entry.path().filename().string());
        auto load = [&](const char* cls, bool inFlows) {
            auto c = std::make_unique<Calc>(0);
            EXPECT_TRUE(ReadTableSet(entry.path(), c->ws.scheme.Tables()));
            ParametersFromParam(c->ws);
            if (cls) c->ws.extras.leakage.scheme = *ParseAirtightness(cls);
            c->ws.extras.leakage.inFlows = inFlows;
            EXPECT_EQ(c->Run(), CalcOutcome::Calculated);
            return c;
        };
        const auto plain = load(nullptr, false), none = load("none", true);
        EXPECT_EQ(plain->Trace(), none->Trace());
        EXPECT_EQ(plain->ResultTexts(), none->ResultTexts());
        EXPECT_FALSE(none->values.leakage.Active());

        const auto b = load("B", false);
        long double sum = 0;
        for (const auto& l : b->values.leakage.sections) {
            sum += l.leak;
            EXPECT_NEAR(
                static_cast<double>(l.leak),
                HandLeak(kB, static_cast<double>(l.surface), static_cast<double>(l.pressure)),
                5e-4);
        }
        EXPECT_NEAR(static_cast<double>(b->values.leakage.total), static_cast<double>(sum), 1e-6);
        EXPECT_GT(b->values.leakage.total, 0);

        const auto flows = load("B", true);
        const auto& rows = flows->ws.scheme.Shem.rows;
        const NetworkModel model(flows->ws.scheme.Shem);
        const auto design = AccumulateFlows(flows->ws.scheme.Shem);
        const auto beyond = LeakageBeyond(model, flows->values.leakage.sections);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const double expected = static_cast<double>(design[i] + beyond[i]);
            EXPECT_NEAR(rows[i].qi, expected, 0.005 * expected) << rows[i].N_uch;
        }
    }
}

// The forecast from a run at the design flows is what a run with the forecast flows leaks,
// within the 0.1 % the iteration asks, though the design kinds choose other sizes for the
// larger flows: one calculation with the leakage in the flows is enough. (Where every size
// is given, the fittings' coefficients that follow the flows' ratios may take a second.)
TEST(Leakage, TheForecastIsWhatTheRunWithItLeaks) {
    int resized = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KVILON_EXAMPLES)) {
        if (entry.path().extension() != ".sxm") continue;
        SCOPED_TRACE(entry.path().filename().string());
        Calc c(0);
        ASSERT_TRUE(ReadTableSet(entry.path(), c.ws.scheme.Tables()));
        ParametersFromParam(c.ws);
        c.ws.extras.leakage.scheme = *ParseAirtightness("B");
        Workspace withFlows = c.ws;
        ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
        const CalcKind& kind = CalcKindOf(c.ws.state.calcKind);
        const Table<ShemRecord>& trial = c.ws.scheme.Shem;
        const NetworkModel model(trial);
        const auto design = AccumulateFlows(trial);
        const auto beyond = ForecastLeakageBeyond({.model = model,
                                                   .calculated = trial,
                                                   .designFlows = design,
                                                   .input = c.ws.extras.leakage,
                                                   .supply = kind.supply,
                                                   .design = kind.Design(),
                                                   .startHead = c.values.finalStartHead,
                                                   .respectFixMarks = true,
                                                   .airDensity = c.ws.state.airDensity,
                                                   .nu = c.values.Nu});
        ASSERT_EQ(beyond.size(), trial.Size());
        const bool sized = std::ranges::any_of(trial.rows, [&](const ShemRecord& row) {
            const char variant = SizeVariantOf(row, true, kind.Design());
            return variant == 's' || variant == 'v';
        });
        if (!sized) continue;
        long double forecast = 0;
        for (const std::size_t root : model.Roots()) forecast += beyond[root];
        ASSERT_TRUE(CalculateQuietly(withFlows, true, beyond).Calculated());
        const long double leaked =
            ExactLeakage(withFlows.scheme.Shem, withFlows.extras.leakage, kind.supply);
        EXPECT_NEAR(static_cast<double>(leaked), static_cast<double>(forecast),
                    static_cast<double>(kLeakageSettled * leaked));
        for (std::size_t i = 0; i < trial.Size(); ++i)
            resized += trial.rows[i].fi != withFlows.scheme.Shem.rows[i].fi;
    }
    EXPECT_GT(resized, 0);
}

// With the leakage in the flows the verdict says when the flows could not be made to carry it:
// a class so leaky that the leakage outgrows any flow is run without it, and said so in red;
// a class that settles says nothing of it.
TEST(Leakage, InFlowsThatDoNotSettleAreSaidSo) {
    const struct {
        double c;
        bool supply;
        const char* line;  // the verdict's last line; none: the leakage verdict's own
    } cases[] = {
        {kB, true, nullptr},
        {kB, false, nullptr},
        {5000, true,
         "Утечки воздуха в расходах участков не установились: они растут быстрее расходов, "
         "расходы участков приняты без них."},
        {5000, false,
         "Подсосы воздуха в расходах участков не установились: они растут быстрее расходов, "
         "расходы участков приняты без них."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.c) + (k.supply ? " supply" : " exhaust"));
        Calc c(k.supply ? 1 : 0);
        TwoBranches(c, true);
        c.ws.extras.leakage.scheme = Airtightness{.token = "", .c = k.c};
        ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
        const auto& lines = c.result.results.Lines();
        ASSERT_FALSE(lines.empty());
        if (k.line) {
            EXPECT_EQ(lines.back().text, k.line);
            EXPECT_TRUE(lines.back().red);
            // Run without it: the flows are the design flows.
            EXPECT_EQ(c.S(1).qi, 1000);
        } else {
            EXPECT_EQ(lines.back().text.find("не установились"), std::string::npos)
                << lines.back().text;
            EXPECT_GT(c.S(1).qi, 1000);
        }
    }
}

}  // namespace
}  // namespace kvilon
