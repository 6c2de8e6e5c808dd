/*
 * Checks the device kinds 58 to 68 and 77 through their KindDescriptor entries. The tests cover
 * the coefficients and trace lines from testing::TraceEpsilon, the built-in lookup tables and
 * their printed form, and the add and change dialogs. They also cover the input checks,
 * WriteElement into a Workspace, and the description and panel texts. For the filters and kind 68,
 * the value returned as eps is a loss in Pa. The cyclone and the conical orifice turn their Pa
 * loss into a coefficient by dividing by the host section's ddi*k2*kp*ntr. Each test builds its
 * own workspace and fake UI, so written rows and message boxes never carry over between cases.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fake_ui.hpp"
#include "kind_testing.hpp"
#include "resistances/element_write.hpp"
#include "resistances/framework.hpp"

namespace kvilon {
namespace {

// Kind 68, whose value is a loss typed in Pa; the tests rely on FindKind knowing this code.
const KindDescriptor& GivenLoss() {
    return *FindKind(68);
}

MestRecord Element(int code) {
    // Only cod is set; every other field keeps its default, which several checks treat as "not
    // entered".
    MestRecord m;
    m.cod = code;
    return m;
}

// A section as a calculation leaves it.
ShemRecord Section(std::int32_t number, double dei, double fi, double vi, double ddi = 0) {
    // dei is the diameter in mm (400 for d400), fi the area in m², vi the velocity in m/s and ddi
    // the dynamic pressure in Pa.
    ShemRecord s;
    s.N_uch = number;
    s.dei = dei;
    s.fi = fi;
    s.vi = vi;
    s.ddi = ddi;
    // With these factors at 1, the divisor ddi*k2*kp*ntr that the cyclone and cone use reduces to
    // ddi alone. A default ShemRecord stands for a section not yet calculated.
    s.k2 = s.kp = s.ntr = 1;
    return s;
}

using testing::Traced;

// epsilon at the usual air density.
Traced Epsilon(const MestRecord& m, const ShemRecord* section = nullptr,
               const std::vector<ShemRecord>& others = {}, double ro = 1.2) {
    // section is the host section; others are the scheme's sections, where the pair kinds look up
    // their two areas by number.
    return testing::TraceEpsilon(m, section, others, ro);
}

// ---- Coefficients and losses: the worked examples and edge cases ---------------------------

MestRecord Pair(int code, std::int32_t ns, std::int32_t np) {
    // ns holds the small-section number and np the large one, for both 58 and 59, as the checks
    // and the written rows show.
    MestRecord m = Element(code);
    m.ns = ns;
    m.np = np;
    return m;
}

// N_uch is the host. For 59 it decides which section's velocity the coefficient is referred to.
MestRecord Hosted(MestRecord m, std::int32_t section) {
    m.N_uch = section;
    return m;
}

// Areas 0.04 and 0.16 give a ratio of 0.25. For 59 hosted on the wide section, 0.375 is multiplied
// by (0.16/0.04)^2 = 16, giving 6.0. A section number not in the list, such as 9, counts as area
// 0.
TEST(Devices, SuddenExpansionAndContraction) {
    const std::vector<ShemRecord> sections = {Section(3, 0, 0.04, 0), Section(4, 0, 0.16, 0)};
    const std::vector<ShemRecord> uncalculated = {Section(3, 0, 0, 0), Section(4, 0, 0, 0)};
    struct Case {
        MestRecord m;
        const std::vector<ShemRecord>* sections;
        double eps;
    } cases[] = {
        {Pair(58, 3, 4), &sections, 0.5625},  // (1 - 0.25)^2
        {Pair(58, 4, 3), &sections, 0.5625},  // whichever section holds the small area
        // 0.5 * (1 - 0.25) referred to the host's velocity: on the narrow section as it is,
        // on the wide one times (0.16 / 0.04)^2.
        {Hosted(Pair(59, 4, 3), 3), &sections, 0.375},
        {Hosted(Pair(59, 3, 4), 3), &sections, 0.375},
        {Hosted(Pair(59, 4, 3), 4), &sections, 6.0},
        {Hosted(Pair(59, 3, 4), 4), &sections, 6.0},
        // Before any calculation both areas are 0: the ratio is 0, and so is the contraction.
        {Pair(58, 3, 4), &uncalculated, 1},
        {Hosted(Pair(59, 4, 3), 4), &uncalculated, 0},
        {Pair(58, 3, 9), &sections, 1},  // a section that is gone has no area
    };
    for (const auto& c : cases)
        EXPECT_NEAR(static_cast<double>(Epsilon(c.m, nullptr, *c.sections).eps), c.eps, 1e-12)
            << c.m.cod << " " << c.m.ns << "/" << c.m.np;
}

TEST(Devices, CoefficientsFromTheSection) {
    // A holds the blade count n and alf the blade angle. Each table row is one n from 1 to 5, and
    // alf is interpolated between the 10-degree columns. For n=2 at 45 degrees, 5.5 + (12 -
    // 5.5)*0.5 = 8.75. Only a whole n from 1 to 5 finds a row; any other gives 0.
    auto throttle = [](double n, double alf) {
        MestRecord m = Element(60);
        m.A = n;
        m.alf = alf;
        return m;
    };
    // h is the gate lift in mm, divided by the host's dei. Kind 61 reads dei as the duct diameter
    // and 62 as the equivalent diameter.
    auto gate = [](int code, double h) {
        MestRecord m = Element(code);
        m.h = h;
        return m;
    };
    // D is the hole diameter in mm. fo = π*(D/2000)^2, so 200 mm gives 0.0314 m², against the host
    // area fi.
    auto orifice = [](double d) {
        MestRecord m = Element(63);
        m.D = d;
        return m;
    };
    const ShemRecord d400 = Section(1, 400, 0.1256, 5);
    const ShemRecord f0628 = Section(1, 282.8, 0.0628, 5);
    const ShemRecord none;
    struct Case {
        MestRecord m;
        const ShemRecord* s;
        double eps;
    } cases[] = {
        {throttle(2, 45), nullptr, 8.75},  // halfway between 5.5 and 12
        {throttle(1, 0), nullptr, 0.04},
        {throttle(5, 90), nullptr, 5000},
        {throttle(3, -10), nullptr, 0.12},  // alf as 0
        {throttle(4, 120), nullptr, 6000},  // alf as 90
        {throttle(6, 45), nullptr, 0},      // no row for 6 blades
        {throttle(0, 45), nullptr, 0},
        {throttle(2.5, 45), nullptr, 0},
        {gate(61, 200), &d400, 2.06},  // h/d 0.5
        {gate(61, 0), &d400, 1000000},
        {gate(61, 600), &d400, 0},  // h/d as 1
        {gate(62, 200), &d400, 4.02},
        {gate(62, 20), &d400, 1000000 + (193 - 1000000) * 0.5},  // h/d 0.05
        {gate(61, 200), &none, 1000000},                          // no diameter: h/d 0
        {orifice(200), &f0628, 4.0},  // fo 0.0314 m2, fo/f1 0.5
        {orifice(400), &f0628, 0},    // fo/f1 as 1
        {orifice(200), &none, 1000000},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(static_cast<double>(Epsilon(c.m, c.s).eps), c.eps, 1e-9)
            << c.m.cod << " n=" << c.m.A << " alf=" << c.m.alf << " h=" << c.m.h << " d=" << c.m.D;
}

// B is the air flow through 1 m² of fabric. For 77, ns picks the fabric row: 0, 1 or 2 in the
// order of the printed table.
MestRecord Filter(int code, double qm, std::int32_t fabric = 0) {
    MestRecord m = Element(code);
    m.B = qm;
    m.ns = fabric;
    return m;
}

// These values are losses in Pa, not coefficients. For 66, qm is held between 15 and 150. For 77,
// qm is held between 600 and 5000, and fabric 2 at 1500 lies halfway between the 1000 and 2000
// columns: (167 + 343)/2 = 255.
TEST(Devices, FilterLosses) {
    struct Case {
        MestRecord m;
        double dP;
    } cases[] = {
        {Filter(66, 17.5), 265},  // halfway between 250 and 280
        {Filter(66, 200), 1200},  // qm as 150
        {Filter(66, 0), 250},     // qm as 15
        {Filter(66, 150), 1200},
        {Filter(77, 1500, 2), 255},  // "Байка": halfway between 167 and 343
        {Filter(77, 600, 0), 13.7},
        {Filter(77, 100, 1), 88},     // qm as 600
        {Filter(77, 9000, 1), 816},   // qm as 5000
        {Filter(77, 1000, 7), 22.6},  // a fabric the choice does not know: the first
    };
    for (const auto& c : cases)
        EXPECT_NEAR(static_cast<double>(Epsilon(c.m).eps), c.dP, 1e-9)
            << c.m.cod << " qm=" << c.m.B << " fabric=" << c.m.ns;
}

// The cyclone and the conical orifice turn a loss in Pa into the coefficient that gives it
// back on their section: k2*kp*ntr*eps*ddi = dP.
TEST(Devices, MendedLossInPaGivenBackByTheSectionsCoefficient) {
    // v 10 m/s, ro 1.2: dP = 5.25*100*1.2/2 = 315 Pa, ddi = 60 Pa, eps 5.25.
    ShemRecord s = Section(1, 0, 0, 10, 60);
    const Traced cyclone = Epsilon(Element(67), &s);
    EXPECT_NEAR(static_cast<double>(cyclone.eps), 5.25, 1e-12);
    EXPECT_NEAR(static_cast<double>(cyclone.eps) * s.ddi, 315, 1e-9);
    // Heavier air, a rough duct: the loss stays dP.
    ShemRecord heavy = Section(1, 0, 0, 10, 75);  // ddi 100*1.5/2
    heavy.kp = 1.25;
    heavy.k2 = 0.97;
    heavy.ntr = 1.1;
    // With ro 1.5 the loss becomes 393.75 Pa, so eps = 393.75/(75*1.25*0.97*1.1), and multiplying
    // back gives the loss again.
    const long double eps = Epsilon(Element(67), &heavy, {}, 1.5).eps;
    EXPECT_NEAR(static_cast<double>(eps * heavy.k2 * heavy.kp * heavy.ntr * heavy.ddi),
                5.25 * 100 * 1.5 / 2, 1e-9);

    // d1 500, d2 350: ratio 0.49; v1 15: 238 + (168 - 238)*0.8 = 182 Pa at alf 20; ddi 135.
    MestRecord cone = Element(64);
    // d1 comes from the host's dei and d2 from D. The table row is (d2/d1)^2, here 0.49, which
    // lies 0.8 of the way from the 0.45 row to the 0.50 row.
    cone.D = 350;
    cone.alf = 20;
    ShemRecord duct = Section(1, 500, 0.19625, 15, 135);
    EXPECT_NEAR(static_cast<double>(Epsilon(cone, &duct).eps), 182.0 / 135, 1e-9);
    // alf 35, ratio 0.4 (d2 = d1*sqrt(0.4) is not whole; 316.227766 mm), v1 13: the given 320.
    cone.alf = 35;
    // (d2/d1)^2 is exactly 0.4, the first row, and 13 m/s is a given column, so the given alf 35
    // cell is read with no interpolation.
    cone.D = 500 * std::sqrt(0.4);
    duct.vi = 13;
    duct.ddi = 101.4;
    EXPECT_NEAR(static_cast<double>(Epsilon(cone, &duct).eps), 320 / 101.4, 1e-9);
    // Clamped: ratio above 0.8 and v1 above 20 read the corner of the table.
    cone.alf = 25;
    // (480/500)^2 = 0.9216 is held at the last row 0.80, and 30 m/s at the last column 20; that
    // corner of the alf 25 table holds 24 Pa.
    cone.D = 480;
    duct.vi = 30;
    duct.ddi = 540;
    EXPECT_NEAR(static_cast<double>(Epsilon(cone, &duct).eps), 24.0 / 540, 1e-9);

    // A section not calculated yet: no product to divide by, eps 0.
    const ShemRecord blank;
    // The dividing product is 0 for a default section and missing without a host; both cases must
    // give 0, not a division by zero.
    for (int code : {64, 67}) {
        MestRecord m = Element(code);
        m.D = 300;
        m.alf = 30;
        EXPECT_EQ(Epsilon(m, &blank).eps, 0) << code;
        EXPECT_EQ(Epsilon(m, nullptr).eps, 0) << code;
    }
}

TEST(Devices, HeaterTakesTheTypedCoefficient) {
    MestRecord m = Element(65);
    m.eps = 2.5;
    // The heater always takes the typed eps, whatever ne_raschet says, and its trace is the same
    // either way.
    for (bool typed : {true, false}) {  // a record from elsewhere may lack the mark
        m.ne_raschet = typed;
        const Traced t = Epsilon(m);
        EXPECT_EQ(t.eps, 2.5);
        EXPECT_EQ(t.lines, (std::vector<std::string>{"", "@Калорифер - ввод готовой величины eps",
                                                     "@", "", "Принято пользователем eps=2.500"}));
    }
}

// ---- Trace lines --------------------------------------------------------------------------

TEST(Devices, TraceLines) {
    using Lines = std::vector<std::string>;
    const std::vector<ShemRecord> pair = {Section(3, 0, 0.04, 0), Section(4, 0, 0.16, 0)};
    // Lines starting with '@' carry the heading and formula; values are printed to 3 decimals.
    EXPECT_EQ(Epsilon(Pair(58, 3, 4), nullptr, pair).lines,
              (Lines{"", "@Внезапное расширение потока", "@[2] прил. 22 стр. 288",
                     "@   Считать по формуле:eps=(1-fo/f1)^2",
                     "@     fo - площадь малого сечения, м2",
                     "@     f1 - площадь большого сечения, м2", "",
                     "Площадь малого сечения fo= 0.04 (м2), Площадь большого сечения f1=0.16 (м2)",
                     "eps=(1-fo/f1)^2= 0.563"}));
    EXPECT_EQ(Epsilon(Hosted(Pair(59, 4, 3), 3), nullptr, pair).lines.back(),
              "eps=0.5*(1-fo/f1)= 0.375");
    // When 59 sits on the wide section, one more line states the host and its area, and the result
    // is printed with the (f/fo)^2 factor.
    const Lines wide = Epsilon(Hosted(Pair(59, 4, 3), 4), nullptr, pair).lines;
    EXPECT_EQ(Lines(wide.end() - 3, wide.end()),
              (Lines{"eps=0.5*(1-fo/f1)= 0.375",
                     "Приведение к скорости на участке № 4 площадью f=0.16 (м2)",
                     "eps=0.5*(1-fo/f1)*(f/fo)^2= 6.000"}));

    MestRecord throttle = Element(60);
    throttle.A = 2;
    throttle.alf = 45;
    EXPECT_EQ(Epsilon(throttle).lines,
              (Lines{"@Расчет местн.сопротивления ведется по таблице: <Таблица 60> Дроссель-клапан",
                     "Найду eps для n= 2, alf= 45 (град.)", "eps= 8.750"}));

    MestRecord gate = Element(61);
    gate.h = 200;
    const ShemRecord d400 = Section(1, 400, 0.1256, 5);
    EXPECT_EQ(Epsilon(gate, &d400).lines,
              (Lines{"@Расчет местн.сопротивления ведется по таблице: <Таблица 61> Шибер для "
                     "круглого воздуховода",
                     "Найду eps для d= 400 (мм), h= 200 (мм)", "eps= 2.060"}));
    gate.cod = 62;
    EXPECT_EQ(Epsilon(gate, &d400).lines[1], "Найду eps для dэкв= 400 (мм), h= 200 (мм)");

    MestRecord orifice = Element(63);
    orifice.D = 200;
    const ShemRecord f = Section(1, 282.8, 0.0628, 5);
    EXPECT_EQ(Epsilon(orifice, &f).lines,
              (Lines{"@Расчет местн.сопротивления ведется по таблице: <Таблица 63> Диафрагма с "
                     "острой кромкой",
                     "Найду eps для f1= 0.0628 (м2), foтв= 0.0314 (м2)", "eps= 4.000"}));

    MestRecord cone = Element(64);
    cone.D = 350;
    cone.alf = 20;
    const ShemRecord duct = Section(1, 500, 0.19625, 15, 135);
    EXPECT_EQ(Epsilon(cone, &duct).lines,
              (Lines{"@Расчет местн.сопротивления ведется по таблице: <Таблица 64> Диафрагма "
                     "конусная",
                     "Найду eps для d1= 500 (мм), d2= 350 (мм), v1= 15.00 (м/с), alf= 20 (град.)",
                     "Потеря давления на диафрагме dP= 182.000 (Па)",
                     "eps= dP/(ddi*k2*kp*ntr)= 1.348"}));

    const ShemRecord s = Section(1, 0, 0, 10, 60);
    EXPECT_EQ(Epsilon(Element(67), &s).lines,
              (Lines{"", "@Циклон батарейный типа 4БЦШ (для аспирации)",
                     "@   потерю давления считать по формуле:", "@   p=5.25*v^2*ro/2",
                     "@   где: v - скорость воздуха, м/с", "@        ro - плотность воздуха, кг/м3",
                     "", "Найду eps для плотности Ro= 1.200 (кг/м3), скорости vi= 10.00 (м/с)",
                     "Потеря давления на Циклоне составит dP=5.25*vi^2*ro/2= 315.000 (Па)",
                     "eps= dP/(ddi*k2*kp*ntr)= 5.250"}));

    // The filter traces print the loss in Pa; qm over 1000 is printed with '`' as the thousands
    // mark ("1`500.0").
    EXPECT_EQ(Epsilon(Filter(66, 17.5)).lines,
              (Lines{"@Расчет местн.сопротивления ведется по таблице: <Таблица 66> Фильтр "
                     "матерчатый рукавный типа ФВ и ФВВ (для аспирации)",
                     "Найду потерю давления для qm= 17.5 (м3/ч)",
                     "Потеря давления на фильтре (Па) = 265.000"}));
    EXPECT_EQ(Epsilon(Filter(77, 1500, 2)).lines,
              (Lines{"@Расчет местн.сопротивления ведется по таблице: <Таблица 77> Фильтр "
                     "тканевый (незапыленный) для вентиляции",
                     "Найду потерю давления для qm= 1`500.0 (м3/ч)",
                     "Потеря давления на фильтре тканевом (Па) dP= 255.000"}));

    // A typed loss is taken as it is.
    for (int code : {66, 77}) {
        MestRecord typed = Filter(code, 40);
        typed.ne_raschet = true;
        typed.A = 420.5;
        const Traced t = Epsilon(typed);
        EXPECT_EQ(t.eps, 420.5);
        EXPECT_EQ(t.lines.back(), "Принято пользователем Потеря давления dP=420.500") << code;
        EXPECT_EQ(t.lines.size(), 2u) << code;
    }
}

// ---- The conical orifice tables ------------------------------------------------------------

// The cells the source gives, kept exactly.
TEST(ConicalOrifice, GivenCellsAreKept) {
    // Table 0 is alf 20, whose given rows are ratios 0.40 to 0.75. Table 3 is alf 35, where only
    // the 0.40 row is given. Tables 1 and 2 and the remaining rows are derived.
    const double alf20[8][10] = {
        {167, 197, 229, 270, 310, 352, 398, 447, 500, 552},
        {128, 153, 176, 208, 238, 271, 306, 344, 383, 425},
        {91, 107, 124, 146, 168, 191, 216, 242, 270, 300},
        {73, 86, 100, 118, 135, 154, 173, 194, 217, 240},
        {56, 66, 76, 90, 103, 117, 132, 149, 166, 184},
        {41, 48, 56, 66, 76, 86, 97, 109, 122, 135},
        {25, 30, 35, 41, 47, 54, 60, 68, 76, 84},
        {11, 13, 15, 17, 20, 23, 26, 29, 32, 35},
    };
    const double alf35[10] = {232, 276, 320, 377, 432, 492, 555, 623, 695, 770};
    const auto& tables = FindKind(64)->tables;
    ASSERT_EQ(tables.size(), 4u);
    for (std::size_t r = 0; r < 8; ++r)
        for (std::size_t c = 0; c < 10; ++c) EXPECT_EQ(tables[0].values[r][c], alf20[r][c]);
    for (std::size_t c = 0; c < 10; ++c) EXPECT_EQ(tables[3].values[0][c], alf35[c]);
}

// The derived cells follow the rule the given rows show: dP in proportion to v1^2 in every
// row, more loss for a wider cone, less for a larger hole, and the alf 35 rows are the alf
// 20 rows scaled by the factor the given alf 35 row fixes.
TEST(ConicalOrifice, DerivedCellsFollowTheGivenRows) {
    const auto& t = FindKind(64)->tables;
    // Fits dP = zeta*q with q = 0.6*v1^2 (ro/2 at 1.2) through the origin: zeta = Σ dP·q / Σ q²
    // over the ten v1 columns.
    auto zeta = [&](std::size_t a, std::size_t r) {  // least squares of dP = zeta*0.6*v1^2
        long double num = 0, den = 0;
        for (std::size_t c = 0; c < 10; ++c) {
            const long double q = 0.6L * t[a].columns[c] * t[a].columns[c];
            num += t[a].values[r][c] * q;
            den += q * q;
        }
        return num / den;
    };
    // The alf 35 to alf 20 ratio of the fitted zeta on the one alf 35 row that is given; every
    // other alf 35 row must keep this ratio within 3%.
    const long double k35 = zeta(3, 0) / zeta(0, 0);  // fixed by the given row 0.40
    EXPECT_NEAR(static_cast<double>(k35), 1.394, 0.001);
    // Loops over all four angle tables and all nine rows, the 0.80 row included.
    for (std::size_t a = 0; a < 4; ++a)
        for (std::size_t r = 0; r < 9; ++r) {
            SCOPED_TRACE(::testing::Message() << "alf table " << a << ", row " << r);
            const long double z = zeta(a, r);
            for (std::size_t c = 0; c < 10; ++c) {
                const double dP = t[a].values[r][c];
                EXPECT_TRUE(std::isfinite(dP) && dP > 0);
                const long double fit = z * 0.6L * t[a].columns[c] * t[a].columns[c];
                // Within the scatter of the given rows (2.5%), or the whole-Pa rounding.
                EXPECT_LE(std::fabs(static_cast<double>(fit) - dP),
                          std::max(0.025 * dP, 0.5 + 0.02 * dP));
                if (r > 0) {
                    EXPECT_LE(dP, t[a].values[r - 1][c]);  // a larger hole loses less
                }
                if (a > 0) {
                    EXPECT_GE(dP, t[a - 1].values[r][c]);  // a wider cone loses more
                }
            }
            if (r > 0) {  // alf 35 against alf 20, row by row, as the given row 0.40 has it
                EXPECT_NEAR(static_cast<double>(zeta(3, r) / zeta(0, r) / k35), 1, 0.03);
            }
        }
    // The row 0.80: below the row 0.75, by the jet widening (1/(e*m) - 1)^2 that gives 0.75.
    const long double e = 1 / (0.75L * (1 + std::sqrt(zeta(0, 7))));
    const long double z80 = (1 / (e * 0.8L) - 1) * (1 / (e * 0.8L) - 1);
    EXPECT_NEAR(static_cast<double>(zeta(0, 8)), static_cast<double>(z80), 0.003);
}

// ---- Table texts --------------------------------------------------------------------------

TEST(Devices, TableTexts) {
    using Lines = std::vector<std::string>;
    // Values sit in right-aligned columns six characters wide after a 12-character label column.
    // The last lines explain the symbols.
    EXPECT_EQ(TableLines(*FindKind(60)),
              (Lines{
                  "<Таблица 60> Дроссель-клапан",
                  "[7] таб. 12.46 стр. 271",
                  "n\\alf          0    10    20    30    40    50    60    70    80    90",
                  "1           0.04   0.3   1.1   2.5     8    20    60   200  1500  8000",
                  "2           0.07   0.1   1.1   2.5   5.5    12    30    90   160  7000",
                  "3           0.12  0.12   0.8     2     3    10    10    40   160  7000",
                  "4           0.13  0.25   0.8     2     4     8    15    30   110  6000",
                  "5           0.15   0.2   0.7   1.8   2.5     7    13    28    80  5000",
                  "     n - число створок",
                  "     alf - угол наклона створок к оси клапана, град.",
              }));
    EXPECT_EQ(TableLines(*FindKind(77)),
              (Lines{
                  "<Таблица 77> Фильтр тканевый (незапыленный) для вентиляции",
                  "[1] Таблица 1-25 стр. 43",
                  "потеря давления dP (Па) при расходе через 1 м2 ткани qm (м3/ч):",
                  "qm           600   800  1000  2000  3000  4000  5000",
                  "Миткаль     13.7  17.7  22.6    51    85   124   167",
                  "Молесхин      88   107   135   289   452   648   816",
                  "Байка        107   137   167   343   520   716   912",
              }));
    const Lines cone = TableLines(*FindKind(64));
    EXPECT_EQ(cone[1], "[6] таб. VI-10 стр. 204");
    EXPECT_EQ(cone[2], "alf=20 (град.)   tg(alf)=0.364   потеря давления dP (Па):");
    EXPECT_EQ(cone[3], "v1/v2\\v1      11    12    13    14    15    16    17    18    19    20");
    EXPECT_EQ(cone[4], "0.4          167   197   229   270   310   352   398   447   500   552");
    EXPECT_EQ(cone[cone.size() - 2], "Диаметр диафрагмы d2=d1*SQRT(v1/v2)");
    EXPECT_EQ(cone.back(), "Длина конуса (мм) l=(d1-d2)/(2*tg(alf))");
    // The note on values derived rather than given appears exactly once in the cone's table text.
    EXPECT_EQ(std::count_if(cone.begin(), cone.end(),
                            [](const std::string& l) {
                                return l.starts_with("значения, не приведенные в источнике");
                            }),
              1);
}

// ---- The dialog and "Записать" ------------------------------------------------------------

TEST(Devices, DialogLayouts) {
    // Adding 58 with host 3 shows two section fields: the host (small) section first, with the
    // other left at 0.
    const ElementDialog expansion = AddElementDialog(*FindKind(58), 3);
    EXPECT_EQ(expansion.sectionCaptions.size(), 2u);
    EXPECT_STREQ(expansion.sectionCaptions[0],
                 "Участок с малым сечением:\n(на нем будет установлено \nместное сопротивление)");
    EXPECT_EQ(expansion.preselect, (std::array<std::int32_t, 3>{3, 0, 0}));
    EXPECT_TRUE(expansion.focusOnSection);

    // 59 lists the large section, its host, first.
    MestRecord m = Pair(59, 3, 4);
    m.N_uch = 4;
    // When changing 59, the host N_uch 4 fills the first field and ns 3 the second.
    const ElementDialog contraction = ChangeElementDialog(*FindKind(59), m);
    EXPECT_STREQ(contraction.sectionCaptions[1], "Участок с малым сечением:");
    EXPECT_EQ(contraction.preselect, (std::array<std::int32_t, 3>{4, 3, 0}));

    // The heater has no ready box to tick: its typed eps is always in use.
    const ElementDialog heater = AddElementDialog(*FindKind(65), 1);
    EXPECT_EQ(heater.readyCaption, nullptr);
    EXPECT_TRUE(heater.alwaysReady);
    EXPECT_TRUE(heater.typedEnabled);

    MestRecord filter = Filter(77, 800, 2);
    filter.A = 137;
    const ElementDialog fabric = ChangeElementDialog(*FindKind(77), filter);
    EXPECT_STREQ(fabric.readyCaption, "Ввод готовой потери давления на фильтре");
    // For the filters, typed[0] is loaded from A, the stored loss.
    EXPECT_EQ(fabric.entry.typed[0], 137);  // the loss, not a coefficient
    // The choice index is the fabric number for 77 and the angle table for 64, where 30 degrees is
    // index 2.
    EXPECT_EQ(ChoiceIndexes(*FindKind(77), filter), std::vector<int>{2});
    EXPECT_EQ(ChoiceIndexes(*FindKind(64), [] {
                  MestRecord c = Element(64);
                  c.alf = 30;
                  return c;
              }()),
              std::vector<int>{2});
    // A new conical orifice starts at 20 degrees, a new fabric filter at "Миткаль".
    EXPECT_EQ(AddElementDialog(*FindKind(64), 1).entry.record.alf, 20);
    EXPECT_EQ(AddElementDialog(*FindKind(77), 1).entry.record.ns, 0);
}

TEST(Devices, Checks) {
    // Builds an element of the given code, then lets the lambda set the fields the case needs.
    auto with = [](int code, auto set) {
        MestRecord m = Element(code);
        set(m);
        return m;
    };
    struct Case {
        MestRecord m;
        bool ready;
        double typed;
        // ready and typed stand for the dialog's ready box and its first typed value.
        const char* warning;  // null: accepted
    } cases[] = {
        {Pair(58, 0, 0), false, 0, "Вы забыли ввести номер участка с малым сечением !"},
        {Pair(58, 3, 0), false, 0, "Вы забыли ввести номер участка с большим сечением !"},
        {Pair(59, 0, 0), false, 0, "Вы забыли ввести номер участка с большим сечением !"},
        {Pair(59, 0, 4), false, 0, "Вы забыли ввести номер участка с малым сечением !"},
        {Pair(58, 3, 3), true, 1,
         "Номера участков с большим и малым сечением|должны быть разными !"},
        {Pair(59, 3, 4), true, -1, "Коэф местного сопротивления|не может быть отрицательным"},
        {Pair(59, 3, 4), false, 0, nullptr},
        {Pair(59, 3, 4), false, -1, nullptr},  // unticked: the computed value, not checked
        {with(60, [](MestRecord& r) { r.A = 2; }), false, 0,
         "Вы забыли ввести угол наклона створок"},
        {with(60, [](MestRecord& r) { r.alf = 30; }), false, 0, "Вы забыли ввести число створок"},
        {with(60, [](MestRecord&) {}), false, 0, "Вы забыли ввести угол наклона створок"},
        {with(60, [](MestRecord& r) { r.A = 6;
             r.alf = 30; }), false, 0,
         "Число створок не может быть больше 5"},
        {with(60, [](MestRecord& r) { r.A = 6; }), true, 2,
         "Число створок не может быть больше 5"},
        {with(60, [](MestRecord&) {}), true, 2, nullptr},
        {with(60, [](MestRecord& r) { r.A = 5;
             r.alf = 90; }), false, 0, nullptr},
        {Element(61), false, 0, "Вы забыли ввести высоту подъема шибера"},
        {Element(62), true, 3, nullptr},
        {Element(63), false, 0, "Вы забыли ввести диаметр отверстия диафрагмы !"},
        {Element(64), false, 0, "Вы забыли ввести диаметр диафрагмы !"},
        {Element(65), false, -0.5, "Коэф местного сопротивления|не может быть отрицательным"},
        {Element(65), false, 0, nullptr},
        {Filter(66, 0), false, 0, "Вы забыли ввести расход воздуха|через 1 м2 ф/ткани"},
        {Filter(77, 0, 2), false, 0, "Вы забыли ввести расход воздуха|через 1 м2 ф/ткани"},
        {Filter(77, 0, 2), true, 300, nullptr},
        {Element(67), false, 0, nullptr},
    };
    for (const auto& c : cases) {
        const KindDescriptor& kind = *FindKind(c.m.cod);
        // check receives its own descriptor and the form entry {record, ready, typed values}. It
        // returns a warning text, or nothing when the entry is accepted.
        const auto warning = kind.check(kind, {c.m, c.ready, {c.typed, 0, 0}});
        if (c.warning)
            EXPECT_EQ(warning, std::string(c.warning)) << c.m.cod;
        else
            EXPECT_FALSE(warning) << c.m.cod << ": " << *warning;
    }
}

// Section 3 is round, 0.04 m² (225.7 mm across); section 4 is rectangular, 0.16 m². Neither has a
// velocity yet.
Workspace TwoSections() {
    Workspace ws;
    ws.state.airDensity = 1.2;
    ShemRecord small = Section(3, 225.7, 0.04, 0);
    small.Konfig = "круг.";
    ShemRecord large = Section(4, 451.4, 0.16, 0);
    large.Konfig = "прям.";
    ws.scheme.Shem.rows = {small, large};
    return ws;
}

TEST(Devices, WriteSectionPair) {
    Workspace ws = TwoSections();
    const SectionList sections = FillSectionList(ws.scheme.Shem, 0);
    FakeUserInterface ui;
    // 58 on the small section 3 (item 0), 59 on the large section 4 (item 1).
    for (int code : {58, 59}) {
        // sectionIndex holds indexes into the section list items (0 is section 3, 1 is section 4);
        // -1 marks an unused field. Kind 59 puts its host, the large section, first.
        ElementForm form{AddElementDialog(*FindKind(code), 0).entry, {0, 1, -1}};
        if (code == 59) form.sectionIndex = {1, 0, -1};
        // WriteElement returns the index of the written Mest row, or nothing when a check or
        // message refused the write.
        const auto at =
            WriteElement(ws, ui, *FindKind(code), sections, form, {DialogMode::Add, -1, 0});
        ASSERT_TRUE(at) << ui.OnlyText();
        const MestRecord& m = ws.scheme.Mest.rows[*at];
        // Whatever the field order, ns ends up as the small section 3 and np as the large section
        // 4, while N_uch is the host.
        EXPECT_EQ(m.N_uch, code == 58 ? 3 : 4);
        EXPECT_EQ(m.ns, 3);
        EXPECT_EQ(m.np, 4);
        // Computed from the areas the sections have now; 59 referred to its wide host.
        EXPECT_NEAR(m.eps, code == 58 ? 0.5625 : 6.0, 1e-12);
    }
    // The same section twice is refused before anything is written.
    ElementForm same{AddElementDialog(*FindKind(58), 0).entry, {0, 0, -1}};
    EXPECT_FALSE(WriteElement(ws, ui, *FindKind(58), sections, same, {DialogMode::Add, -1, 0}));
    EXPECT_EQ(ui.boxes.back().text,
              "|Номера участков с большим и малым сечением|должны быть разными !|");
    EXPECT_EQ(ws.scheme.Mest.rows.size(), 2u);
    // The host must fit the kind's shape: 62 is for rectangular sections only.
    ElementForm gate{AddElementDialog(*FindKind(62), 3).entry, {0, -1, -1}};
    gate.entry.record.h = 100;
    EXPECT_FALSE(WriteElement(ws, ui, *FindKind(62), sections, gate, {DialogMode::Add, -1, 0}));
    EXPECT_EQ(ui.boxes.back().text,
              "|Это местное сопротивление предназначено|для участков прямоугольного сечения !|");
}

TEST(Devices, WriteFiltersKeepTheLossInA) {
    Workspace ws = TwoSections();
    // Preselect 3 selects item 0, the round section, which any filter accepts.
    const SectionList sections = FillSectionList(ws.scheme.Shem, 3);
    struct Case {
        int code;
        double qm;
        bool ready;
        double typed;
        double A;
    } cases[] = {
        {66, 17.5, false, 0, 265}, {66, 17.5, true, 300, 300}, {77, 1500, false, 0, 255},
        {77, 0, true, 120.5, 120.5},
    };
    for (const auto& c : cases) {
        FakeUserInterface ui;
        const KindDescriptor& kind = *FindKind(c.code);
        ElementForm form{AddElementDialog(kind, 3).entry, {0, -1, -1}};
        form.entry.record.B = c.qm;
        // Stores choice index 2, which for 77 is the fabric used in the 255 Pa example.
        StoreChoices(kind, std::vector<int>{2}, form.entry.record);
        form.entry.ready = c.ready;
        form.entry.typed[0] = c.typed;
        const auto at = WriteElement(ws, ui, kind, sections, form, {DialogMode::Add, -1, 0});
        ASSERT_TRUE(at) << ui.OnlyText();
        const MestRecord& m = ws.scheme.Mest.rows[*at];
        // The loss goes to A, computed or typed; eps stays 0, ne_raschet records the ready box,
        // and B keeps qm.
        EXPECT_NEAR(m.A, c.A, 1e-12) << c.code;
        EXPECT_EQ(m.eps, 0);
        EXPECT_EQ(m.ne_raschet, c.ready);
        EXPECT_EQ(m.B, c.qm);
    }
}

// Before the first calculation a section has no velocity: the orifices and the cyclone
// write 0, never a division by zero.
TEST(Devices, WriteBeforeAnyCalculation) {
    Workspace ws;
    ws.state.airDensity = 1.2;
    ShemRecord s;
    s.N_uch = 1;
    s.Konfig = "круг.";
    ws.scheme.Shem.rows = {s};
    const SectionList sections = FillSectionList(ws.scheme.Shem, 1);
    for (int code : {61, 63, 64, 67}) {
        FakeUserInterface ui;
        const KindDescriptor& kind = *FindKind(code);
        ElementForm form{AddElementDialog(kind, 1).entry, {0, -1, -1}};
        // h and D both 100 give the gate and the orifices their measure. With dei and fi at 0, the
        // gate's h/d and the orifice's fo/f1 are taken as 0, giving 1000000. The cone and the
        // cyclone get 0 from their zero ddi product.
        form.entry.record.h = form.entry.record.D = 100;
        const auto at = WriteElement(ws, ui, kind, sections, form, {DialogMode::Add, -1, 0});
        ASSERT_TRUE(at) << code << ui.OnlyText();
        const double eps = ws.scheme.Mest.rows[*at].eps;
        EXPECT_TRUE(std::isfinite(eps)) << code;
        EXPECT_EQ(eps, code == 61 || code == 63 ? 1000000 : 0) << code;
    }
}

// ---- Descriptions and panel lines ----------------------------------------------------------

TEST(Devices, DescriptionsAndPanels) {
    MestRecord pair = Pair(58, 3, 4);
    pair.eps = 0.5625;
    MestRecord throttle = Element(60);
    throttle.A = 2;
    throttle.alf = 45;
    throttle.eps = 8.75;
    MestRecord gate = Element(62);
    gate.h = 200;
    gate.eps = 4.02;
    MestRecord orifice = Element(63);
    orifice.D = 200;
    orifice.eps = 4;
    MestRecord cone = Element(64);
    cone.D = 350;
    cone.alf = 25;
    cone.eps = 1.5;
    MestRecord heater = Element(65);
    heater.eps = 2.5;
    MestRecord filter = Filter(77, 1500, 2);
    filter.A = 255;
    // Shared text of the third panel line for the kinds that store a coefficient.
    const std::string eps = "Коэф местного сопротивления eps= ";
    struct Case {
        MestRecord m;
        std::string without, with;
        std::array<std::string, 5> panel;
        const char* picture;
    } cases[] = {
        {pair,
         " номер участка с малым сечением =3,  номер участка с большим сечением=4 ",
         " номер участка с малым сечением =3,  номер участка с большим сечением=4 , eps=0.563",
         {"Номер участка с малым сечением= 3", "Номер участка с большим сечением= 4", eps + "0.563",
          "", ""},
         "58"},
        {throttle,
         " n=2,  alf=45 (град.)",
         " n=2,  alf=45 (град.), eps=8.750",
         {"Число створок n= 2 ", "Угол наклона створок к оси клапана alf= 45 (град.)",
          eps + "8.750", "", ""},
         "60"},
        {gate,
         " h=200 (мм) ",
         " h=200 (мм) , eps=4.020",
         {"Высота подъема шибера h=200 (мм)", "", eps + "4.020", "", ""},
         "61"},
        {orifice,
         " do=200 (мм) ",
         " do=200 (мм) , eps=4.000",
         {"Диаметр отверстия диафрагмы do=200 (мм)", "", eps + "4.000", "", ""},
         "63"},
        {cone,
         " d2=350 (мм)  alf=25 (град.)",
         " d2=350 (мм)  alf=25 (град.), eps=1.500",
         {"Диаметр отверстия диафрагмы d2= 350 (мм)", "Угол диафрагмы alf= 25 (град.)",
          eps + "1.500", "", ""},
         "64"},
        {heater, "", " eps=2.500", {"", "", eps + "2.500", "", ""}, "65"},
        {filter,
         " qm=1`500 (м3/ч) ",
         " qm=1`500 (м3/ч) , потеря давления=255.000 (Па) ",
         {"Расход воздуха на 1м2 фильтрующей ткани, qm= 1`500 (м3/ч)", "",
          "Потеря давления на фильтре (Па) = 255.000", "", ""},
         "66"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m.cod);
        // The second argument appends ", eps=" with 3 decimals; filters append the loss from A
        // instead. Kind 62's panel picture is "61" and 77's is "66", the sketches they share.
        EXPECT_EQ(DescribeElement(c.m, false), c.without);
        EXPECT_EQ(DescribeElement(c.m, true), c.with);
        Table<MestRecord> mest;
        mest.rows.push_back(c.m);
        const ElementPanel panel = ShowElementPanel(mest, 0);
        EXPECT_EQ(panel.picture, c.picture);
        EXPECT_EQ(panel.lines, c.panel);
    }
}

// ---- The given loss (68) --------------------------------------------------------------------

TEST(GivenLoss, DialogHasOnlyTheLoss) {
    // Kind 68 has no input fields, only the single typed loss.
    const KindDescriptor& kind = GivenLoss();
    EXPECT_STREQ(kind.heading, "Потеря давления на участке");
    EXPECT_TRUE(kind.inputs.empty());
    const ElementDialog add = AddElementDialog(kind, 4);
    ASSERT_EQ(add.typedLabels.size(), 1u);
    EXPECT_STREQ(add.typedLabels[0], "Потеря давления (Па)");
    EXPECT_EQ(add.readyCaption, nullptr);
    // Not always ready and with no ready caption, so the ready box has no say over how the typed
    // value is read.
    EXPECT_FALSE(add.alwaysReady);  // a stray box state could not make the loss a coefficient
    EXPECT_TRUE(add.typedEnabled);
    EXPECT_FALSE(add.moreButton);
    EXPECT_EQ(add.preselect[0], 4);

    MestRecord m;
    m.cod = 68;
    m.N_uch = 4;
    m.A = 350;
    // Changing an element loads the stored A back into the typed field.
    EXPECT_EQ(ChangeElementDialog(kind, m).entry.typed[0], 350);
}

TEST(GivenLoss, WriteKeepsTheLossInA) {
    Workspace ws;
    ShemRecord s;
    s.N_uch = 4;
    s.Konfig = "прям.";
    ws.scheme.Shem.rows.push_back(s);
    struct Case {
        double loss;
        bool ticked;  // a stray box state from the window changes nothing
    } cases[] = {{350, false}, {120.5, true}, {-10, false}};
    for (const auto& c : cases) {
        FakeUserInterface ui;
        ElementForm form{AddElementDialog(GivenLoss(), 4).entry, {0, -1, -1}};
        form.entry.ready = c.ticked;
        form.entry.typed[0] = c.loss;
        // 88 is the catalogue row of code 68, whose name is written into the element. The -10 case
        // shows that a negative loss is written without any warning box.
        const auto at = WriteElement(ws, ui, GivenLoss(), FillSectionList(ws.scheme.Shem, 4), form,
                                     {DialogMode::Add, 88, 0});
        ASSERT_TRUE(at) << ui.OnlyText();
        const MestRecord& m = ws.scheme.Mest.rows[*at];
        EXPECT_EQ(m.A, c.loss);
        EXPECT_EQ(m.eps, 0);
        // ne_raschet stays false even when the window reports the box ticked.
        EXPECT_FALSE(m.ne_raschet);
        EXPECT_EQ(m.name, "Потеря давления на участке (Па)");
        EXPECT_TRUE(ui.boxes.empty());
    }
}

TEST(GivenLoss, EpsilonReturnsTheLossWithOneLine) {
    // A stray ne_raschet (a file not written by the dialog) does not make it a coefficient.
    for (bool typed : {false, true}) {
        MestRecord m;
        m.cod = 68;
        m.A = 1234.5;
        m.eps = 3;
        m.ne_raschet = typed;
        ReportStream report;
        // The report stream is started before EpsilonOf writes its one line into it.
        report.StartReportStream();
        EpsilonContext ctx{&report};
        // The result is A, whatever eps and ne_raschet hold. The single line of band "str" prints
        // A with '`' grouping.
        EXPECT_EQ(EpsilonOf(GivenLoss(), m, ctx), 1234.5);
        ASSERT_EQ(report.Records().size(), 1u);
        EXPECT_EQ(report.Records()[0].Band(), "str");
        EXPECT_EQ(report.Records()[0].Cell(0),
                  "Принято пользователем потеря давления dP=1`234.500");
    }
}

TEST(GivenLoss, DescriptionAndPanel) {
    Table<MestRecord> mest;
    MestRecord m;
    m.cod = 68;
    m.A = 250.25;
    mest.rows.push_back(m);
    // The text is the same with or without the eps flag and prints P to 3 decimals; the panel
    // rounds P to whole Pa and uses sketch "65".
    EXPECT_EQ(DescribeElement(m, false), " Потеря давления на участке P=250.250 (Па) ");
    EXPECT_EQ(DescribeElement(m, true), " Потеря давления на участке P=250.250 (Па) ");
    const ElementPanel panel = ShowElementPanel(mest, 0);
    EXPECT_EQ(panel.picture, "65");
    EXPECT_EQ(panel.lines, (std::array<std::string, 5>{"Потеря давления на участке P=250 (Па)", "",
                                                       "", "", ""}));
}

}  // namespace
}  // namespace kvilon
