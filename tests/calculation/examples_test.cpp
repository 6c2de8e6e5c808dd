// The example schemes calculated end to end. The expected numbers were worked out by hand
// from the formulas and the reference tables (see the comments), not taken from a run.

#include <gtest/gtest.h>

#include <algorithm>

#include "calc_fixture.hpp"
#include "support/numbers.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

using testing::Calc;

std::unique_ptr<Calc> Load(const std::string& name) {
    auto c = std::make_unique<Calc>(0);
    EXPECT_TRUE(ReadTableSet(std::string(KVILON_EXAMPLES) + "/" + name, c->ws.scheme.Tables()));
    ParametersFromParam(c->ws);
    EXPECT_EQ(c->Run(), CalcOutcome::Calculated);
    return c;
}

double PathLoss(Calc& c, std::initializer_list<int> path) {
    long double sum = 0;
    for (int n : path) sum += c.S(n).poter;
    return static_cast<double>(RoundDecimals(3, sum));
}

TEST(Examples, OfficeSupply) {
    auto c = Load("office-supply.sxm");
    // Section 1: 300 m3/h at 3 m/s -> fpi 0.028, dri 0.189 -> 200 mm; vi 2.654, ddi 4.226,
    // Re 35386, lamda 0.02401, ri 0.507, rli 0.507*3. Bend r/d 1.25, 90 deg: eps 0.19.
    const auto& s1 = c->S(1);
    EXPECT_EQ(s1.D, 200);
    EXPECT_EQ(s1.vi, 2.65);
    EXPECT_EQ(s1.ri, 0.507);
    EXPECT_EQ(s1.ptr, 1.521);
    EXPECT_EQ(s1.eps, 0.19);
    EXPECT_EQ(s1.pmsi, 0.803);
    EXPECT_EQ(s1.poter, 2.324);
    // Section 8: 3800 m3/h at 7 m/s -> fpi 0.151 -> 400 x 400; vi 6.597; used steel (ke 0.2):
    // ntr 1.051 between the rows 6.4 and 6.6; ri 1.180 -> rli 16.52 -> ptr 17.364. Two bends
    // r/b 1.5 (0.17 each), a/b 1 (C 1): eps 0.34 -> 9.332 Pa, plus 320 Pa given.
    const auto& s8 = c->S(8);
    EXPECT_EQ(s8.A, 400);
    EXPECT_EQ(s8.B, 400);
    EXPECT_EQ(s8.ntr, 1.051);
    EXPECT_EQ(s8.ptr, 17.364);
    EXPECT_EQ(s8.eps, 0.34);
    EXPECT_EQ(s8.pmsi, 329.332);
    EXPECT_EQ(s8.poter, 346.696);
    // The main line runs from the fan (9) to the end of branch 10.
    EXPECT_EQ(c->S(10).napor, 0);
    EXPECT_EQ(static_cast<double>(c->values.Poter), PathLoss(*c, {9, 8, 7, 6, 5, 4, 3, 2, 10}));
    EXPECT_EQ(static_cast<double>(c->values.Poter), 571.245);
    EXPECT_EQ(static_cast<double>(c->values.q_vent), 4180);
    // The office ends have air distributors and grilles; each stays below the excess head of
    // its branch, so the main line keeps its end. Section 14: the sharp elbow of 90 deg
    // (1.2) and the distributor ВП-2 (3.33).
    EXPECT_EQ(c->S(14).eps, 4.53);
}

