// The actual flows against the check calculation they must agree with, on the examples.

#include "solve/actual_flows.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "calculation/calc_fixture.hpp"
#include "resistances/kind.hpp"
#include "session/compensation/apply_change.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"
#include "test_builders.hpp"
#include "workspace/predecessors.hpp"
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

// The scheme's design flow and main line's loss, by its own calculation.
std::pair<double, double> DesignOf(const Workspace& ws) {
    Calc design(0);
    design.ws = ws;
    EXPECT_EQ(design.Run(), CalcOutcome::Calculated);
    return {static_cast<double>(design.values.q_obsh), static_cast<double>(design.values.Poter)};
}

// A falling curve through 1.2 times the design loss at the design flow.
FanCurve CurveAroundDesign(const Workspace& ws) {
    const auto [q, p] = DesignOf(ws);
    return *FanCurve::Make({{0.4 * q, 1.6 * p, 2.0}, {q, 1.2 * p, 3.0}, {1.6 * q, 0.5 * p, 3.5}});
}

bool IsEnd(const ShemRecord& s) {
    return Trim(s.N_pred).empty();
}

// The losses typed in pascals at the solved flows against the design flows `design`.
void ScaleTypedLosses(Workspace& ws, const ActualFlows& flows, const std::vector<double>& design) {
    const auto& rows = ws.scheme.Shem.rows;
    for (auto& m : ws.scheme.Mest.rows) {
        if (m.cod != 66 && m.cod != 68 && m.cod != 77) continue;
        std::size_t i = 0;
        while (rows[i].N_uch != m.N_uch) ++i;
        const double share = flows.sections[i].flow / design[i];
        if (m.cod == 68 || m.ne_raschet)
            m.A *= share * share;
        else
            m.B *= share;
    }
}

// The check calculation of the scheme, sized by its own kind, with the solved flows at the
// ends, the operating pressure as the fan's head, and the losses typed in pascals taken at the
// solved flows: a given loss and a typed filter loss times (q/q_d)^2, a filter from its table
// at its air load times q/q_d. Every section's loss is the one the solve balanced.
void ExpectCheckAgrees(const Workspace& ws, const ActualFlows& flows, double endHead = 0.06) {
    Calc c(0);
    c.ws = ws;
    ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
    auto& rows = c.ws.scheme.Shem.rows;
    ASSERT_EQ(flows.sections.size(), rows.size());
    std::vector<double> design;
    for (const auto& s : rows) design.push_back(s.qi);
    const bool aspiration = CalcKindOf(c.ws.state.calcKind).medium == CalcMedium::Aspiration;
    c.ws.state.calcKind = aspiration ? 6 : 4;
    c.ws.state.fanHead = flows.fanPressure;
    c.ws.state.fanFlow = flows.fanFlow;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (IsEnd(rows[i]))
            rows[i].Rash = flows.sections[i].flow > 0 ? flows.sections[i].flow : 1e-6;
    ScaleTypedLosses(c.ws, flows, design);
    ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NEAR(rows[i].qi, flows.sections[i].flow, 1e-6 * (1 + rows[i].qi)) << rows[i].N_uch;
        EXPECT_NEAR(rows[i].poter, flows.sections[i].loss, 0.01) << rows[i].N_uch;
        if (IsEnd(rows[i]) && flows.sections[i].flow > 0) {
            EXPECT_NEAR(rows[i].napor, 0, endHead) << rows[i].N_uch;
        }
    }
    EXPECT_NEAR(static_cast<double>(c.values.Poter), flows.fanPressure, endHead);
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

        for (const auto& s : flows.sections) EXPECT_GT(s.flow, 0) << s.N_uch;
        ExpectCheckAgrees(c->ws, flows);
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
        if (k.curve) request.curve = FanCurve::Make(*k.curve).value();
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
                                        {1.5 * q, 0.5 * p, std::nullopt}})
                            .value();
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
        request.curve = FanCurve::Make({{1, 1, {}}, {2, 1, {}}, {3, 1, {}}}).value();  // unread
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
            // The given loss of section 1 falls with its flow: only section 15 starves now.
            EXPECT_EQ(flows.message[1],
                      "На участках № 15 гравитационного давления не хватает: воздух через них "
                      "не поступает (тяга опрокидывается).");
        }

        ASSERT_EQ(c->Run(), CalcOutcome::Calculated);
        auto& rows = c->ws.scheme.Shem.rows;
        std::vector<double> design;
        for (const auto& s : rows) design.push_back(s.qi);
        ScaleTypedLosses(c->ws, flows, design);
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
            EXPECT_EQ(starved, (std::set<std::int32_t>{15}));
        }
        EXPECT_NEAR(added, flows.fanFlow, 1e-9 * flows.fanFlow);
        ASSERT_EQ(c->Run(), CalcOutcome::Calculated);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_NEAR(rows[i].qi, flows.sections[i].flow, 1e-5) << rows[i].N_uch;
            EXPECT_NEAR(rows[i].napor, flows.sections[i].headEnd, 0.5) << rows[i].N_uch;
            EXPECT_NEAR(rows[i].poter, flows.sections[i].loss, 0.01) << rows[i].N_uch;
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

