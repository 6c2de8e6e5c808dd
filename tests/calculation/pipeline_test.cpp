#include "calculation/pipeline.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "calc_fixture.hpp"
#include "support/numbers.hpp"

namespace kvilon {
namespace {

using testing::Calc;

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(Pipeline, WorkedChainOfAGivenDiameter) {
    Calc c(0);
    auto& s = c.Section(1, "", 1000);
    s.D = 280;
    s.zad = "d";
    c.Element(1, 7, 0.4);  // an elbow with a typed coefficient
    ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
    const auto& r = c.S(1);
    EXPECT_EQ(r.qi, 1000);
    EXPECT_EQ(r.D, 280);
    EXPECT_EQ(r.fi, 0.0615);
    EXPECT_EQ(r.vi, 4.51);
    EXPECT_EQ(r.ntr, 1);
    EXPECT_EQ(r.k1, 1);
    EXPECT_EQ(r.kp, 1);
    EXPECT_EQ(r.ddi, 12.223);
    EXPECT_NEAR(r.rei, 84251.677, 0.0005);  // about 8.425e4
    EXPECT_EQ(r.lamda, 0.02);
    EXPECT_EQ(r.ri, 0.865);
    EXPECT_EQ(r.rli, 8.65);
    EXPECT_EQ(r.ptr, 8.65);
    EXPECT_EQ(r.eps, 0.4);
    EXPECT_EQ(r.pmsi, 4.889);
    EXPECT_EQ(r.poter, 13.539);
    EXPECT_EQ(r.napor1, 13.539);
    EXPECT_EQ(r.napor, 0);
    EXPECT_EQ(r.nev, 0);
    EXPECT_EQ(static_cast<double>(c.values.Poter), 13.539);
    auto trace = c.Trace();
    EXPECT_TRUE(Has(trace, "str|Задаемся диаметром воздуховода круглого сечения"));
    EXPECT_TRUE(Has(trace, "str|        d=280(мм)"));
    EXPECT_TRUE(Has(trace, "str|        fi=0.061544(м2)"));
    EXPECT_TRUE(Has(trace, "str|        vi=qi/(3600*fi)=4.513(м/c)"));
    EXPECT_TRUE(Has(trace, "str|        rl:=ri*li=8.650(Па)"));
    EXPECT_TRUE(
        Has(trace,
            "str|где Nu - коэф. кинематической вязкости, принимаем для воздуха 0.000015 (м2/с)"));
    EXPECT_TRUE(Has(trace, "str|        pmsi=k2*kp*ntr*eps*ddi=4.889 (Па)"));
    EXPECT_TRUE(Has(trace, "str|Общая потеря давления Poter=13.539 (Па)"));
    EXPECT_EQ(c.values.summary,
              "Общие потери по магистрали= 13.539(Па) Располагаемый напор вентилятора = 14.893 Па");
}

TEST(Pipeline, StandardSizesAndFixedVelocity) {
    Calc c(0);
    auto& a = c.Section(1, "", 1000);
    a.V_uch = 5;
    auto& b = c.Section(3, "", 1800, "прям.");
    b.zad = "v";
    b.vi = 5;
    auto& z = c.Section(5, "", 400);  // no planned velocity: the smallest diameter
    z.V_uch = 0;
    ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
    EXPECT_EQ(c.S(1).D, 280);
    EXPECT_EQ(c.S(1).fi, 0.0615);
    EXPECT_EQ(c.S(1).vi, 4.51);
    EXPECT_EQ(c.S(3).A, 316.228);
    EXPECT_EQ(c.S(3).B, 316.228);
    EXPECT_EQ(c.S(3).fi, 0.1);
    EXPECT_EQ(c.S(3).vi, 5);
    EXPECT_EQ(c.S(5).D, 100);
    // Three separate networks, each its own root: all get the main-line loss as start head,
    // and the one with the largest loss ends with nothing left.
    EXPECT_EQ(static_cast<double>(c.values.Poter), c.S(5).poter);
    EXPECT_EQ(c.S(1).napor1, c.S(5).poter);
    EXPECT_EQ(c.S(5).napor, 0);
    EXPECT_EQ(c.S(1).nev,
              static_cast<double>(RoundDecimals(1, c.S(1).napor / c.S(1).napor1 * 100)));
    EXPECT_TRUE(Has(c.Trace(), "str|        fpi=qi/(3600*vzi)=0.056000 (м2)"));
    EXPECT_TRUE(Has(c.Trace(), "str|        dri=SQR((4*fpi)/3.14)=0.267000 (м)"));
    EXPECT_TRUE(Has(c.Trace(), "str|Расчет размеров воздуховода праямоуг. сечения"));
}

// A number two sections have stops the run before the heads, and the red lines say which.
TEST(Pipeline, RepeatedSectionNumbersAreNamed) {
    Calc c(0);
    c.Section(1, "5,7", 0);
    c.Section(5, "", 100);
    c.Section(5, "", 200);
    c.Section(7, "", 100);
    c.Section(7, "", 100);
    EXPECT_EQ(c.Run(), CalcOutcome::Invalid);
    const auto texts = c.ResultTexts();
    for (const char* line :
         {"Номер участка 5 повторяется в схеме !", "Номер участка 7 повторяется в схеме !"})
        EXPECT_EQ(std::count(texts.begin(), texts.end(), line), 1) << line;
}

TEST(Pipeline, ValidationCollectsEveryError) {
    Calc c(4, 20, -1);
    c.Section(1, "2,99", 0);
    c.Section(2, "", 0);
    c.ws.scheme.Mest.rows.push_back(testing::Element(1, 28, " Тройник ").Joins(4, 4, 5));
    c.ws.scheme.Mest.rows.push_back(testing::Element(2, 33, "?"));
    EXPECT_EQ(c.Run(), CalcOutcome::Invalid);
    std::vector<std::string> expected = {
        "Вы забыли ввести плотность среды !",
        "Не существует участок № 99, который указан в схеме (для участка № 1), как предыдущий "
        "участок!",
        "",
        "Не удалось расчитать расход на участке № 1 !",
        "Не удалось расчитать расход на участке № 2 !",
        "Проверьте правильность ввода схемы !",
        "",
        "Вы забыли ввести паспортный напор вентилятора !",
        "Вернитесь на закладку \"Характеристики схемы\"",
        "и введите необходимые данные.",
        "",
        "Вы забыли ввести паспортную производительность вентилятора !",
        "Вернитесь на закладку \"Характеристики схемы\"",
        "и введите необходимые данные.",
        "",
        "На участке № 1 установлен Тройник у которого участки ствол-проход-ответвление не различны "
        "!",
        "На участке № 1 установлен Тройник у которого участок № 4 не существует в схеме !",
        "На участке № 1 установлен Тройник у которого участок № 5 не существует в схеме !",
        "Местное сопротивление с кодом 33 на участке № 2 не поддерживается программой !",
        "Не задан размер сечения воздуховода на участке № 1 !",
        "Не задан размер сечения воздуховода на участке № 2 !",
    };
    EXPECT_EQ(c.ResultTexts(), expected);
    EXPECT_TRUE(c.result.results.Lines()[0].red);
    EXPECT_FALSE(c.result.results.Lines()[2].red);
    EXPECT_EQ(c.result.results.Caption(), "Расчет не произведен !");
    EXPECT_EQ(c.result.tab, MainTab::Parameters);
    EXPECT_TRUE(c.result.message.empty());
    EXPECT_TRUE(c.report.Records().empty());

    Calc empty(0, 20, 0);  // density 0 runs as 1.2
    EXPECT_EQ(empty.Run(), CalcOutcome::Invalid);
    EXPECT_EQ(empty.ResultTexts(),
              (std::vector<std::string>{
                  "Вы забыли ввести схему вентиляции !",
                  "Вернитесь на закладку \"Участки\" и введите схему вентиляции.", ""}));
    EXPECT_EQ(empty.ws.state.airDensity, 1.2);
}

// A section of 100 m3/h (a velocity of 6 m/s, a diameter of 200 mm, a fan that gives 500 Pa
// and 1000 m3/h) spoilt by the case: refused with exactly its line, or calculated.
struct InputCase {
    int kind;
    void (*spoil)(testing::Calc&);
    const char* line;  // null: calculated
};

void ExpectInputRefusals(std::span<const InputCase> cases) {
    for (const auto& c : cases) {
        testing::Calc calc(c.kind);
        calc.ws.state.fanHead = 500;
        calc.ws.state.fanFlow = 1000;
        auto& s = calc.Section(1, "", 100);
        s.V_uch = 6;
        s.D = 200;
        c.spoil(calc);
        const std::string what = std::to_string(c.kind) + " " + (c.line ? c.line : "calculated");
        if (!c.line) {
            EXPECT_EQ(calc.Run(), CalcOutcome::Calculated) << what;
            continue;
        }
        EXPECT_EQ(calc.Run(), CalcOutcome::Invalid) << what;
        EXPECT_EQ(calc.ResultTexts(), std::vector<std::string>{c.line}) << what;
    }
}

// Values no duct network comes near (a slip, a damaged file) are refused by name before they
// reach the formulas, where a flow of 1e260 or a diameter of 1e-100 mm overflowed; the bounds
// themselves still calculate.
TEST(Pipeline, ValidationRefusesValuesBeyondSense) {
    const InputCase cases[] = {
        {0, [](testing::Calc& c) { c.S(1).Rash = 1e260; },
         "Расход воздуха на участке № 1 больше 10000000 м3/ч !"},
        {4, [](testing::Calc& c) { c.S(1).D = 1e-100; },
         "Размер сечения воздуховода на участке № 1 меньше 1 мм !"},
        {6,
         [](testing::Calc& c) {
             c.S(1).Konfig = "прям.";
             c.S(1).A = 300;
             c.S(1).B = 2e5;
         },
         "Размер сечения воздуховода на участке № 1 больше 100000 мм !"},
        {0, [](testing::Calc& c) { c.S(1).L_uch = 1e6; }, "Длина участка № 1 больше 100000 м !"},
        {1, [](testing::Calc& c) { c.S(1).V_uch = 301; },
         "Скорость среды на участке № 1 больше 300 м/с !"},
        {4, [](testing::Calc& c) { c.S(1).V_uch = 1e300; }, nullptr},  // not used by a check
        {0, [](testing::Calc& c) { c.S(1).D = 1e-100; }, nullptr},     // chosen by a design
        {0, [](testing::Calc& c) { c.ws.state.airTemp = -300; },
         "Температура среды меньше -273.15 град.С !"},
        {2, [](testing::Calc& c) { c.ws.state.outsideTemp = 1e9; },
         "Температура наружного воздуха больше 1000 град.С !"},
        {0, [](testing::Calc& c) { c.ws.state.airDensity = 5000; },
         "Плотность среды больше 1000 кг/м3 !"},
        {5, [](testing::Calc& c) { c.ws.state.fanHead = 1e7; },
         "Паспортный напор вентилятора больше 1000000 Па !"},
        {6, [](testing::Calc& c) { c.ws.state.fanFlow = 1e8; },
         "Паспортная производительность вентилятора больше 10000000 м3/ч !"},
        {0,
         [](testing::Calc& c) {
             c.S(1).L_uch = 100000;
             c.S(1).Rash = 1e7;
             c.S(1).V_uch = 300;
             c.ws.state.airTemp = 1000;
         },
         nullptr},
        {4,
         [](testing::Calc& c) {
             c.S(1).D = 1;
             c.ws.state.airDensity = 1000;
             c.ws.state.fanHead = 1e6;
         },
         nullptr},
    };
    ExpectInputRefusals(cases);
}

// A kind number no kind has is refused, not calculated as another kind.
TEST(Pipeline, ValidationRefusesAnUnknownKind) {
    for (int kind : {99, -5, 7}) {
        testing::Calc calc(kind);
        calc.Section(1, "", 100).V_uch = 6;
        EXPECT_EQ(calc.Run(), CalcOutcome::Invalid) << kind;
        EXPECT_EQ(calc.ResultTexts(),
                  (std::vector<std::string>{
                      "Вид расчета " + std::to_string(kind) + " не поддерживается программой !",
                      "Вернитесь на закладку \"Характеристики схемы\" и выберите вид расчета."}));
        EXPECT_TRUE(calc.result.results.Lines()[0].red);
        EXPECT_EQ(calc.result.tab, MainTab::Parameters);
        EXPECT_TRUE(calc.report.Records().empty());
    }
}

// A negative input, as a file made elsewhere may hold, is refused with a line that names the
// section instead of being calculated into negative losses; the inputs a kind does not use
// are not looked at.
TEST(Pipeline, ValidationRefusesNegativeInputs) {
    const char* size = "Размер сечения воздуховода на участке № 1 меньше нуля !";
    const InputCase cases[] = {
        {0, [](testing::Calc& c) { c.S(1).L_uch = -5; }, "Длина участка № 1 меньше нуля !"},
        {4, [](testing::Calc& c) { c.S(1).L_uch = -0.5; }, "Длина участка № 1 меньше нуля !"},
        {0, [](testing::Calc& c) { c.S(1).Rash = -100; },
         "Расход воздуха на участке № 1 меньше нуля !"},
        {3, [](testing::Calc& c) { c.S(1).V_uch = -4; },
         "Скорость среды на участке № 1 меньше нуля !"},
        {4, [](testing::Calc& c) { c.S(1).V_uch = -4; }, nullptr},  // a check kind takes the size
        {4, [](testing::Calc& c) { c.S(1).D = -200; }, size},
        {6,
         [](testing::Calc& c) {
             c.S(1).Konfig = "прям.";
             c.S(1).A = 300;
             c.S(1).B = -200;
         },
         size},
        {0, [](testing::Calc& c) { c.S(1).D = -200; }, nullptr},  // a design kind chooses the size
        {0, [](testing::Calc& c) { c.S(1).L_uch = 0; }, nullptr},
    };
    ExpectInputRefusals(cases);
}

// Only the kinds that join three sections name sections in ns, np, no; each one computed
// must find them all, in the order ns, np, no, once each.
TEST(Pipeline, ValidationOfTheSectionsOfTeesAndNodes) {
    Calc c(0);
    c.Section(1, "2", 0);
    c.Section(2, "", 100);
    auto& mest = c.ws.scheme.Mest.rows;
    mest.push_back(testing::Element(2, 7, "Колено").Set(&MestRecord::ns, 2));  // not a junction
    mest.push_back(testing::Element(9, 70, "Проход").Joins(9, 9, 1));            // typed below
    mest.back().ne_raschet = true;
    mest.push_back(testing::Element(1, 82, "Тройник").Joins(1, 7, 0));
    mest.push_back(testing::Element(2, 73, "Ответвление").Joins(8, 1, 2));
    mest.push_back(testing::Element(6, 27, "Тройник").Joins(6, 1, 3));
    EXPECT_EQ(c.Run(), CalcOutcome::Invalid);
    EXPECT_EQ(c.ResultTexts(),
              (std::vector<std::string>{
                  "На участке № 9 установлен Проход у которого участки ствол-проход-ответвление не "
                  "различны !",
                  "На участке № 1 установлен Тройник у которого участок № 7 не существует в схеме !",
                  "На участке № 2 установлен Ответвление у которого участок № 8 не существует в "
                  "схеме !",
                  "На участке № 6 установлен Тройник у которого участок № 6 не существует в схеме !",
                  "На участке № 6 установлен Тройник у которого участок № 3 не существует в схеме !",
              }));

}

TEST(Pipeline, LoopEndsWithTheHeadsMessage) {
    Calc c(0);
    c.Section(1, "2", 100).V_uch = 5;
    c.Section(2, "1", 100).V_uch = 5;
    EXPECT_EQ(c.Run(), CalcOutcome::Heads);
    EXPECT_EQ(c.result.message, (std::vector<std::string>{
                                    "Не удалось рассчитать напоры в узлах участков!",
                                    "Проверьте правильность ввода схемы.",
                                }));
    EXPECT_TRUE(c.result.results.Lines().empty());
    EXPECT_EQ(c.result.tab, std::nullopt);
}

// Two ends feed section 1; the longer branch sets the main line, the other has excess head.
TEST(Pipeline, DesignVerdictListsExcessHeadAndSpeed) {
    Calc c(0);
    c.Section(1, "2,3", 0).V_uch = 14;
    auto& e2 = c.Section(2, "", 2000);
    e2.V_uch = 4;
    e2.L_uch = 2;
    auto& e3 = c.Section(3, "", 2000);
    e3.V_uch = 4;
    e3.L_uch = 60;
    ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
    const auto& s1 = c.S(1);
    const auto& s2 = c.S(2);
    const auto& s3 = c.S(3);
    EXPECT_EQ(static_cast<double>(c.values.Poter), s1.poter + s3.poter);
    EXPECT_EQ(s3.napor, 0);
    EXPECT_NEAR(s2.napor, s3.poter - s2.poter, 1e-9);
    EXPECT_EQ(s2.nev, static_cast<double>(RoundDecimals(1, s2.napor / s2.napor1 * 100)));
    auto v = c.ResultTexts();
    EXPECT_EQ(v[0], "Расчет завершен.");
    EXPECT_TRUE(Has(v, "Имеется избыточный напор на участке № 2 который рекомендуется погасить"));
    EXPECT_TRUE(Has(v, "Слишком большая скорость среды на участке № 1 !"));
    EXPECT_EQ(c.result.results.Caption(), "Расчет произведен !");
    EXPECT_EQ(c.result.tab, MainTab::CalculationTable);
}

TEST(Pipeline, AspirationKeepsFrictionUnroundedAndWatchesSlowAir) {
    Calc vent(0), asp(3);
    for (Calc* c : {&vent, &asp}) {
        auto& s = c->Section(1, "", 1234);
        s.V_uch = 10;
        s.L_uch = 17;
        auto& slow = c->Section(3, "", 500);
        slow.zad = "v";
        slow.vi = 9.99;
        auto& ok = c->Section(5, "", 500);
        ok.zad = "v";
        ok.vi = 10;
        ASSERT_EQ(c->Run(), CalcOutcome::Calculated);
    }
    // The same section: ventilation rounds ri to 3 decimals before rli, aspiration does not.
    EXPECT_EQ(vent.S(1).rli,
              static_cast<double>(RoundDecimals(3, RoundDecimals(3, asp.S(1).ri) * 17)));
    EXPECT_NEAR(asp.S(1).rli, asp.S(1).ri * 17, 0.0006);
    EXPECT_TRUE(Has(asp.ResultTexts(), "Слишком малая скорость среды на участках № 1,3 !"));
    EXPECT_TRUE(
        Has(asp.Trace(), "str|        rli=ri*li=" + FormatGrouped(3, 0, asp.S(1).rli) + "(Па)"));
}

TEST(Pipeline, CheckVerdictOfTheFan) {
    auto run = [](double fanHeadFactor, double fanFlow) {
        Calc probe(4);
        probe.ws.state.fanHead = 1;
        probe.ws.state.fanFlow = 1;
        probe.Section(1, "", 1000).D = 280;
        probe.Run();
        long double poter = probe.values.Poter;
        auto c = std::make_unique<Calc>(4);
        c->ws.state.fanHead = static_cast<double>(poter * fanHeadFactor);
        c->ws.state.fanFlow = fanFlow;
        c->Section(1, "", 1000).D = 280;
        EXPECT_EQ(c->Run(), CalcOutcome::Calculated);
        return c;
    };
    auto equal = run(1, 1100);
    auto v = equal->ResultTexts();
    EXPECT_TRUE(Has(v, "Производительность вентилятора обеспечивает потребный расход воздуха."));
    EXPECT_TRUE(Has(v, "и местные сопротивления данной схемы вентиляции (с запасом - %)."));
    EXPECT_TRUE(Has(v, "Данная схема вентиляции будет функционировать."));

    auto weak = run(0.8, 1000);
    v = weak->ResultTexts();
    EXPECT_TRUE(
        Has(v, "Производительность вентилятора не обеспечивает потребный расход воздуха !"));
    EXPECT_TRUE(Has(v, "Напор вентилятора не достаточен для преодоления всех потерь на трение"));
    EXPECT_TRUE(Has(v, "и местные сопротивления данной схемы вентиляции (не хватает 20.000 %)."));
    EXPECT_TRUE(Has(v, "Данная схема вентиляции не будет функционировать !"));
    EXPECT_TRUE(
        Has(v, "Напор в конце участка № 1 отрицательный, то есть мощности насоса не хватает"));
    EXPECT_FALSE(Has(v, "Убедитесь что схема введена правильно !"));
    EXPECT_LT(weak->S(1).napor, 0);
    EXPECT_EQ(static_cast<double>(weak->values.finalStartHead), weak->ws.state.fanHead);
}

// The fan's head and flow typed exactly as the results show Poter and q_vent are enough.
TEST(Pipeline, FanTypedAsDisplayedIsEnough) {
    for (int kind : {4, 6}) {
        auto scheme = [](Calc& c) {
            auto& s = c.Section(1, "", 1000.5);  // q_vent 1100.55
            s.D = 280;
            s.L_uch = 10.3;
        };
        Calc probe(kind);
        probe.ws.state.fanHead = probe.ws.state.fanFlow = 1;
        scheme(probe);
        ASSERT_EQ(probe.Run(), CalcOutcome::Calculated);
        Calc c(kind);
        c.ws.state.fanHead = *ParseFloat(FormatPlain(3, probe.values.Poter));
        c.ws.state.fanFlow = *ParseFloat(FormatPlain(3, probe.values.q_vent));
        scheme(c);
        ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
        // Typed doubles below the extended values: the case that needs the shown comparison.
        EXPECT_LT(static_cast<long double>(c.ws.state.fanHead), c.values.Poter);
        EXPECT_LT(static_cast<long double>(c.ws.state.fanFlow), c.values.q_vent);
        auto v = c.ResultTexts();
        EXPECT_TRUE(Has(v, "Производительность вентилятора обеспечивает потребный расход воздуха."))
            << kind;
        EXPECT_TRUE(Has(v, "Напор вентилятора достаточен для преодоления всех потерь на трение"))
            << kind;
        if (kind == 4) {
            EXPECT_TRUE(Has(v, "и местные сопротивления данной схемы вентиляции (с запасом - %)."));
            EXPECT_TRUE(Has(v, "Данная схема вентиляции будет функционировать."));
        } else {
            EXPECT_TRUE(Has(v, "Данная схема аспирации будет функционировать."));
        }
    }
}

TEST(Pipeline, NaturalVentilationHeightsGravityAndDeflector) {
    Calc c(2, 20);
    c.ws.state.outsideTemp = -5;
    c.ws.state.windSpeed = 4;
    c.ws.state.deflectorShape = 0;
    c.ws.scheme.Param.rows.push_back(testing::Params(2)
                                         .Set(&ParamRecord::h_truba, 2)
                                         .Set(&ParamRecord::h_perekr, 0.3)
                                         .Set(&ParamRecord::Deflektor, true));
    c.ws.scheme.Etaz.rows = testing::Floors({"подвал", "1", "2", "3", "чердак"}, 3);
    const char* floors[] = {"1", "3", "чердак", "подвал"};
    for (int i = 0; i < 4; ++i) {
        auto& s = c.Section(i + 1, "", 60, "прям.");
        s.A = 140;
        s.B = 270;
        s.n_etaz = floors[i];
        s.L_uch = 1;
    }
    auto& shaft = c.Section(5, "1,2,3,4", 0, "прям.");
    shaft.A = 270;
    shaft.B = 270;
    ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
    EXPECT_DOUBLE_EQ(c.S(1).H_etag, 12.2);
    EXPECT_DOUBLE_EQ(c.S(2).H_etag, 5.6);
    EXPECT_DOUBLE_EQ(c.S(3).H_etag, 2.3);
    EXPECT_DOUBLE_EQ(c.S(4).H_etag, 15.5);
    EXPECT_EQ(c.S(5).H_etag, 0);
    EXPECT_EQ(c.S(1).grav_p, 13.271);  // |1.316 - 1.205| * 9.8 * 12.2
    EXPECT_EQ(c.S(5).napor1, 3.053);   // the deflector's draught: 16 * 0.5 * 0.29 * 1.316
    auto trace = c.Trace();
    EXPECT_TRUE(Has(trace, "str|отношение Рdef/Рв = 0.290"));
    EXPECT_TRUE(Has(trace, "str|Разряжение в верхней точке вентиляции = 3.053 (Па)"));
    EXPECT_TRUE(Has(trace, "str4|Плотность наружного воздуха Ron:|1.316|кг/м3"));
    EXPECT_TRUE(Has(c.ResultTexts(), "Данная схема вентиляции будет функционировать !"));
    EXPECT_EQ(c.values.summary, "");
}

TEST(Pipeline, NaturalVentilationFloorMessages) {
    Calc missing(2);
    missing.Section(1, "", 50).n_etaz = "7";
    missing.Section(2, "", 50).n_etaz = "7";
    auto& top = missing.Section(3, "1,2", 0);
    top.D = 200;
    missing.S(1).D = missing.S(2).D = 100;
    EXPECT_EQ(missing.Run(), CalcOutcome::Floors);
    EXPECT_EQ(missing.result.message,
              (std::vector<std::string>{"Этажи 7,7", "указанные в схеме вентиляции",
                                        "не введены на вкладке \"Этажи\"",
                                        "Вернитесь на вкладку \"Этажи\" и введите их"}));
    EXPECT_EQ(missing.result.tab, MainTab::Floors);

    Calc none(2);
    none.Section(5, "", 50).D = 100;
    EXPECT_EQ(none.Run(), CalcOutcome::Floors);
    ASSERT_EQ(none.result.message.size(), 6u);
    EXPECT_EQ(none.result.message[0], "На участке 5");
    EXPECT_EQ(none.result.message[1], "происходит забор воздуха. Для него должен быть указан");
    EXPECT_EQ(none.result.tab, MainTab::Sections);
}

}  // namespace
}  // namespace kvilon