TEST(Examples, WorkshopAspiration) {
    auto c = Load("workshop-aspiration.sxm");
    // Section 1: 1100 m3/h at 17 m/s -> fpi 0.018, dri 0.151 -> 160 mm; vi 15.205, ddi 138.711,
    // lamda 0.018771, ri 16.2737 kept unrounded -> rli 65.095. Bend r/d 1.875 (0.155) and a
    // smooth bend r/d above 2 at 45 deg (3 x 0.09): eps 0.425 -> 58.952 Pa.
    const auto& s1 = c->S(1);
    EXPECT_EQ(s1.D, 160);
    EXPECT_EQ(s1.rli, 65.095);
    EXPECT_EQ(s1.eps, 0.425);
    EXPECT_EQ(s1.pmsi, 58.952);
    // Section 7: 8600 m3/h at 19 m/s -> fpi 0.126, dri 0.401 -> 450 mm; vi 15.028, ddi 135.505,
    // ri 4.37114 -> rli 52.454. Segmented bend r/d 2: 0.35 -> 47.427 Pa, plus the cyclone 850 Pa.
    const auto& s7 = c->S(7);
    EXPECT_EQ(s7.D, 450);
    EXPECT_EQ(s7.ptr, 52.454);
    EXPECT_EQ(s7.pmsi, 897.427);
    EXPECT_EQ(s7.poter, 949.881);
    // Section 10: a bend r/d 1.875 at 90 deg (0.17 - 0.75 * 0.02 = 0.155) and the machine's
    // conical collector lv/d 0.1 at 30 deg (0.55).
    EXPECT_EQ(c->S(10).eps, 0.705);
    // Section 8, after the fan: vanes r/d 0.2 (0.35 - 0.15 / 0.14 * 0.1 = 0.243), the exhaust
    // hood h/d 0.508 (1.146) and the diffuser fo/f1 0.6 at 10 deg (0.4). Without the diffuser
    // the section lost 123.489 Pa on eps 1.389; it adds 0.4 / 1.389 of that, 35.562 Pa.
    EXPECT_EQ(c->S(8).eps, 1.789);
    EXPECT_EQ(c->S(11).napor, 0);
    EXPECT_EQ(static_cast<double>(c->values.Poter), PathLoss(*c, {8, 7, 6, 5, 4, 3, 11}));
    EXPECT_EQ(static_cast<double>(c->values.Poter), 1773.422);  // 1737.86 + 35.562
}

TEST(Examples, ResidentialGravity) {
    auto c = Load("residential-gravity.sxm");
    // Outside 5 C (1.269 kg/m3), inside 20 C (1.205). First floor: shaft 2.5 + slab 0.3 + four
    // storeys of 2.7 + 0.3 + attic 1.8 + 0.3 = 16.9 m; 0.064 * 9.8 * 16.9 = 10.600 Pa.
    const auto& s14 = c->S(14);
    EXPECT_DOUBLE_EQ(s14.H_etag, 16.9);
    EXPECT_EQ(s14.grav_p, 10.6);
    // Brick channel 140 x 270: dei 184.39, vi 0.661, ntr 1.351 (ke 4), kp 1.004, ri 0.061371,
    // rli 0.797823 -> ptr 1.083; sharp elbow a/b 0.519: eps 1.278 -> 0.458 Pa.
    EXPECT_EQ(s14.ri, 0.061371);
    EXPECT_EQ(s14.ptr, 1.083);
    EXPECT_EQ(s14.eps, 1.278);
    EXPECT_EQ(s14.pmsi, 0.458);
    EXPECT_EQ(s14.poter, 1.541);
    // Fifth floor: 2.8 + 2.1 = 4.9 m -> 3.073 Pa.
    EXPECT_EQ(c->S(15).grav_p, 3.073);
    // No deflector: the shaft starts at 0 and the heads fall by the losses on the way.
    EXPECT_EQ(c->S(7).napor1, 0);
    EXPECT_EQ(c->S(24).napor, -PathLoss(*c, {7, 6, 19, 24}));
    auto v = c->ResultTexts();
    EXPECT_NE(std::find(v.begin(), v.end(),
                        "На участках № 1,15 не хватает гравитационного давления для преодоления "
                        "всех потерь на трение"),
              v.end());
}