// An end the solve says draws nothing could not draw even a hundredth of its design flow:
// the check calculation at the solved flows, that end given that much, leaves it short of
// head. (The supply branches of the node fittings starve so on the networks below: near no
// flow their loss tends to the trunk's whole dynamic pressure. Much nearer none the
// calculation's three decimals of the dynamic pressure drop that loss, so the check stops
// at a hundredth.)
void ExpectStarvedCannotDraw(const Workspace& ws, const ActualFlows& flows) {
    Calc c(0);
    c.ws = ws;
    ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
    auto& rows = c.ws.scheme.Shem.rows;
    std::vector<double> design;
    for (const auto& s : rows) design.push_back(s.qi);
    std::vector<std::size_t> starved;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (IsEnd(rows[i]) && flows.sections[i].flow == 0 && !flows.sections[i].closed)
            starved.push_back(i);
    if (starved.empty()) return;
    EXPECT_NE(Join(flows.message, "\n").find(" давления не хватает: воздух через них не поступает"),
              std::string::npos);
    const bool aspiration = CalcKindOf(c.ws.state.calcKind).medium == CalcMedium::Aspiration;
    c.ws.state.calcKind = aspiration ? 6 : 4;
    c.ws.state.fanHead = flows.fanPressure;
    c.ws.state.fanFlow = flows.fanFlow;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (IsEnd(rows[i])) rows[i].Rash = flows.sections[i].flow;
    for (std::size_t i : starved) rows[i].Rash = 0.01 * design[i];
    ScaleTypedLosses(c.ws, flows, design);
    ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
    for (std::size_t i : starved) EXPECT_LT(rows[i].napor, 0) << rows[i].N_uch;
}

// A trunk of four sections and three branches of two, each junction carrying the tee or node
// fitting `code`; sharp bends and last side openings on the branches, a given loss on an
// end, a filter read from its table on the trunk and a typed filter loss on a branch.
std::unique_ptr<Calc> Junctions(int code, int kind) {
    const KindDescriptor* k = FindKind(code);
    const char* konfig = k->look.shape == ShapeFit::RectOnly ? kRect : kRound;
    auto c = std::make_unique<Calc>(kind);
    auto section = [&](int number, const char* pred, double flow, double length) {
        ShemRecord& s = c->Section(number, pred, flow, konfig);
        s.V_uch = 6 + number % 4;
        s.L_uch = length;
    };
    section(1, "2,11", 0, 12);
    section(2, "3,21", 0, 6);
    section(3, "4,31", 0, 8);
    section(4, "", 700, 5);
    for (int b = 1; b <= 3; ++b) {
        section(10 * b + 1, std::to_string(10 * b + 2).c_str(), 0, 4 + b);
        section(10 * b + 2, "", 250 + 150 * b, 3);
    }
    auto add = [&](MestRecord m) {
        m.n_zap = static_cast<int>(c->ws.scheme.Mest.rows.size()) + 1;
        m.name = NameOf(*FindKind(m.cod));
        c->ws.scheme.Mest.rows.push_back(m);
    };
    for (int j = 1; j <= 3; ++j) {
        const int branch = 10 * j + 1;
        MestRecord m = testing::Element(j, code).Joins(j, j + 1, branch);
        m.alf = j % 2 ? 30 : 45;
        if (k->layout == KindLayout::Node) {
            m.N_uch = code % 2 ? branch : j + 1;
            m.n = j % 2;  // table and formula in turn
        }
        add(m);
        MestRecord bend = testing::Element(branch, konfig == kRect ? 8 : 7);
        bend.alf = 90;
        add(bend);
        MestRecord opening = testing::Element(branch + 1, 44);
        opening.A = 15000;
        add(opening);
    }
    MestRecord given = testing::Element(12, 68);
    given.A = 25;
    add(given);
    MestRecord byTable = testing::Element(1, 77);
    byTable.B = 1500;
    add(byTable);
    MestRecord typedFilter = testing::Element(22, 66);
    typedFilter.ne_raschet = true;
    typedFilter.A = 120;
    add(typedFilter);
    return c;
}

