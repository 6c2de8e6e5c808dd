// The actual flows against the check calculation they must agree with, on the examples.

#include "solve/actual_flows.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "calculation/calc_fixture.hpp"
#include "session/compensation/apply_change.hpp"
#include "support/text.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

using testing::Calc;

const char* const kMechanicalExamples[] = {"supply-unit", "office-supply",   "shop-supply",
                                           "lab-exhaust", "dust-aspiration", "workshop-aspiration"};

std::unique_ptr<Calc> Example(const std::string& name) {
    auto c = std::make_unique<Calc>(0);
    EXPECT_TRUE(
        ReadTableSet(std::string(KVILON_EXAMPLES) + "/" + name + ".sxm", c->ws.scheme.Tables()));
    ParametersFromParam(c->ws);
    return c;
}

// A falling curve through 1.2 times the design loss at the design flow.
FanCurve CurveAroundDesign(const Workspace& ws) {
    Calc design(0);
    design.ws = ws;
    EXPECT_EQ(design.Run(), CalcOutcome::Calculated);
    const double q = static_cast<double>(design.values.q_obsh);
    const double p = static_cast<double>(design.values.Poter);
    return *FanCurve::Make({{0.4 * q, 1.6 * p, 2.0}, {q, 1.2 * p, 3.0}, {1.6 * q, 0.5 * p, 3.5}},
                           nullptr);
}

bool IsEnd(const ShemRecord& s) {
    return Trim(s.N_pred).empty();
}

TEST(ActualFlows, CheckCalculationAtTheSolvedFlowsIsBalanced) {
    for (const char* name : kMechanicalExamples) {
        SCOPED_TRACE(name);
        auto c = Example(name);
        SolveRequest request;
        request.curve = CurveAroundDesign(c->ws);
        const ActualFlows flows = SolveActualFlows(c->ws, request);
        ASSERT_EQ(flows.status, SolveStatus::Solved) << Join(flows.message, "\n");
        EXPECT_TRUE(flows.onCurve);
        EXPECT_LE(flows.maxMismatch, 0.05);
        EXPECT_GT(flows.iterations, 0);
        EXPECT_NEAR(flows.fanPressure, request.curve->Pressure(flows.fanFlow), 1e-9);
        ASSERT_TRUE(flows.fanPower);

        // The sizes the scheme's own calculation chose, then its check calculation with the
        // solved flows at the ends and the operating pressure as the fan's head.
        ASSERT_EQ(c->Run(), CalcOutcome::Calculated);
        const bool aspiration = CalcKindOf(c->ws.state.calcKind).medium == CalcMedium::Aspiration;
        c->ws.state.calcKind = aspiration ? 6 : 5;
        c->ws.state.fanHead = flows.fanPressure;
        c->ws.state.fanFlow = flows.fanFlow;
        auto& rows = c->ws.scheme.Shem.rows;
        ASSERT_EQ(flows.sections.size(), rows.size());
        double added = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(flows.sections[i].N_uch, rows[i].N_uch);
            EXPECT_GT(flows.sections[i].flow, 0);
            EXPECT_FALSE(flows.sections[i].closed);
            if (IsEnd(rows[i])) rows[i].Rash = flows.sections[i].flow;
            added += rows[i].Rash;
        }
        EXPECT_NEAR(added, flows.fanFlow, 1e-9 * flows.fanFlow);
        ASSERT_EQ(c->Run(), CalcOutcome::Calculated);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_NEAR(rows[i].qi, flows.sections[i].flow, 1e-6) << rows[i].N_uch;
            if (IsEnd(rows[i])) {
                EXPECT_NEAR(rows[i].napor, 0, 0.5) << rows[i].N_uch;
            }
        }
        EXPECT_NEAR(static_cast<double>(c->values.Poter), flows.fanPressure, 0.5);
    }
}

TEST(ActualFlows, ClosingEndSectionsRaisesTheOthersAndMovesTheFanLeft) {
    auto c = Example("workshop-aspiration");
    SolveRequest request;
    request.curve = CurveAroundDesign(c->ws);
    const ActualFlows open = SolveActualFlows(c->ws, request);
    request.closed = {1, 10};
    const ActualFlows shut = SolveActualFlows(c->ws, request);
    ASSERT_EQ(open.status, SolveStatus::Solved);
    ASSERT_EQ(shut.status, SolveStatus::Solved) << Join(shut.message, "\n");
    EXPECT_LT(shut.fanFlow, open.fanFlow);
    EXPECT_GT(shut.fanPressure, open.fanPressure);
    std::vector<std::int32_t> slow;
    for (std::size_t i = 0; i < open.sections.size(); ++i) {
        const auto& before = open.sections[i];
        const auto& after = shut.sections[i];
        const bool closed = after.N_uch == 1 || after.N_uch == 10;
        EXPECT_EQ(after.closed, closed);
        if (closed) {
            EXPECT_EQ(after.flow, 0);
            EXPECT_EQ(after.velocity, 0);
            EXPECT_FALSE(after.belowTransport);
            EXPECT_NEAR(after.headEnd, after.headStart, 1e-6);
        } else if (before.N_uch >= 11) {  // the other branch ends
            EXPECT_GT(after.flow, before.flow) << after.N_uch;
        }
        EXPECT_FALSE(before.belowTransport) << before.N_uch;
        if (after.belowTransport) slow.push_back(after.N_uch);
    }
    // The duct that carried the two closed branches' dust now runs below transport velocity.
    EXPECT_EQ(slow, (std::vector<std::int32_t>{3, 4}));
    EXPECT_NE(
        Join(shut.message, "\n").find("Скорость ниже транспортной (10 м/с) на участках № 3,4."),
        std::string::npos);
}