namespace kvilon {
namespace {

// Nonsense input (negative flows and velocities, zero lengths) gives plain numbers, never
// values that are not numbers.
TEST(Pipeline, OddInputStaysFinite) {
    for (int kind : {0, 3, 4}) {
        testing::Calc c(kind);
        c.ws.state.fanHead = 100;
        c.ws.state.fanFlow = 100;
        auto& a = c.Section(1, "", -500);
        a.V_uch = -4;
        a.D = 200;
        auto& b = c.Section(2, "1", 0, "прям.");
        b.zad = "v";
        b.vi = -3;
        b.A = 100;
        b.B = 100;
        // Tees and node fittings on sections without flow or size, by table and by formula.
        for (int code : {27, 28, 29, 30, 31, 32, 79, 80, 81, 82})
            c.ws.scheme.Mest.rows.push_back(testing::Element(1, code).Joins(1, 2, 3));
        for (int code = 69; code <= 76; ++code)
            for (double method : {0.0, 1.0})
                c.ws.scheme.Mest.rows.push_back(
                    testing::Element(code % 2 ? 2 : 1, code).Joins(3, 1, 2).Set(&MestRecord::n, method));
        c.Section(3, "", 0, "прям.");
        c.Run();
        for (const auto& m : c.ws.scheme.Mest.rows)
            for (double v : {m.eps, m.eps_s, m.eps_p, m.eps_o, m.A})
                EXPECT_TRUE(std::isfinite(v)) << kind << " " << m.cod;
        for (const auto& s : c.ws.scheme.Shem.rows)
            for (std::size_t f = 0; f < c.ws.scheme.Shem.Fields().size(); ++f) {
                auto v = Table<ShemRecord>::GetField(s, f);
                if (auto* d = std::get_if<double>(&v)) {
                    EXPECT_TRUE(std::isfinite(*d)) << kind << " " << f;
                }
            }
    }
}

}  // namespace
}  // namespace kvilon

namespace kvilon {
namespace {

TEST(Pipeline, CurrentValuesFromTheParameters) {
    Workspace ws;
    ParametersFromParam(ws);  // no record: all zero, shown as 20 and 1.205
    EXPECT_EQ(ws.state.airTemp, 20);
    EXPECT_EQ(ws.state.airDensity, 1.205);
    ws.scheme.Param.rows.push_back(
        testing::Params(5).Air(18, 0).Fan(300, 5000).Set(&ParamRecord::tip_def, 7));
    ParametersFromParam(ws);
    EXPECT_EQ(ws.state.calcKind, 5);
    EXPECT_EQ(ws.state.airTemp, 18);
    EXPECT_EQ(ws.state.airDensity, 0);  // only both zero take the defaults
    EXPECT_EQ(ws.state.fanHead, 300);
    EXPECT_EQ(ws.state.fanFlow, 5000);
    EXPECT_EQ(ws.state.deflectorShape, 1);
}

}  // namespace
}  // namespace kvilon