// At the solved flows every section's loss is the check calculation's, on networks holding
// every tee and node fitting of the registry, exhaust, supply and aspiration. A solve that
// does not settle says so; it never reports a balance the calculation does not confirm.
TEST(ActualFlows, EveryJunctionKindBalancesOnTheCalculationsOwnLosses) {
    int junctions = 0;
    std::set<int> unsettled;
    for (int code : Kinds().Codes()) {
        const KindDescriptor* k = FindKind(code);
        if (k->layout != KindLayout::Tee && k->layout != KindLayout::Node) continue;
        ++junctions;
        for (int kind : {0, 1, 3}) {
            SCOPED_TRACE("code " + std::to_string(code) + ", kind " + std::to_string(kind));
            auto c = Junctions(code, kind);
            SolveRequest request;
            request.curve = CurveAroundDesign(c->ws);
            const ActualFlows flows = SolveActualFlows(c->ws, request);
            if (flows.status != SolveStatus::Solved) {
                EXPECT_EQ(flows.status, SolveStatus::Invalid);
                EXPECT_NE(Join(flows.message, "\n").find("не сошелся"), std::string::npos);
                unsettled.insert(code);
                continue;
            }
            EXPECT_LE(flows.maxMismatch, 0.05);
            for (const auto& s : flows.sections) {
                const bool typed = s.N_uch == 12 || s.N_uch == 1 || s.N_uch == 22;
                EXPECT_EQ(s.typedLossesScaled, typed) << s.N_uch;
            }
            ExpectCheckAgrees(c->ws, flows);
            ExpectStarvedCannotDraw(c->ws, flows);
        }
    }
    EXPECT_EQ(junctions, 18);
    EXPECT_EQ(unsettled, std::set<int>{});
}

// A single duct with a given loss on a falling curve: the flow found by halving, each trial
// the check calculation with the loss typed at the design flow times (q/q_d)^2.
TEST(ActualFlows, GivenLossFollowsTheFlowAsItsSquare) {
    Calc c(1);
    ShemRecord& s = c.Section(1, "", 1000);
    s.V_uch = 8;
    MestRecord given = testing::Element(1, 68);
    given.A = 300;
    c.ws.scheme.Mest.rows.push_back(given);
    SolveRequest request;
    request.curve =
        FanCurve::Make(
            {{200, 900, {}}, {800, 800, {}}, {1400, 600, {}}, {2000, 300, {}}, {2600, 0, {}}})
            .value();
    const ActualFlows flows = SolveActualFlows(c.ws, request);
    ASSERT_EQ(flows.status, SolveStatus::Solved) << Join(flows.message, "\n");

    Calc check(0);
    check.ws = c.ws;
    ASSERT_EQ(check.Run(), CalcOutcome::Calculated);
    check.ws.state.calcKind = 4;
    check.ws.state.fanHead = check.ws.state.fanFlow = 1;
    auto lossAt = [&](double q, bool follows) {
        Calc at(0);
        at.ws = check.ws;
        at.ws.scheme.Shem.rows[0].Rash = q;
        at.ws.scheme.Mest.rows[0].A = follows ? 300 * (q / 1000) * (q / 1000) : 300;
        EXPECT_EQ(at.Run(), CalcOutcome::Calculated);
        return at.ws.scheme.Shem.rows[0].poter;
    };
    auto operating = [&](bool follows) {
        double lo = 200, hi = 2600;
        for (int k = 0; k < 60; ++k) {
            const double mid = (lo + hi) / 2;
            (request.curve->Pressure(mid) > lossAt(mid, follows) ? lo : hi) = mid;
        }
        return (lo + hi) / 2;
    };
    const double q = operating(true);
    EXPECT_NEAR(flows.fanFlow, q, 0.05);
    EXPECT_NEAR(flows.fanPressure, request.curve->Pressure(q), 0.05);
    // Frozen at 300 Pa the duct would pass visibly more.
    EXPECT_GT(operating(false) - q, 20);
    EXPECT_TRUE(flows.sections[0].typedLossesScaled);
    EXPECT_NE(Join(flows.message, "\n")
                  .find("Потери давления, заданные в Па, приняты при "
                        "фактических расходах"),
              std::string::npos);
}

