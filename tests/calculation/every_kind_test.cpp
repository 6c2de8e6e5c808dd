// Every kind of the registry on a small network, in each of the seven calculation kinds:
// no kind is tied to one of them, so each must calculate everywhere with a finite
// coefficient, a readable trace and its table in the list of tables used.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "calc_fixture.hpp"
#include "reports/calculation_reports.hpp"
#include "resistances/framework.hpp"

namespace kvilon {
namespace {

using testing::Calc;

// Two round sections, 1 feeding 2, with what every calculation kind asks for: velocities
// for the design kinds, sizes and a fan for the check kinds, floors for natural draught.
std::unique_ptr<Calc> Network(int calcKind) {
    auto c = std::make_unique<Calc>(calcKind);
    c->ws.state.fanHead = 2000;
    c->ws.state.fanFlow = 2000;
    c->ws.state.outsideTemp = -5;
    c->ws.scheme.Param.rows.push_back(
        testing::Params(calcKind).Set(&ParamRecord::h_truba, 2).Set(&ParamRecord::h_perekr, 0.3));
    c->ws.scheme.Etaz.rows = testing::Floors({"1", "2"}, 3);
    for (auto [number, pred, flow] : {std::tuple{1, "", 1000.0}, {2, "1", 0.0}}) {
        ShemRecord& s = c->Section(number, pred, flow);
        s.D = 280;
        s.V_uch = 5;
        s.n_etaz = "1";
    }
    return c;
}

// One of each kind on section 1, its parameters inside the range of most tables.
void AddEveryKind(Calc& c) {
    for (int code : Kinds().Codes()) {
        MestRecord& m = c.Element(1, code, 0);
        m.ne_raschet = false;
        m.eps = 0;
        m.D = 200;
        m.h = 30;
        m.A = 20000;
        m.B = 60000;
        m.alf = 20;
        m.l = 100;
        m.r = 200;
        m.b1 = 100;
    }
}

TEST(EveryKind, CalculatesInEveryCalculationKind) {
    for (int calcKind = 0; calcKind <= 6; ++calcKind) {
        SCOPED_TRACE(calcKind);
        auto c = Network(calcKind);
        AddEveryKind(*c);
        ASSERT_EQ(c->Run(), CalcOutcome::Calculated) << ::testing::PrintToString(c->ResultTexts());
        for (const MestRecord& m : c->ws.scheme.Mest.rows)
            EXPECT_TRUE(std::isfinite(m.eps) && std::isfinite(m.A)) << m.cod;
        EXPECT_TRUE(std::isfinite(c->S(1).eps));
        const auto trace = c->Trace();
        for (const auto& line : trace)
            for (const char* word : {"nan", "inf", "NAN", "INF"})
                EXPECT_EQ(line.find(word), std::string::npos) << line;
    }
}

// The list of tables used of a full report prints every kind's table.
TEST(EveryKind, ListOfTablesUsedPrintsEveryTable) {
    auto c = Network(0);
    AddEveryKind(*c);
    ReportStream report;
    report.StartReportStream();
    ReportTablesUsed(c->ws, report);
    const auto lines = testing::ReportLines(report);
    for (int code : Kinds().Codes()) {
        const auto text = TableLines(*FindKind(code));
        if (FindKind(code)->tableStyle != TableStyle::Table) continue;
        for (const auto& line : text)
            EXPECT_NE(std::find(lines.begin(), lines.end(), "str0|" + line), lines.end())
                << code << ": " << line;
    }
}

}  // namespace
}  // namespace kvilon
