// Expansions, throttles and devices, codes 58 to 68 and 77: sudden expansion and contraction
// between two sections, a throttle valve, gates, orifices, a heater, two fabric filters, a
// battery cyclone and a loss the user gives. Gates, orifices and the cyclone read the section
// they sit on; the filters and the given loss yield a loss in Pa kept in A.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "resistances/framework.hpp"
#include "resistances/kind.hpp"
#include "resistances/table_text.hpp"
#include "support/interpolation.hpp"
#include "support/numbers.hpp"
#include "workspace/physics.hpp"

namespace kvilon {

namespace {

// ---- Tables -------------------------------------------------------------------------------

// Rows the number of blades n, columns the blade angle alf.
constexpr Grid<5, 10> kThrottle = {
    .source = "[7] таб. 12.46 стр. 271",
    .rows = {1, 2, 3, 4, 5},
    .cols = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90},
    .at = {{
        {0.04, 0.3, 1.1, 2.5, 8, 20, 60, 200, 1500, 8000},
        {0.07, 0.1, 1.1, 2.5, 5.5, 12, 30, 90, 160, 7000},
        {0.12, 0.12, 0.8, 2.0, 3, 10, 10, 40, 160, 7000},
        {0.13, 0.25, 0.8, 2.0, 4, 8, 15, 30, 110, 6000},
        {0.15, 0.2, 0.7, 1.8, 2.5, 7, 13, 28, 80, 5000},
    }},
};

// The h/d axis shared by both gate curves: h is the gate's lift and d the section's diameter, as
// GateRound and GateRect compute it.
constexpr std::array<double, 11> kLifts = {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1};
// Round-duct gate coefficient by h/d. The coefficient falls as the lift grows, down to 0 at h/d =
// 1.
constexpr Curve<11> kGateRound = {"[7] таб. 12.47 стр. 271",
                                  kLifts,
                                  {1000000, 1000000, 35, 10, 4.6, 2.06, 0.98, 0.44, 0.17, 0.06, 0}};
constexpr Curve<11> kGateRect = {"[7] таб. 12.47 стр. 272",
                                 kLifts,
                                 {1000000, 193, 44.5, 17.8, 8.12, 4.02, 2.08, 0.95, 0.39, 0.09, 0}};

// Sharp-edged orifice coefficient by fo/f1, the hole's area over the duct's area, as Orifice
// computes it. A ratio of 1 gives 0.
constexpr Curve<16> kOrifice = {
    "[7] таб. 12.48 стр. 272",
    {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.55, 0.6, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 1},
    {1000000, 193, 44.5, 17.8, 8.12, 4.0, 2.85, 2.0, 1.41, 0.97, 0.65, 0.42, 0.25, 0.13, 0.05, 0}};

// Conical orifice: the loss dP (Pa) by the area ratio v1/v2 = (d2/d1)^2 (rows) and the duct
// velocity v1 (columns), one table per cone angle. The source gives the alf 20 table up to
// the row 0.75 and the first row of alf 35; the other cells are derived as follows.
// Every given row has dP = zeta*1.2*v1^2/2 within 2.5%: zeta of a row is its least-squares
// fit over the ten cells. The row 0.80 of alf 20 is the loss of the widening after the jet,
// zeta = (1/(e*m) - 1)^2, with the jet contraction e = 0.963 that gives the row 0.75.
// The angle scales zeta by F = 1 + 1.173*(tg(alf) - tg(20)), linear in the cone's slope as
// the table text shows it, and F(35) = 1.394 is the ratio of the given rows 0.40 of alf 35
// and alf 20: F(25) = 1.120, F(30) = 1.250. Derived cells are zeta*F*0.6*v1^2 rounded to
// whole Pa, as the given ones; every given cell is kept as given.
constexpr std::array<double, 9> kConeRatios = {0.40, 0.45, 0.50, 0.55, 0.60,
                                               0.65, 0.70, 0.75, 0.80};
// The column axis of every cone table: the duct velocity v1 in m/s.
constexpr std::array<double, 10> kConeSpeeds = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
constexpr const char* kConeSource = "[6] таб. VI-10 стр. 204";
// Cone angles in the same order as kCone, so index i of one picks table i of the other. ConeTable
// and the angle combo box both use them.
constexpr std::array<double, 4> kConeAngles = {20, 25, 30, 35};
// tg of each angle as printed by ConeText. With them the factor checks out, for example F(35) = 1
// + 1.173*(0.7 - 0.364) = 1.394.
constexpr std::array<const char*, 4> kConeSlopes = {"0.364", "0.466", "0.577", "0.7"};
// A derived cell worked through: row 0.80 of alf 25 starts with 6 (from alf 20) times F(25) =
// 1.120, which is 6.72 and is rounded to 7.
constexpr std::array<Grid<9, 10>, 4> kCone = {{
    {kConeSource,
     kConeRatios,
     kConeSpeeds,
     {{
         {167, 197, 229, 270, 310, 352, 398, 447, 500, 552},
         {128, 153, 176, 208, 238, 271, 306, 344, 383, 425},
         {91, 107, 124, 146, 168, 191, 216, 242, 270, 300},
         {73, 86, 100, 118, 135, 154, 173, 194, 217, 240},
         {56, 66, 76, 90, 103, 117, 132, 149, 166, 184},
         {41, 48, 56, 66, 76, 86, 97, 109, 122, 135},
         {25, 30, 35, 41, 47, 54, 60, 68, 76, 84},
         {11, 13, 15, 17, 20, 23, 26, 29, 32, 35},
         {6, 8, 9, 10, 12, 14, 15, 17, 19, 21},  // derived
     }}},
    {nullptr,  // derived
     kConeRatios,
     kConeSpeeds,
     {{
         {187, 222, 261, 302, 347, 395, 446, 500, 557, 617},
         {144, 171, 201, 233, 267, 304, 343, 385, 428, 475},
         {101, 120, 141, 164, 188, 214, 242, 271, 302, 335},
         {81, 97, 113, 132, 151, 172, 194, 218, 242, 269},
         {62, 74, 87, 101, 116, 131, 148, 166, 185, 205},
         {46, 54, 64, 74, 85, 97, 109, 122, 136, 151},
         {28, 34, 40, 46, 53, 60, 68, 76, 85, 94},
         {12, 14, 17, 19, 22, 25, 29, 32, 36, 40},
         {7, 9, 10, 12, 13, 15, 17, 19, 22, 24},
     }}},
    {nullptr,  // derived
     kConeRatios,
     kConeSpeeds,
     {{
         {208, 248, 291, 338, 388, 441, 498, 558, 622, 689},
         {160, 191, 224, 260, 298, 339, 383, 429, 478, 530},
         {113, 134, 158, 183, 210, 239, 270, 303, 337, 374},
         {91, 108, 127, 147, 169, 192, 217, 243, 271, 300},
         {69, 83, 97, 112, 129, 147, 166, 186, 207, 229},
         {51, 61, 71, 82, 95, 108, 122, 136, 152, 168},
         {32, 38, 44, 51, 59, 67, 76, 85, 95, 105},
         {13, 16, 19, 22, 25, 28, 32, 36, 40, 44},
         {8, 10, 11, 13, 15, 17, 19, 22, 24, 27},
     }}},
    {nullptr,  // the row 0.40 given, the others derived
     kConeRatios,
     kConeSpeeds,
     {{
         {232, 276, 320, 377, 432, 492, 555, 623, 695, 770},
         {179, 213, 250, 290, 332, 378, 427, 479, 533, 591},
         {126, 150, 176, 204, 234, 267, 301, 337, 376, 417},
         {101, 120, 141, 164, 188, 214, 242, 271, 302, 334},
         {77, 92, 108, 125, 144, 164, 185, 207, 231, 256},
         {57, 68, 79, 92, 106, 120, 136, 152, 169, 188},
         {35, 42, 49, 57, 66, 75, 84, 95, 105, 117},
         {15, 18, 21, 24, 28, 32, 36, 40, 45, 50},
         {9, 11, 13, 15, 17, 19, 21, 24, 27, 30},
     }}},
}};

// Bag filter: its resistance (Pa) by the air flow per 1 m2 of fabric qm (m3/h).
constexpr Curve<28> kBagFilter = {
    "[6] Номограмма рис VII-1 стр. 214 ",
    {15, 20, 25, 30,  35,  40,  45,  50,  55,  60,  65,  70,  75,  80,
     85, 90, 95, 100, 105, 110, 115, 120, 125, 130, 135, 140, 145, 150},
    {250, 280, 330, 360, 400, 440, 480, 500,  540,  580,  610,  640,  680,  710,
     740, 780, 810, 850, 890, 920, 950, 1000, 1030, 1060, 1100, 1130, 1160, 1200}};

// Fabric filter: the loss (Pa) by qm, one curve per fabric in the order of the choice.
constexpr std::array<double, 7> kFabricFlows = {600, 800, 1000, 2000, 3000, 4000, 5000};
// One loss curve per fabric on the common qm axis. Only the first curve carries the source, which
// FabricText prints once for all three. The order matches kFabricNames and the choice values 0 to
// 2 that FabricOf reads from ns.
constexpr std::array<Curve<7>, 3> kFabric = {{
    {"[1] Таблица 1-25 стр. 43", kFabricFlows, {13.7, 17.7, 22.6, 51, 85, 124, 167}},
    {nullptr, kFabricFlows, {88, 107, 135, 289, 452, 648, 816}},
    {nullptr, kFabricFlows, {107, 137, 167, 343, 520, 716, 912}},
}};
// Labels of the fabric radio group and of each fabric's row in FabricText.
constexpr std::array<const char*, 3> kFabricNames = {"Миткаль ", "Молесхин", "Байка"};

// ---- Coefficients, after the common frame ------------------------------------------------

long double Result(EpsilonContext& ctx, long double eps) {
    // Logs the coefficient with three decimals and passes it through unchanged, so each kind can
    // end with return Result(...).
    ctx.Line("eps= " + Num(eps, 3));
    return eps;
}

// The section values these kinds read; all 0 without a section.
ShemRecord SectionOf(const EpsilonContext& ctx) {
    // Returns a copy, so a kind without a section reads dei, fi and vi as zeros instead of
    // following a null pointer.
    return ctx.section ? *ctx.section : ShemRecord{};
}

// Area fi of the section with that number, or 0 when FindSection finds none.
double AreaOf(const EpsilonContext& ctx, std::int32_t number) {
    const ShemRecord* s = ctx.FindSection(number);
    return s ? s->fi : 0;
}

// The small area fo and the large area f1 of a section pair, in m2 as logged.
struct PairAreas {
    double fo, f1;
};

// The small and the large area of the pair, whichever section holds which.
PairAreas AreasOfPair(const MestRecord& m, EpsilonContext& ctx) {
    // min and max make the result independent of which field holds which section: 0.2 in ns and
    // 0.05 in np still give fo 0.05 and f1 0.2.
    const double a = AreaOf(ctx, m.ns), b = AreaOf(ctx, m.np);
    const double fo = std::min(a, b), f1 = std::max(a, b);
    ctx.Line("Площадь малого сечения fo= " + FormatFloatGeneral(fo) +
             " (м2), Площадь большого сечения f1=" + FormatFloatGeneral(f1) + " (м2)");
    return {fo, f1};
}

// fo/f1 of the pair, between 0 and 1 when both areas are positive.
long double PairRatio(const MestRecord& m, EpsilonContext& ctx) {
    const PairAreas p = AreasOfPair(m, ctx);
    return Quotient(p.fo, p.f1);
}

long double Expansion(const KindDescriptor&, MestRecord& m, EpsilonContext& ctx) {
    // Sudden expansion: with fo/f1 = 0.25, x = 0.75 and eps = 0.5625.
    const long double x = 1 - PairRatio(m, ctx);
    const long double eps = x * x;
    ctx.Line("eps=(1-fo/f1)^2= " + Num(eps, 3));
    return eps;
}

// The handbook's coefficient is referred to the velocity in the narrow section, but the
// record sits on its own section and the loss is taken with that section's dynamic
// pressure: hosted on the wide section it is converted by (f/fo)^2.
long double Contraction(const KindDescriptor&, MestRecord& m, EpsilonContext& ctx) {
    const PairAreas p = AreasOfPair(m, ctx);
    // The handbook coefficient on the narrow section: fo 0.05 and f1 0.2 give 0.5*(1 - 0.25) =
    // 0.375.
    long double eps = 0.5L * (1 - Quotient(p.fo, p.f1));
    ctx.Line("eps=0.5*(1-fo/f1)= " + Num(eps, 3));
    // Without a positive small area the conversion would divide by it, so the coefficient is 0.
    if (!(p.fo > 0)) return Result(ctx, 0);
    const double host = AreaOf(ctx, m.N_uch);
    // Only a host with a known area different from fo is converted, since on the narrow section k
    // would be 1. Hosted on the wide section of the example, k = 0.2/0.05 = 4 and eps = 0.375*16 =
    // 6.0.
    if (host > 0 && host != p.fo) {
        const long double k = Quotient(host, p.fo);
        eps *= k * k;
        ctx.Line("Приведение к скорости на участке № " + std::to_string(m.N_uch) +
                 " площадью f=" + FormatFloatGeneral(host) + " (м2)");
        ctx.Line("eps=0.5*(1-fo/f1)*(f/fo)^2= " + Num(eps, 3));
    }
    return eps;
}

long double Throttle(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    ctx.Line("Найду eps для n= " + Num(m.A) + ", alf= " + Num(m.alf) + " (град.)");
    const NumberTable& t = kind.tables[0];
    // A row for each whole number of blades the table has; any other number gives 0.
    const auto row = std::find(t.rows.begin(), t.rows.end(), m.A);
    // The match is exact equality against the table's blade counts, so 2.5 or 0 blades find no row
    // and give 0.
    if (row == t.rows.end()) return Result(ctx, 0);
    // The angle is held to the table's range of 0 to 90 degrees, so 95 is read as 90 and a
    // negative angle as 0.
    const double alf = std::clamp(m.alf, t.columns.front(), t.columns.back());
    // r picks the values of the matching blade count, which are then interpolated along the angle
    // columns.
    const auto r = static_cast<std::size_t>(row - t.rows.begin());
    return Result(ctx, Interpolate1D(t.columns, t.values[r], alf, 0));
}

long double GateRound(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    // dei comes from the host section and is 0 without one. h/d from Ratio is the key into the
    // gate curve.
    const double d = SectionOf(ctx).dei;
    ctx.Line("Найду eps для d= " + Num(d) + " (мм), h= " + Num(m.h) + " (мм)");
    return Result(ctx, Lookup(kind.tables[0], Ratio(m.h, d)));
}

long double GateRect(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    // Works as GateRound does, but on kGateRect, with dei logged as the equivalent diameter of the
    // rectangular section.
    const double d = SectionOf(ctx).dei;
    ctx.Line("Найду eps для dэкв= " + Num(d) + " (мм), h= " + Num(m.h) + " (мм)");
    return Result(ctx, Lookup(kind.tables[0], Ratio(m.h, d)));
}

long double Orifice(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    // fo is the hole's area from its diameter D and f1 the host section's area. Their quotient is
    // the key into the orifice curve.
    const long double fo = RoundArea(m.D);
    const double f1 = SectionOf(ctx).fi;
    ctx.Line("Найду eps для f1= " + Num(f1, 4) + " (м2), foтв= " + Num(fo, 4) + " (м2)");
    return Result(ctx, Lookup(kind.tables[0], static_cast<double>(Quotient(fo, f1))));
}

// A loss in Pa as the coefficient that gives it back on the section: the section's loss is
// k2*kp*ntr*eps*ddi.
long double LossAsCoefficient(long double dP, const ShemRecord& s, EpsilonContext& ctx) {
    // Inverts the section loss, eps = dP/(ddi*k2*kp*ntr), so that the section's own product gives
    // dP back. For dP 315 Pa, ddi 60 Pa and k2, kp and ntr all 1, eps = 5.25.
    const long double eps = Quotient(dP, static_cast<long double>(s.ddi) * s.k2 * s.kp * s.ntr);
    ctx.Line("eps= dP/(ddi*k2*kp*ntr)= " + Num(eps, 3));
    return eps;
}

// The table of the cone angle nearest the record's (the dialog offers only the four).
std::size_t ConeTable(double alf) {
    // Picks the nearest angle by absolute difference. The strict < keeps the earlier angle on a
    // tie, so 22.5 gives 20 and 28 gives 30. Any angle maps to one of the four tables.
    std::size_t best = 0;
    for (std::size_t i = 1; i < kConeAngles.size(); ++i)
        if (std::abs(alf - kConeAngles[i]) < std::abs(alf - kConeAngles[best])) best = i;
    return best;
}

long double ConicalOrifice(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    const ShemRecord s = SectionOf(ctx);
    ctx.Line("Найду eps для d1= " + Num(s.dei) + " (мм), d2= " + Num(m.D) +
             " (мм), v1= " + Num(s.vi, 2) + " (м/с), alf= " + Num(m.alf) + " (град.)");
    // (d2/d1)^2 is the area ratio v1/v2 of the table's rows: d2 200 mm in a 250 mm duct gives 0.8,
    // squared 0.64.
    const long double d = Quotient(m.D, s.dei);
    // With no velocity the ratio is also taken as 0.
    const double ratio = s.vi == 0 ? 0 : static_cast<double>(d * d);
    // A two-way lookup in the table of the nearest cone angle, with rows by area ratio and columns
    // by v1. The result is a loss in Pa, not a coefficient.
    const long double dP = Lookup(kind.tables[ConeTable(m.alf)], ratio, s.vi);
    ctx.Line("Потеря давления на диафрагме dP= " + Num(dP, 3) + " (Па)");
    return LossAsCoefficient(dP, s, ctx);
}

long double Cyclone(const KindDescriptor&, MestRecord&, EpsilonContext& ctx) {
    const ShemRecord s = SectionOf(ctx);
    // Air density comes from the context and the velocity from the host section. Without a section
    // vi is 0, and so is the loss.
    const long double ro = ctx.airDensity, v = s.vi;
    ctx.Line("Найду eps для плотности Ro= " + Num(ro, 3) + " (кг/м3), скорости vi= " + Num(v, 2) +
             " (м/с)");
    // Loss in Pa: at vi 10 m/s and Ro 1.2 kg/m3, dP = 5.25*100*1.2/2 = 315.
    const long double dP = 5.25L * v * v * ro / 2;
    ctx.Line("Потеря давления на Циклоне составит dP=5.25*vi^2*ro/2= " + Num(dP, 3) + " (Па)");
    return LossAsCoefficient(dP, s, ctx);
}

long double Heater(const KindDescriptor&, MestRecord& m, EpsilonContext& ctx) {
    ctx.Line("Принято пользователем eps=" + Num(m.eps, 3));
    // The typed eps is taken as it is; no table or section value is read.
    return m.eps;
}

// A filter's loss typed by the user, or the one its table gives for qm.
long double FilterLoss(MestRecord& m, EpsilonContext& ctx, const NumberTable& table,
                       const char* found) {
    // With ne_raschet set, the loss typed into A is used and the table is skipped.
    if (m.ne_raschet) {
        ctx.Line("Принято пользователем Потеря давления dP=" + Num(m.A, 3));
        return m.A;
    }
    ctx.Line("Найду потерю давления для qm= " + Num(m.B, 1) + " (м3/ч)");
    // qm from B is looked up on the filter's curve; for the bag filter, qm 50 gives 500 Pa. The
    // loss is returned as it is, not turned into a coefficient.
    const long double dP = Lookup(table, m.B);
    ctx.Line(found + Num(dP, 3));
    return dP;
}

long double BagFilter(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    // The bag filter has a single curve, tables[0].
    return FilterLoss(m, ctx, kind.tables[0], "Потеря давления на фильтре (Па) = ");
}

// The fabric held in ns; a value the choice does not know is its first fabric.
std::size_t FabricOf(const MestRecord& m) {
    // Here ns holds the fabric radio group's index, not a section number. A negative value or one
    // above 2 falls back to fabric 0.
    return m.ns >= 0 && static_cast<std::size_t>(m.ns) < kFabric.size()
               ? static_cast<std::size_t>(m.ns)
               : 0;
}

long double FabricFilter(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    // tables holds kFabric in the same order, so the index picks that fabric's curve.
    return FilterLoss(m, ctx, kind.tables[FabricOf(m)],
                      "Потеря давления на фильтре тканевом (Па) dP= ");
}

long double GivenLoss(const KindDescriptor&, MestRecord& r, EpsilonContext& ctx) {
    // Returns the loss typed into A, unchanged.
    ctx.Line("Принято пользователем потеря давления dP=" + Num(r.A, 3));
    return r.A;
}

// ---- Checks -------------------------------------------------------------------------------

constexpr const char* kForgotSmall = "Вы забыли ввести номер участка с малым сечением !";
constexpr const char* kForgotLarge = "Вы забыли ввести номер участка с большим сечением !";

// sectionFields lists the host field first: ns then np for the expansion, np then ns for the
// contraction. So the message names the first empty combo box. A zero is caught before the
// equality test, so two unset fields report a missing section, not equal numbers.
std::optional<std::string> CheckPair(const KindDescriptor& kind, const ElementEntry& e) {
    // Asked in the order of the dialog's combo boxes: the host first.
    for (auto field : kind.sectionFields)
        if (e.record.*field == 0)
            return std::string(field == &MestRecord::ns ? kForgotSmall : kForgotLarge);
    // The same section at both ends would make fo equal to f1.
    if (e.record.ns == e.record.np)
        return std::string("Номера участков с большим и малым сечением|должны быть разными !");
    return CheckTypedEps(kind, e);
}

std::optional<std::string> CheckThrottle(const KindDescriptor& kind, const ElementEntry& e) {
    const MestRecord& r = e.record;
    // The angle and the blade count are required only while e.ready is false; the upper bound
    // below is checked in both cases.
    if (!e.ready) {
        // !(x > 0) refuses zero and negative values, and any value that fails the comparison.
        if (!(r.alf > 0)) return std::string("Вы забыли ввести угол наклона створок");
        if (!(r.A > 0)) return std::string("Вы забыли ввести число створок");
    }
    // The throttle table has rows only for 1 to 5 blades.
    if (r.A > 5) return std::string("Число створок не может быть больше 5");
    return CheckTypedEps(kind, e);
}

// ---- Descriptions and panel lines --------------------------------------------------------

std::string WithEps(std::string text, const MestRecord& r, bool withCoefficient) {
    // Appends the record's eps only when asked, after the kind's own text.
    if (withCoefficient) text += ", eps=" + Num(r.eps, 3);
    return text;
}

std::string DescribePair(const KindDescriptor&, const MestRecord& r, bool withCoefficient) {
    return WithEps(" номер участка с малым сечением =" + Num(r.ns) + ", " +
                       " номер участка с большим сечением=" + Num(r.np) + " ",
                   r, withCoefficient);
}

PanelLines PanelOfPair(const KindDescriptor&, const MestRecord& r) {
    // Shows the two section numbers and the coefficient; the last two panel lines stay empty.
    return {"Номер участка с малым сечением= " + Num(r.ns),
            "Номер участка с большим сечением= " + Num(r.np), PanelEpsLine(r), "", ""};
}

std::string DescribeThrottle(const KindDescriptor&, const MestRecord& r, bool withCoefficient) {
    return WithEps(" n=" + Num(r.A) + ", " + " alf=" + Num(r.alf) + " (град.)", r, withCoefficient);
}

// The inputs, then the coefficient on the third line.
PanelLines PanelEpsThird(const KindDescriptor& kind, const MestRecord& r) {
    PanelLines lines;
    for (std::size_t i = 0; i < kind.inputs.size() && i < 2; ++i) {
        const InputField& in = kind.inputs[i];
        lines[i] = in.panel + Num(r.*in.field) + " (" + in.unit + ")";
    }
    lines[2] = PanelEpsLine(r);
    return lines;
}

PanelLines PanelOfThrottle(const KindDescriptor& kind, const MestRecord& r) {
    PanelLines lines = PanelEpsThird(kind, r);
    lines[0] = kind.inputs[0].panel + Num(r.A) + " ";
    return lines;
}

std::string DescribeConicalOrifice(const KindDescriptor&, const MestRecord& r,
                                   bool withCoefficient) {
    return WithEps(" d2=" + Num(r.D) + " (мм) " + " alf=" + Num(r.alf) + " (град.)", r,
                   withCoefficient);
}

PanelLines PanelOfConicalOrifice(const KindDescriptor& kind, const MestRecord& r) {
    PanelLines lines = PanelEpsThird(kind, r);
    lines[1] = std::string(kind.choices[0].panel) + Num(r.alf) + " (град.)";
    return lines;
}

std::string DescribeEpsOnly(const KindDescriptor&, const MestRecord& r, bool withCoefficient) {
    // Only the coefficient, and an empty string when it is not asked for.
    return withCoefficient ? " eps=" + Num(r.eps, 3) : std::string();
}

PanelLines PanelOfEpsOnly(const KindDescriptor&, const MestRecord& r) {
    return {"", "", PanelEpsLine(r), "", ""};
}

std::string DescribeFilter(const KindDescriptor&, const MestRecord& r, bool withCoefficient) {
    // qm is always written; the loss kept in A is added only with withCoefficient.
    std::string text = " qm=" + Num(r.B) + " (м3/ч) ";
    if (withCoefficient) text += ", потеря давления=" + Num(r.A, 3) + " (Па) ";
    return text;
}

PanelLines PanelOfFilter(const KindDescriptor& kind, const MestRecord& r) {
    return {kind.inputs[0].panel + Num(r.B) + " (м3/ч)", "",
            "Потеря давления на фильтре (Па) = " + Num(r.A, 3), "", ""};
}

std::string DescribeGivenLoss(const KindDescriptor&, const MestRecord& r, bool) {
    // withCoefficient is ignored, because the typed loss is the whole description.
    return " Потеря давления на участке P=" + Num(r.A, 3) + " (Па) ";
}

PanelLines PanelOfGivenLoss(const KindDescriptor&, const MestRecord& r) {
    return {"Потеря давления на участке P=" + Num(r.A) + " (Па)", "", "", "", ""};
}

// ---- Inputs -------------------------------------------------------------------------------

const InputField kBlades = {
    .label = "Число створок n:",
    .field = &MestRecord::A,
    .symbol = "n",
    .unit = "шт.",
    .panel = "Число створок n= ",
};
// Neither this input nor kBlades has a forgotten message, because CheckThrottle reports a missing
// angle and blade count itself.
const InputField kBladeAngle = {
    .label = "Угол наклона створок к оси \nклапана alf (град.):",
    .field = &MestRecord::alf,
    .symbol = "alf",
    .unit = "град.",
    .panel = "Угол наклона створок к оси клапана alf= ",
};
// Shared by both gates; GateRound and GateRect divide h by the section's diameter.
const InputField kLift = {
    .label = "Высота подъема шибера  h (мм):",
    .field = &MestRecord::h,
    .symbol = "h",
    .unit = "мм",
    .panel = "Высота подъема шибера h=",
    .forgotten = "Вы забыли ввести высоту подъема шибера",
};
// Writes the same field D as kConeDiameter, under a different symbol; Orifice turns it into the
// hole's area with RoundArea.
const InputField kOrificeDiameter = {
    .label = "Диаметр отверстия диафрагмы  do (мм):",
    .field = &MestRecord::D,
    .symbol = "do",
    .unit = "мм",
    .panel = "Диаметр отверстия диафрагмы do=",
    .forgotten = "Вы забыли ввести диаметр отверстия диафрагмы !",
    .plausible = {LimitOf::DuctWidth},
};
const InputField kConeDiameter = {
    .label = "Диаметр диафрагмы d2 (мм):",
    .field = &MestRecord::D,
    .symbol = "d2",
    .unit = "мм",
    .panel = "Диаметр отверстия диафрагмы d2= ",
    .forgotten = "Вы забыли ввести диаметр диафрагмы !",
    .plausible = {LimitOf::DuctWidth},
};
// Shared by both filter kinds; FilterLoss looks up its value, which is shown with one decimal.
const InputField kFabricFlow = {
    .label = "Расход воздуха на 1м2 \nфильтрующей ткани, qm (м3/час):",
    .field = &MestRecord::B,
    .symbol = "qm",
    .unit = "м3/ч",
    .panel = "Расход воздуха на 1м2 фильтрующей ткани, qm= ",
    .forgotten = "Вы забыли ввести расход воздуха|через 1 м2 ф/ткани",
    .decimals = 1,
    .plausible = {LimitOf::TableEnd},
};

// The values are the four kConeAngles, so alf gets one of them and ConeTable finds it exactly.
const ChoiceInput kConeAngle = {
    .label = "Угол раскрытия alf (град.):",
    .look = ChoiceLook::Combo,
    .name = "ComboBox4",
    .field = &MestRecord::alf,
    .items = {"20 (град.)", "25 (град.)", "30 (град.)", "35 (град.)"},
    .values = {kConeAngles.begin(), kConeAngles.end()},
    .afterInputs = true,
    .panel = "Угол диафрагмы alf= ",
};
// Writes the chosen index, 0 to 2, into ns, where FabricOf reads it back.
const ChoiceInput kFabricChoice = {
    .label = "  Фильтрующая ткань  ",
    .name = "RadioGroup1",
    .intField = &MestRecord::ns,
    .items = {kFabricNames.begin(), kFabricNames.end()},
    .values = {0, 1, 2},
};

// ---- Table texts --------------------------------------------------------------------------

std::vector<std::string> ConeText() {
    // Starts with the source line, then gives each cone angle a heading with its tg and its grid.
    // It ends with notes on how the derived cells were computed and how d2 and the cone length
    // follow.
    std::vector<std::string> lines = {kConeSource};
    for (std::size_t i = 0; i < kCone.size(); ++i) {
        lines.push_back("alf=" + FormatFloatGeneral(kConeAngles[i]) +
                        " (град.)   tg(alf)=" + kConeSlopes[i] + "   потеря давления dP (Па):");
        const auto grid = PlainGridText(kCone[i], "v1/v2\\v1");
        lines.insert(lines.end(), grid.begin(), grid.end());
    }
    lines.insert(
        lines.end(),
        {"значения, не приведенные в источнике, рассчитаны: dP=zeta*F*1.2*v1^2/2, zeta "
         "строки по alf=20, F=1+1.173*(tg(alf)-0.364)",
         "(источник дает alf=20 при v1/v2 до 0.75 и alf=35 при v1/v2=0.4; строка 0.8 "
         "при alf=20 - по расширению струи)",
         "     v1 - скорость в воздуховоде, м/с; v1/v2=(d2/d1)^2",
         "Диаметр диафрагмы d2=d1*SQRT(v1/v2)", "Длина конуса (мм) l=(d1-d2)/(2*tg(alf))"});
    return lines;
}

// Builds one shared table: the qm header row comes from the first curve only, then each fabric
// adds its own row of values, labelled with its name.
std::vector<std::string> FabricText() {
    std::vector<std::string> lines = {kFabric[0].source,
                                      "потеря давления dP (Па) при расходе через 1 м2 ткани qm "
                                      "(м3/ч):"};
    for (std::size_t i = 0; i < kFabric.size(); ++i) {
        const auto curve = PlainCurveText(kFabric[i], "qm", kFabricNames[i]);
        if (i == 0) lines.push_back(curve[0]);
        lines.push_back(curve[1]);
    }
    return lines;
}

// Text for both pair kinds: the title, the source, the formula and what fo and f1 mean.
std::vector<std::string> PairText(const char* title, const char* formula) {
    return {title, "[2] прил. 22 стр. 288", formula, "     fo - площадь малого сечения, м2",
            "     f1 - площадь большого сечения, м2"};
}

// ---- The kinds ----------------------------------------------------------------------------

const char* const kSmallHost =
    "Участок с малым сечением:\n(на нем будет установлено \nместное сопротивление)";
// Caption of the first combo box for the contraction, whose host is the wide section; kSmallHost
// serves the expansion.
const char* const kLargeHost =
    "Участок с большим сечением:\n(на нем будет установлено \nместное сопротивление)";
// Caption for typing a ready loss, shared by both filter kinds.
constexpr const char* kFilterReady = "Ввод готовой потери давления на фильтре";

// Every kind in this file, registered as one family. Each descriptor ties its inputs, tables,
// table text and check, epsilon, describe and panel functions together.
const KindDescriptor kDevices[] = {
    {
        .code = 58,
        .heading = "Внезапное расширение потока",
        .look = {.picture = "58"},
        .layout = KindLayout::SectionPair,
        .sectionFields = {&MestRecord::ns, &MestRecord::np},
        .sectionCaptions = {kSmallHost, "Участок с большим сечением:"},
        .tableStyle = TableStyle::FixedText,
        .tableText =
            PairText("Внезапное расширение потока", "   Считать по формуле:eps=(1-fo/f1)^2"),
        .check = CheckPair,
        .epsilon = Expansion,
        .describe = DescribePair,
        .panel = PanelOfPair,
        .acoustic = AcousticRole::None,
    },
    {
        .code = 59,
        .heading = "Внезапное сужение потока",
        .look = {.picture = "59"},
        .layout = KindLayout::SectionPair,
        .sectionFields = {&MestRecord::np, &MestRecord::ns},
        .sectionCaptions = {kLargeHost, "Участок с малым сечением:"},
        .tableStyle = TableStyle::FixedText,
        .tableText =
            PairText("Внезапное сужение потока", "   Считать по формуле:eps=0.5*(1-fo/f1)"),
        .check = CheckPair,
        .epsilon = Contraction,
        .describe = DescribePair,
        .panel = PanelOfPair,
        .acoustic = AcousticRole::None,
    },
    {
        .code = 60,
        .heading = "Дроссель-клапан",
        .look = {.picture = "60"},
        .role = ThrottleRole::Valve,
        .inputs = {kBlades, kBladeAngle},
        .tables = {kThrottle},
        .tableText = Join(
            {{kThrottle.source},
             PlainGridText(kThrottle, "n\\alf"),
             {"     n - число створок", "     alf - угол наклона створок к оси клапана, град."}}),
        .check = CheckThrottle,
        .epsilon = Throttle,
        .describe = DescribeThrottle,
        .panel = PanelOfThrottle,
        .acoustic = AcousticRole::Device,
    },
    {
        .code = 61,
        .heading = "Шибер для круглого воздуховода",
        .look = {.picture = "61", .shape = ShapeFit::RoundOnly},
        .role = ThrottleRole::RoundGate,
        .inputs = {kLift},
        .tables = {kGateRound},
        .tableText = Join({{kGateRound.source},
                           PlainCurveText(kGateRound, "h/d", "eps"),
                           {"     h - высота подъема шибера", "     d - диаметр воздуховода"}}),
        .epsilon = GateRound,
        .panel = PanelEpsThird,
        .acoustic = AcousticRole::Device,
    },
    {
        .code = 62,
        .heading = "Шибер для прямоугольного воздуховода",
        .look = {.picture = "61", .shape = ShapeFit::RectOnly},
        .role = ThrottleRole::RectGate,
        .inputs = {kLift},
        .tables = {kGateRect},
        .tableText = Join(
            {{kGateRect.source},
             PlainCurveText(kGateRect, "h/d", "eps"),
             {"     h - высота подъема шибера", "     d - эквивалентный диаметр воздуховода"}}),
        .epsilon = GateRect,
        .panel = PanelEpsThird,
        .acoustic = AcousticRole::Device,
    },
    {
        .code = 63,
        .heading = "Диафрагма с острой кромкой",
        .look = {.picture = "63"},
        .role = ThrottleRole::Orifice,
        .inputs = {kOrificeDiameter},
        .tables = {kOrifice},
        .tableText = Join(
            {{kOrifice.source},
             PlainCurveText(kOrifice, "fo/f1", "eps"),
             {"     fo - площадь отверстия диафрагмы", "     f1 - площадь сечения воздуховода"}}),
        .epsilon = Orifice,
        .panel = PanelEpsThird,
        .acoustic = AcousticRole::Device,
    },
    {
        .code = 64,
        .heading = "Диафрагма конусная",
        .look = {.picture = "64"},
        .role = ThrottleRole::ConicalOrifice,
        .inputs = {kConeDiameter},
        .choices = {kConeAngle},
        .tables = {kCone[0], kCone[1], kCone[2], kCone[3]},
        .tableText = ConeText(),
        .epsilon = ConicalOrifice,
        .describe = DescribeConicalOrifice,
        .panel = PanelOfConicalOrifice,
        .acoustic = AcousticRole::Device,
    },
    {
        // Only the typed coefficient, which is always taken.
        .code = 65,
        .heading = "Калорифер",
        .look = {.picture = "65"},
        .readyCaption = nullptr,
        .tableStyle = TableStyle::FixedText,
        .tableText = {"Калорифер - ввод готовой величины eps", ""},
        .epsilon = Heater,
        .describe = DescribeEpsOnly,
        .panel = PanelOfEpsOnly,
        .acoustic = AcousticRole::None,
    },
    {
        .code = 66,
        .heading = "Фильтр матерчатый рукавный типа ФВ и ФВВ (для аспирации)",
        .look = {.picture = "66"},
        .inputs = {kFabricFlow},
        .readyCaption = kFilterReady,
        .typedLabel = "Потеря давления (Па)",
        .typedCoefficient = TypedCoefficient::ByKind,
        .lossInA = true,
        .lossText = "Потеря давления на фильтре рукавном типа ФВ и ФВВ (для аспирации)",
        .tables = {kBagFilter},
        .tableText = Join({{kBagFilter.source},
                           PlainCurveText(kBagFilter, "qm", "dP", 14),
                           {"     qm - расход воздуха на 1 м2 фильтрующей ткани, м3/ч",
                            "     dP - сопротивление фильтра, Па"}}),
        .epsilon = BagFilter,
        .describe = DescribeFilter,
        .panel = PanelOfFilter,
        .acoustic = AcousticRole::None,
    },
    {
        .code = 77,
        .heading = "Фильтр тканевый (незапыленный) для вентиляции",
        .look = {.picture = "66"},
        .inputs = {kFabricFlow},
        .choices = {kFabricChoice},
        .readyCaption = kFilterReady,
        .typedLabel = "Потеря давления (Па)",
        .typedCoefficient = TypedCoefficient::ByKind,
        .lossInA = true,
        .lossText = "Потеря давления на фильтре тканевом (незапыленный) для вентиляции",
        .tables = {kFabric[0], kFabric[1], kFabric[2]},
        .tableText = FabricText(),
        .epsilon = FabricFilter,
        .describe = DescribeFilter,
        .panel = PanelOfFilter,
        .acoustic = AcousticRole::None,
    },
    {
        .code = 67,
        .heading = "Циклон батарейный типа 4БЦШ (для аспирации)",
        .look = {.picture = "67"},
        .tableStyle = TableStyle::FixedText,
        .tableText = {"Циклон батарейный типа 4БЦШ (для аспирации)",
                      "   потерю давления считать по формуле:", "   p=5.25*v^2*ro/2",
                      "   где: v - скорость воздуха, м/с", "        ro - плотность воздуха, кг/м3"},
        .epsilon = Cyclone,
        .describe = DescribeEpsOnly,
        .panel = PanelOfEpsOnly,
        .acoustic = AcousticRole::None,
    },
    {
        // A loss in Pa typed by the user: no coefficient, no reference table.
        .code = 68,
        .heading = "Потеря давления на участке",
        .look = {.picture = "65", .name = "Потеря давления на участке (Па)"},
        .readyCaption = nullptr,
        .typedLabel = "Потеря давления (Па)",
        .typedCoefficient = TypedCoefficient::ByKind,
        .lossInA = true,
        .lossText = "Потеря давления на участке принята пользователем",
        .tableStyle = TableStyle::None,
        .check = NoChecks,
        .epsilon = GivenLoss,
        .describe = DescribeGivenLoss,
        .panel = PanelOfGivenLoss,
        .acoustic = AcousticRole::None,
    },
};

}  // namespace

void RegisterDevices(KindRegistry& registry) {
    // Declared static constexpr, so the family's storage outlasts this call.
    static constexpr KindFamily kFamily = {"расширение,сжатие", SymbolKind::Device};
    registry.Add(kFamily, kDevices);
}

}  // namespace kvilon