// Where a curve with a stall region meets the network: each crossing found, the one on the
// rising part named unstable, and a meeting refused only when there is none, with the curve's
// real pressure range.
TEST(ActualFlows, CurveCrossingsOnRisingAndFallingParts) {
    auto c = Example("office-supply");
    const auto [q, p] = DesignOf(c->ws);
    struct Case {
        std::vector<std::pair<double, double>> points;  // shares of q and p
        SolveStatus status;
        std::size_t crossings;
        bool unstable;
        std::vector<const char*> says;
    };
    const Case cases[] = {
        {{{0, 0.1}, {0.7, 2.0}, {1.4, 0.05}}, SolveStatus::Solved, 1, false, {}},
        {{{0, 0.1}, {1.6, 1.2}, {3.2, 0.05}},
         SolveStatus::Solved,
         1,
         true,
         {"в зоне неустойчивой работы вентилятора"}},
        {{{0.2, 1.2}, {0.6, 0.3}, {1.0, 1.3}, {1.4, 0.8}},
         SolveStatus::Solved,
         3,
         false,
         {"Характеристика вентилятора пересекает характеристику сети в 3 точках:",
          "(рабочая точка ниже)"}},
        {{{0.5, 0.1}, {1.0, 0.2}, {1.5, 0.05}},
         SolveStatus::NoOperatingPoint,
         0,
         false,
         {"Характеристика вентилятора и характеристика сети не пересекаются."}},
    };
    for (const auto& k : cases) {
        std::vector<FanPoint> points;
        for (const auto& [share, head] : k.points) points.push_back({share * q, head * p, {}});
        SolveRequest request;
        auto curve = FanCurve::Make(points);
        ASSERT_TRUE(curve) << curve.error();
        request.curve = std::move(*curve);
        const ActualFlows flows = SolveActualFlows(c->ws, request);
        const std::string message = Join(flows.message, "\n");
        SCOPED_TRACE(message);
        ASSERT_EQ(flows.status, k.status);
        for (const char* says : k.says) EXPECT_NE(message.find(says), std::string::npos) << says;
        if (k.status != SolveStatus::Solved) {
            // The real range: the middle point is the curve's highest.
            const auto shown = [](double x) {
                return FormatFloatGeneral(static_cast<double>(RoundDecimals(3, x)));
            };
            EXPECT_NE(message.find("давление " + shown(0.05 * p) + " - " + shown(0.2 * p) + " Па."),
                      std::string::npos);
            continue;
        }
        EXPECT_EQ(message.find("в зоне неустойчивой работы вентилятора (на восходящей") !=
                      std::string::npos,
                  k.unstable && k.crossings == 1);
        if (k.crossings > 1) {
            // The operating point is the one of largest flow, on the falling part.
            EXPECT_GT(flows.fanFlow, 1.0 * q);
            EXPECT_LT(flows.fanFlow, 1.4 * q);
        }
        ExpectCheckAgrees(c->ws, flows);
    }
}

// The calculation's own limits: a curve of 2 MPa drives the air beyond any duct's velocity.
TEST(ActualFlows, BeyondTheCalculationsLimitsIsRefused) {
    auto c = Example("office-supply");
    const double q = DesignOf(c->ws).first;
    SolveRequest request;
    request.curve =
        FanCurve::Make({{q, 2000000, {}}, {10 * q, 1900000, {}}, {100 * q, 1000, {}}}).value();
    const ActualFlows flows = SolveActualFlows(c->ws, request);
    EXPECT_EQ(flows.status, SolveStatus::Invalid);
    ASSERT_FALSE(flows.message.empty());
    const std::string& first = flows.message.front();
    EXPECT_TRUE(first.starts_with("Скорость среды на участке № ") ||
                first.starts_with("Напор в начале участка № "))
        << first;
    EXPECT_TRUE(first.ends_with(" больше 300 м/с !") || first.ends_with(" больше 1000000 Па !"))
        << first;
}

