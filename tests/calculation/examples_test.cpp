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

}  // namespace
}  // namespace kvilon