TEST(Examples, DustAspiration) {
    auto c = Load("dust-aspiration.sxm");
    // Standard diameters: 1 (1200 m3/h at 18 m/s) 160 mm, 2 and 4 (2100 at 16) 225, 3 (2100 at
    // 14) 250, 5 (900 at 18) 140. Steel, ke 0.1: ntr 1; 20 C, 1.2 kg/m3: k2 = kp = 1.
    // Section 1: fi 0.020096 (0.0201), vi 16.587, ddi 165.078. Gate h 120 on d 160: h/d 0.75,
    // 0.44 + (0.17 - 0.44)*0.5 = 0.305; expansion into section 2 (fi 0.0397):
    // (1 - 0.0201/0.0397)^2 = 0.24374; eps 0.549 -> 0.549*165.078 = 90.628 Pa.
    EXPECT_EQ(c->S(1).D, 160);
    EXPECT_EQ(c->S(1).eps, 0.549);
    EXPECT_EQ(c->S(1).pmsi, 90.628);
    // Section 3: fi 0.0490625 (0.0491), vi 11.8896 (11.89), ddi 84.818. Contraction into
    // section 4: 0.5*(1 - 0.0397/0.0491) = 0.09572. Cyclone: 5.25*11.89^2*1.2/2 = 445.322 Pa,
    // eps 445.322/84.818 = 5.25033; eps 0.096 + 5.25033 = 5.346 -> 453.437 Pa, of which the
    // cyclone is its 445 Pa.
    EXPECT_EQ(c->S(3).D, 250);
    EXPECT_EQ(c->S(3).eps, 5.346);
    EXPECT_EQ(c->S(3).pmsi, 453.437);
    // Section 4: the bag filter at qm 60: 580 Pa, no coefficient.
    EXPECT_EQ(c->S(4).eps, 0);
    EXPECT_EQ(c->S(4).pmsi, 580);
    // Section 5: fi 0.015386 (0.0154), ddi 158.409. Throttle valve, 2 blades at 10 deg: 0.1;
    // orifice do 121: fo 0.0114932, fo/f1 0.74631, 0.97 + (0.65 - 0.97)*0.92621 = 0.67361;
    // eps 0.774 -> 122.609 Pa, which balances the branch with branch 1.
    EXPECT_EQ(c->S(5).eps, 0.774);
    EXPECT_EQ(c->S(5).pmsi, 122.609);
    // The main line runs from the fan through the filter and the cyclone to the end of the
    // throttled branch 5 (its loss just above that of branch 1) and holds both devices.
    EXPECT_GT(PathLoss(*c, {5}), PathLoss(*c, {1}));
    EXPECT_LT(PathLoss(*c, {5}), PathLoss(*c, {1}) * 1.05);
    EXPECT_EQ(static_cast<double>(c->values.Poter), PathLoss(*c, {4, 3, 2, 5}));
    EXPECT_GT(static_cast<double>(c->values.Poter), 580 + 445.322);
    EXPECT_LT(static_cast<double>(c->values.Poter), 1500);
}

TEST(Examples, SupplyUnit) {
    auto c = Load("supply-unit.sxm");
    // Section 1: 300 x 250, dei 272.727, 1500 m3/h: vi 5.556 (5.56), ddi 18.519. Gate h 150:
    // h/d 0.55, 4.02 + (2.08 - 4.02)*0.5 = 3.05 -> 56.483 Pa.
    EXPECT_EQ(c->S(1).eps, 3.05);
    EXPECT_EQ(c->S(1).pmsi, 56.483);
    // Section 2: d 180, 1000 m3/h: fi 0.025434, vi 10.9215 (10.92), ddi 71.568. Conical
    // orifice d2 126 at 30 deg: (126/180)^2 = 0.49; v1 taken as 11: 160 + (113 - 160)*0.8 =
    // 122.4 Pa; eps 122.4/71.568 = 1.710 -> 122.381 Pa: the orifice's own loss.
    EXPECT_EQ(c->S(2).eps, 1.71);
    EXPECT_EQ(c->S(2).pmsi, 122.381);
    // Section 4: 500 x 400, 2500 m3/h: vi 3.472 (3.47), ddi 7.234. Heater eps 3.5 typed:
    // 25.319 Pa; fabric filter "Байка" at qm 1500: 167 + (343 - 167)*0.5 = 255 Pa.
    EXPECT_EQ(c->S(4).eps, 3.5);
    EXPECT_EQ(c->S(4).pmsi, 280.319);
    EXPECT_EQ(static_cast<double>(c->values.Poter),
              std::max(PathLoss(*c, {4, 3, 1}), PathLoss(*c, {4, 3, 2})));
}

}  // namespace
}  // namespace kvilon