// Not settled within the steps allowed: the mismatch with its digits, and what did not settle.
TEST(ActualFlows, NotConvergedSaysWhatAndHowMuch) {
    auto c = Example("workshop-aspiration");
    SolveRequest request;
    request.curve = CurveAroundDesign(c->ws);
    request.maxIterations = 1;
    const ActualFlows flows = SolveActualFlows(c->ws, request);
    ASSERT_EQ(flows.status, SolveStatus::Invalid);
    ASSERT_EQ(flows.message.size(), 1u);
    const std::string& text = flows.message.front();
    EXPECT_TRUE(
        text.starts_with("Расчет фактических расходов не сошелся за 1 итераций "
                         "(наибольший небаланс "))
        << text;
    EXPECT_EQ(text.find("небаланс 0 Па"), std::string::npos) << text;
    EXPECT_TRUE(
        text.ends_with("давления на путях от вентилятора к концевым участкам не "
                       "уравнялись."))
        << text;
}

// A binary tree of `sections` (section i takes in 2i and 2i+1), each with an inlet shaft and
// a given loss of 1 to 30 Pa, round and rectangular in turn.
std::unique_ptr<Calc> BinaryTree(int sections) {
    auto c = std::make_unique<Calc>(0);
    for (int i = 1; i <= sections; ++i) {
        std::string pred;
        if (2 * i <= sections) pred = std::to_string(2 * i);
        if (2 * i + 1 <= sections) pred += "," + std::to_string(2 * i + 1);
        ShemRecord& s = c->Section(i, pred.c_str(), 2 * i > sections ? 100 + i % 7 * 50 : 0,
                                   i % 2 ? kRound : kRect);
        s.V_uch = 6;
        s.L_uch = 2 + i % 7;
        MestRecord shaft = testing::Element(i, 1);
        shaft.D = 250;
        shaft.h = 100;
        c->ws.scheme.Mest.rows.push_back(shaft);
        MestRecord given = testing::Element(i, 68);
        given.A = 1 + i % 30;
        c->ws.scheme.Mest.rows.push_back(given);
    }
    return c;
}

// The steps a wide network needs do not grow with it.
TEST(ActualFlows, WideTreesConvergeInStepsThatDoNotGrow) {
    std::vector<int> steps;
    for (int sections : {200, 4000}) {
        SCOPED_TRACE(sections);
        auto c = BinaryTree(sections);
        const auto [q, p] = DesignOf(c->ws);
        SolveRequest request;
        request.curve =
            FanCurve::Make(
                {{0.5 * q, 1.54 * p, {}}, {1.1 * q, 1.1 * p, {}}, {1.6 * q, 0.5 * p, {}}})
                .value();
        const ActualFlows flows = SolveActualFlows(c->ws, request);
        ASSERT_EQ(flows.status, SolveStatus::Solved) << Join(flows.message, "\n");
        steps.push_back(flows.iterations);
        if (sections == 200) ExpectCheckAgrees(c->ws, flows);
    }
    EXPECT_LE(steps[1], steps[0] + 2);
}

// Branches of ten sections along a trunk, air entering only at each branch's first section,
// at a fixed total flow 20 % above the design flows: the longer the trunk, the smaller the
// share of their design flow its far ends get, and steps that halved their flows would
// grow with the network.
TEST(ActualFlows, LongTrunksConvergeInStepsThatDoNotGrow) {
    std::vector<int> steps;
    for (int sections : {200, 4000}) {
        SCOPED_TRACE(sections);
        Calc c(0);
        for (int i = 1; i <= sections; ++i) {
            std::string pred = i % 10 == 1 ? "" : std::to_string(i - 1);
            if (i % 10 == 0 && i > 10) pred += "," + std::to_string(i - 10);
            ShemRecord& s =
                c.Section(i, pred.c_str(), i % 10 == 1 ? 150 : 0, i % 2 ? kRound : kRect);
            s.V_uch = 6;
            s.L_uch = 2 + i % 7;
            MestRecord shaft = testing::Element(i, 1);
            shaft.D = 250;
            shaft.h = 100;
            c.ws.scheme.Mest.rows.push_back(shaft);
        }
        c.ws.state.fanFlow = 1.2 * 150 * sections / 10;
        const ActualFlows flows = SolveActualFlows(c.ws, {});
        ASSERT_EQ(flows.status, SolveStatus::Solved) << Join(flows.message, "\n");
        steps.push_back(flows.iterations);
        // Along the longer trunk the rounding of the shown heads adds up beyond the check's
        // allowance at the ends.
        if (sections == 200) ExpectCheckAgrees(c.ws, flows);
    }
    EXPECT_LE(steps[1], steps[0] + 1);
}