TEST(ActualFlows, FixedTotalFlowWithoutCurve) {
    auto c = Example("supply-unit");  // RashodV 3000 m3/h against 2500 designed
    const ActualFlows flows = SolveActualFlows(c->ws, {});
    ASSERT_EQ(flows.status, SolveStatus::Solved);
    EXPECT_NEAR(flows.fanFlow, 3000, 1e-9);
    EXPECT_FALSE(flows.onCurve);
    EXPECT_FALSE(flows.fanPower);
    EXPECT_LE(flows.maxMismatch, 0.05);
    EXPECT_NE(Join(flows.message, "\n").find("характеристика вентилятора сделала бы расчет точным"),
              std::string::npos);
    // Every end's path loses what the fan gives.
    for (const auto& s : flows.sections)
        if (s.N_uch == 1 || s.N_uch == 2) {
            EXPECT_NEAR(s.headEnd, 0, 0.05);
        }
}

TEST(ActualFlows, RefusalsAndNoOperatingPoint) {
    struct Case {
        const char* example;
        std::set<std::int32_t> closed;
        std::optional<std::vector<FanPoint>> curve;
        SolveStatus status;
        const char* says;
    };
    const std::vector<FanPoint> weak = {{100, 20, {}}, {200, 10, {}}, {300, 5, {}}};
    const std::vector<FanPoint> tiny = {{10, 5000, {}}, {20, 4000, {}}, {30, 3000, {}}};
    const Case cases[] = {
        {"supply-unit",
         {3},
         std::nullopt,
         SolveStatus::Invalid,
         "Участок № 3 не концевой: закрыть можно только концевой участок."},
        {"supply-unit",
         {99},
         std::nullopt,
         SolveStatus::Invalid,
         "Участок № 99 не существует в схеме."},
        {"supply-unit",
         {1, 2},
         std::nullopt,
         SolveStatus::Invalid,
         "Все концевые участки закрыты."},
        {"office-supply",
         {},
         std::nullopt,
         SolveStatus::Invalid,
         "Не задана ни характеристика вентилятора, ни паспортная производительность"},
        {"supply-unit",
         {},
         weak,
         SolveStatus::NoOperatingPoint,
         "Рабочая точка лежит левее первой точки характеристики."},
        {"supply-unit",
         {},
         tiny,
         SolveStatus::NoOperatingPoint,
         "Рабочая точка лежит правее последней точки характеристики."},
    };
    for (const auto& k : cases) {
        auto c = Example(k.example);
        SolveRequest request;
        request.closed = k.closed;
        if (k.curve) request.curve = FanCurve::Make(*k.curve, nullptr);
        const ActualFlows flows = SolveActualFlows(c->ws, request);
        EXPECT_EQ(flows.status, k.status) << k.says;
        const std::string message = Join(flows.message, "\n");
        EXPECT_NE(message.find(k.says), std::string::npos) << message;
        for (const auto& s : flows.sections) {
            EXPECT_TRUE(std::isfinite(s.flow) && s.flow >= 0);
            EXPECT_TRUE(std::isfinite(s.loss));
        }
        if (k.status == SolveStatus::NoOperatingPoint) {
            EXPECT_NE(message.find("Вентилятор: расход"), std::string::npos) << message;
        }
    }
}

TEST(ActualFlows, RefusedSchemeKeepsTheCalculationsErrors) {
    Calc c(5);
    c.ws.state.fanHead = 500;
    c.ws.state.fanFlow = 1000;
    c.Section(1, "", 500).D = 0;  // a check without the size
    c.Section(2, "1", 0).D = 200;
    const ActualFlows flows = SolveActualFlows(c.ws, {});
    EXPECT_EQ(flows.status, SolveStatus::Invalid);
    ASSERT_TRUE(flows.refused);
    EXPECT_EQ(flows.refused->status, CalcOutcome::Invalid);
    EXPECT_TRUE(flows.sections.empty());
}