// One straight round duct in two sections with a leaky class on a falling curve, solved by
// hand: for a room flow each section's flow carries its own leakage and that beyond it, its
// loss and dynamic pressure are the check calculation's at that flow, its leakage is
// 3.6 * c * pi * d * L * p^0.65 at the mean of its end heads less the dynamic pressure, and
// the room flow is halved until the fan's pressure at the fan's flow is the path's loss.
TEST(ActualFlows, LeakageLeavesTheDuctBeforeTheRoom) {
    constexpr double c = 0.5;
    Calc design(1);
    design.Section(1, "", 1000).V_uch = 8;
    design.Section(2, "1", 0).V_uch = 8;
    design.S(2).L_uch = 15;
    ASSERT_EQ(design.Run(), CalcOutcome::Calculated);
    Workspace check = design.ws;
    check.state.calcKind = 4;
    check.state.fanHead = check.state.fanFlow = 1;

    struct Hand {
        double q[2], leak[2], p[2], loss;
    };
    auto at = [&](double room) {
        Hand h{};
        for (int round = 0; round < 30; ++round) {
            h.q[0] = room + h.leak[0];
            h.q[1] = h.q[0] + h.leak[1];
            Calc run(0);
            run.ws = check;
            run.S(1).Rash = h.q[0];
            run.S(2).Rash = h.q[1] - h.q[0];
            EXPECT_EQ(run.Run(), CalcOutcome::Calculated);
            const ShemRecord &end = run.S(1), &trunk = run.S(2);
            h.loss = end.poter + trunk.poter;
            // Heads: the fan's at the trunk's start, the end's loss at its start, 0 at the room.
            h.p[1] = std::fabs((h.loss + end.poter) / 2 - trunk.ddi);
            h.p[0] = std::fabs(end.poter / 2.0 - end.ddi);
            for (int k = 0; k < 2; ++k) {
                const ShemRecord& s = k == 0 ? end : trunk;
                h.leak[k] = 3.6 * c * 3.14 * s.D / 1000 * s.L_uch * std::pow(h.p[k], 0.65);
            }
        }
        return h;
    };
    const auto [q, p] = DesignOf(design.ws);
    SolveRequest request;
    request.curve =
        FanCurve::Make({{0.4 * q, 1.6 * p, {}}, {q, 1.2 * p, {}}, {1.6 * q, 0.5 * p, {}}}).value();
    double lo = 0.5 * q, hi = 1.5 * q;
    for (int k = 0; k < 40; ++k) {
        const double mid = (lo + hi) / 2;
        const Hand h = at(mid);
        (request.curve->Pressure(h.q[1]) > h.loss ? lo : hi) = mid;
    }
    const double room = (lo + hi) / 2;
    const Hand hand = at(room);

    // Balanced closer than by default, so that the hand's losses (the calculation's, to three
    // decimals) are the solve's.
    request.tolerance = 0.01;
    const ActualFlows tight = SolveActualFlows(design.ws, request);
    design.ws.extras.leakage.scheme = Airtightness{.token = "", .c = c};
    const ActualFlows flows = SolveActualFlows(design.ws, request);
    ASSERT_EQ(flows.status, SolveStatus::Solved) << Join(flows.message, "\n");
    ASSERT_TRUE(flows.leakage);
    EXPECT_NEAR(flows.sections[0].flow, room, 0.05);
    EXPECT_NEAR(flows.fanFlow, hand.q[1], 0.05);
    EXPECT_NEAR(flows.fanPressure, request.curve->Pressure(hand.q[1]), 0.05);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(flows.sections[k].leak, hand.leak[k], 1e-3 * hand.leak[k]);
        EXPECT_NEAR(flows.sections[k].leakPressure, hand.p[k], 0.02);
    }
    EXPECT_NEAR(flows.sections[1].flow, hand.q[1], 0.05);
    EXPECT_NEAR(flows.leak, hand.leak[0] + hand.leak[1], 2e-3 * flows.leak);
    // Room and seams take all the fan gives; a tenth of it leaks, and the room gets less
    // than the tight duct gives it while the fan, meeting less loss, moves more.
    EXPECT_NEAR(flows.fanFlow - flows.leak, flows.sections[0].flow, 1e-6 * flows.fanFlow);
    EXPECT_GT(flows.leak, 0.05 * flows.fanFlow);
    EXPECT_LT(flows.sections[0].flow, tight.sections[0].flow - 0.5 * flows.leak);
    EXPECT_GT(flows.fanFlow, tight.fanFlow);
    EXPECT_FALSE(tight.leakage);
    EXPECT_EQ(tight.leak, 0);
    EXPECT_NE(Join(flows.message, "\n")
                  .find("Утечки воздуха через неплотности воздуховодов при фактических "
                        "давлениях "),
              std::string::npos);
}