// A network balanced by "Компенсировать все концевые участки…", on a curve through its design
// point, draws its design flows.
TEST(ActualFlows, CompensatedNetworkSolvesBackToItsDesignFlows) {
    // Only ends more than 10 % out of balance are compensated: office-supply keeps two ends 1 %
    // off, workshop-aspiration none.
    for (const char* name : {"workshop-aspiration"}) {
        SCOPED_TRACE(name);
        auto c = Example(name);
        ASSERT_EQ(c->Run(), CalcOutcome::Calculated);
        NoWindows ui;
        const auto done = CompensateAllEnds(c->ws, CompensationWay::Diaphragm, ui);
        ASSERT_FALSE(done.empty());
        ASSERT_EQ(c->Run(), CalcOutcome::Calculated);
        const double q = static_cast<double>(c->values.q_obsh);
        const double p = static_cast<double>(c->values.Poter);
        SolveRequest request;
        request.curve = FanCurve::Make({{0.5 * q, 1.4 * p, std::nullopt},
                                        {q, p, std::nullopt},
                                        {1.5 * q, 0.5 * p, std::nullopt}},
                                       nullptr);
        const ActualFlows flows = SolveActualFlows(c->ws, request);
        ASSERT_EQ(flows.status, SolveStatus::Solved) << Join(flows.message, "\n");
        EXPECT_NEAR(flows.fanFlow, q, 0.01 * q);
        for (std::size_t i = 0; i < flows.sections.size(); ++i) {
            const SolvedSection& s = flows.sections[i];
            EXPECT_NEAR(s.flow, s.designFlow, 0.01 * s.designFlow) << s.N_uch;
        }
    }
}

// Each floor's path balanced against its own gravitational pressure and the deflector's
// suction: the natural calculation at the solved flows leaves every intake with its
// gravitational pressure just spent, and a floor whose pressure cannot lift its air (the top
// floor of the example, short of draught already at the design flows) draws none.
TEST(ActualFlows, NaturalFloorsDrawWhatTheirOwnPressureGives) {
    double without = 0;
    for (const bool deflector : {false, true}) {
        SCOPED_TRACE(deflector ? "deflector" : "gravity alone");
        auto c = Example("residential-gravity");
        ParamRecord& param = c->ws.scheme.Param.rows.front();
        param.Deflektor = c->ws.state.deflectorOn = deflector;
        param.V_vetra = c->ws.state.windSpeed = 4;
        SolveRequest request;
        request.curve = FanCurve::Make({{1, 1, {}}, {2, 1, {}}, {3, 1, {}}}, nullptr);  // unread
        const ActualFlows flows = SolveActualFlows(c->ws, request);
        ASSERT_EQ(flows.status, SolveStatus::Solved) << Join(flows.message, "\n");
        EXPECT_FALSE(flows.onCurve);
        EXPECT_FALSE(flows.fanPower);
        EXPECT_LE(flows.maxMismatch, 0.05);
        if (deflector) {
            EXPECT_GT(flows.fanPressure, 0);
            EXPECT_GT(flows.fanFlow, without);
            EXPECT_NE(Join(flows.message, "\n").find("разрежение дефлектора"), std::string::npos);
        } else {
            EXPECT_EQ(flows.fanPressure, 0);
            without = flows.fanFlow;
            EXPECT_TRUE(flows.message.front().ends_with(
                " м3/ч; тягу создает только гравитационное давление этажей."))
                << flows.message.front();
            EXPECT_EQ(flows.message[1],
                      "На участках № 1,15 гравитационного давления не хватает: воздух через них "
                      "не поступает (тяга опрокидывается).");
        }

        ASSERT_EQ(c->Run(), CalcOutcome::Calculated);
        auto& rows = c->ws.scheme.Shem.rows;
        double added = 0;
        std::set<std::int32_t> starved;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SolvedSection& s = flows.sections[i];
            EXPECT_FALSE(s.closed);
            if (s.flow == 0) starved.insert(s.N_uch);
            // The calculation takes air in only where there is some.
            if (IsEnd(rows[i])) rows[i].Rash = s.flow > 0 ? s.flow : 1e-6;
            added += s.flow > 0 ? rows[i].Rash : 0;
        }
        if (!deflector) {
            EXPECT_EQ(starved, (std::set<std::int32_t>{1, 15}));
        }
        EXPECT_NEAR(added, flows.fanFlow, 1e-9 * flows.fanFlow);
        ASSERT_EQ(c->Run(), CalcOutcome::Calculated);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_NEAR(rows[i].qi, flows.sections[i].flow, 1e-5) << rows[i].N_uch;
            EXPECT_NEAR(rows[i].napor, flows.sections[i].headEnd, 0.5) << rows[i].N_uch;
            if (!IsEnd(rows[i])) continue;
            EXPECT_GT(rows[i].grav_p, 0);
            if (starved.contains(rows[i].N_uch)) {
                EXPECT_LT(rows[i].napor + rows[i].grav_p, 0) << rows[i].N_uch;
            } else {
                EXPECT_NEAR(rows[i].napor + rows[i].grav_p, 0, 0.5) << rows[i].N_uch;
            }
        }
    }
}

}  // namespace
}  // namespace kvilon