// On the examples with class B, pressing (supply) and drawing (exhaust, aspiration), with the
// flows designed with and without the leakage: the fan moves the rooms' air, the air given
// on the way and the leakage; each section carries its own leakage and that beyond it; each
// section's leakage is that of its class at its reported static pressure.
TEST(ActualFlows, LeakageAtTheSolvedPressuresOnTheExamples) {
    for (const char* name : kMechanicalExamples)
        for (const bool inFlows : {false, true}) {
            SCOPED_TRACE(std::string(name) + (inFlows ? " in flows" : ""));
            auto c = Example(name);
            SolveRequest request;
            request.curve = CurveAroundDesign(c->ws);
            const ActualFlows tight = SolveActualFlows(c->ws, request);
            c->ws.extras.leakage.scheme = *ParseAirtightness("B");
            c->ws.extras.leakage.inFlows = inFlows;
            Calc design(0);
            design.ws = c->ws;
            ASSERT_EQ(design.Run(), CalcOutcome::Calculated);
            const auto& rows = design.ws.scheme.Shem.rows;
            const ActualFlows flows = SolveActualFlows(c->ws, request);
            ASSERT_EQ(flows.status, SolveStatus::Solved) << Join(flows.message, "\n");
            ASSERT_EQ(flows.sections.size(), rows.size());
            double given = 0, leak = 0;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const SolvedSection& s = flows.sections[i];
                const bool end = IsEnd(rows[i]);
                given += end ? s.flow : rows[i].Rash;
                leak += s.leak;
                const double surface = rows[i].Konfig == kRound
                                           ? 3.14 * rows[i].D / 1000 * rows[i].L_uch
                                           : 2 * (rows[i].A + rows[i].B) / 1000 * rows[i].L_uch;
                EXPECT_NEAR(s.leak, 3.6 * 0.009 * surface * std::pow(s.leakPressure, 0.65),
                            1e-9 * s.leak)
                    << s.N_uch;
                EXPECT_GT(s.leak, 0) << s.N_uch;
                if (end) {
                    EXPECT_EQ(s.designFlow, rows[i].Rash) << s.N_uch;
                }
            }
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const SolvedSection& s = flows.sections[i];
                double beyond = 0;
                for (const std::int32_t n : ParsePredecessors(rows[i].N_pred))
                    for (std::size_t j = 0; j < rows.size(); ++j)
                        if (rows[j].N_uch == n)
                            beyond += flows.sections[j].flow +
                                      (IsEnd(rows[j]) ? flows.sections[j].leak : 0);
                if (!IsEnd(rows[i])) {
                    EXPECT_NEAR(s.flow, beyond + rows[i].Rash + s.leak, 1e-6 * s.flow) << s.N_uch;
                }
            }
            EXPECT_NEAR(flows.leak, leak, 1e-9 * leak);
            EXPECT_NEAR(flows.fanFlow, given + leak, 1e-6 * flows.fanFlow);
            // Sized as without leakage, the rooms get less than from the tight network
            // (whether the fan moves more is within the balance's tolerance on these: the hand
            // case shows it); sized for the leakage, the ducts may be larger.
            if (!inFlows) {
                EXPECT_LT(flows.fanFlow - flows.leak, tight.fanFlow);
            }
        }
}

}  // namespace
}  // namespace kvilon
