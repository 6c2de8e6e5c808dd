// The example schemes calculated end to end. The expected numbers were worked out by hand
// from the formulas and the reference tables (see the comments), not taken from a run.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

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
    // section 4, hosted on the wide section 3: 0.5*(1 - 0.0397/0.0491) = 0.09572, referred to
    // section 3's velocity by (0.0491/0.0397)^2 = 1.5296: 0.1464. Cyclone: 5.25*11.89^2*1.2/2 =
    // 445.322 Pa, eps 445.322/84.818 = 5.25033; eps 0.1464 + 5.25033 = 5.396 -> 457.678 Pa, of
    // which the cyclone is its 445 Pa.
    EXPECT_EQ(c->S(3).D, 250);
    EXPECT_EQ(c->S(3).eps, 5.396);
    EXPECT_EQ(c->S(3).pmsi, 457.678);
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

// Every junction of the two schemes below carries a tee or node fittings. All sections have
// their sizes given (mark "d"), steel with ke 0.1 (ntr 1), 20 C and 1.2 kg/m3 (k1 = k2 = kp
// = 1, Nu 0.000015), so each section is fi, vi = qi/(3600*fi), ddi = vi^2*0.6,
// lamda = 0.1*(0.1/dei + 100/rei)^0.25, ri = lamda*ddi/dei to 3 decimals, ptr = ri*li,
// pmsi = eps*ddi (stored ddi), poter = ptr + pmsi. The fittings read the stored qi, vi, fi.

struct Losses {
    int section;
    double ptr, eps, pmsi, poter;
};

// The losses of some sections, the coefficients of others, and the main line.
void ExpectJunctions(Calc& c, std::initializer_list<Losses> losses,
                     std::initializer_list<std::pair<int, double>> coefficients,
                     std::initializer_list<int> mainLine, double poter) {
    for (const auto& l : losses) {
        const auto& s = c.S(l.section);
        SCOPED_TRACE("section " + std::to_string(l.section));
        EXPECT_EQ(s.ptr, l.ptr);
        EXPECT_EQ(s.eps, l.eps);
        EXPECT_EQ(s.pmsi, l.pmsi);
        EXPECT_EQ(s.poter, l.poter);
    }
    for (const auto& [n, eps] : coefficients) EXPECT_EQ(c.S(n).eps, eps) << "section " << n;
    EXPECT_EQ(c.S(*std::prev(mainLine.end())).napor, 0);
    EXPECT_EQ(static_cast<double>(c.values.Poter), PathLoss(c, mainLine));
    EXPECT_EQ(static_cast<double>(c.values.Poter), poter);
}

TEST(Examples, ShopSupply) {
    auto c = Load("shop-supply.sxm");
    // Section 5 (round 315, 900 m3/h): fi 3.14*0.1575^2 = 0.077892 -> 0.0779, vi 3.20959,
    // ddi 6.18087 -> 6.181, rei 67401, lamda 0.020601, ri 0.40423 -> 0.404, ptr 1.616.
    // Node branch 75 by its table: ffo = 0.0779/0.15 = 0.519333, qqo = 900/1900 = 0.473684;
    // row 0.4: 1.8 + (2.4-1.8)*0.19333 = 1.916, row 0.5: 1.3 + 0.3*0.19333 = 1.358;
    // 1.358 + (1.916-1.358)*0.26316 = 1.504842 -> eps 1.505; pmsi 1.505*6.181 = 9.302.
    EXPECT_EQ(c->S(5).fi, 0.0779);
    EXPECT_EQ(c->S(5).ddi, 6.181);
    // Section 7 (round 200, 400 m3/h): fi 0.0314, vi 3.53857, ddi 7.513, ri 0.84983 -> 0.85,
    // ptr 0.85*3.5 = 2.975. Node branch 73 by formula: ffo = 0.0314/0.0779 = 0.403081,
    // qqo = 400/900 = 0.444444, ffo/qqo = 0.906932: 0.822526 - 0.526021 + 0.54 + 0.025*1.102617
    // = 0.864071 -> 0.864; pmsi 0.864*7.513 = 6.491.
    // The other sides: tee 31 (fs 0.1 is not fo + fp = 0.1064): vo/vs = 3.54/2.78 = 1.273381,
    // branch 1 + 0.2*0.63309 = 1.127 on section 4, passage 0 on section 1; node passage 76 by
    // formula on section 2 (ffp 0.666667, qqo 0.473684): 0.45*0.666667/0.277008 + (0.6-1.133333)
    // *1.266667 - (0.25-0.4) + 0.19*0.789474 = 1.083000 - 0.675556 + 0.15 + 0.15 = 0.707;
    // node passage 74 by its table on section 6 (fp/fs 0.630295, qo/qs 0.444444): rows 0.4 and
    // 0.5 hold 0.3 and 0.4 in both columns 0.65 and 0.6 -> 0.344. A computed tee leaves its
    // trunk 3 without a coefficient.
    // Main line: 3 (500 x 300, 1900 m3/h: ri 0.38339 -> 0.383, ptr 2.681) + 5 (10.918) + 7
    // (2.975 + 6.491 = 9.466) = 23.065 Pa; the others: 3-2-4 18.576, 3-5-6 16.546, 3-2-1 9.065.
    ExpectJunctions(*c, {{5, 1.616, 1.505, 9.302, 10.918}, {7, 2.975, 0.864, 6.491, 9.466}},
                    {{4, 1.127}, {1, 0}, {2, 0.707}, {6, 0.344}, {3, 0}}, {3, 5, 7}, 23.065);
}

TEST(Examples, LabExhaust) {
    auto c = Load("lab-exhaust.sxm");
    // Section 5 (round 315, 1000 m3/h): vi 3.56621, ddi 7.631, ri 0.48843 -> 0.488, ptr 2.44.
    // Its coefficient is the branch side of tee 79 at 3 (400 x 300, fs 0.12, 1950 m3/h):
    // q = 1000/1950 = 0.512821, fs/fo = 0.12/0.0779 = 1.540436, fo/fs 0.649 > 0.35 and q > 0.4:
    // A = 0.55; D = (q*fs/fo)^2 = 0.624049, (1-q)^2 = 0.237344;
    // 0.55*(1 + 0.624049 - 0.474688 - 1.7*1.540436*0.262985) / 0.624049 = 0.406008 -> 0.406;
    // pmsi 0.406*7.631 = 3.098.
    // Section 7 (round 200, 400 m3/h): ddi 7.513, ptr 0.85*3 = 2.55. Node branch 69 by
    // formula: ffp = 0.0491/0.0779 = 0.630295, ffo 0.403081, qqo = 0.4, ffo/qqo 1.007702:
    // (-0.7 - 6.05*0.050532)*1.015464 + (1.32 + 3.23*0.136682)*1.007702 + 0.764724
    // - 0.167*0.992356 = -1.021270 + 1.775050 + 0.764724 - 0.165723 = 1.352781 -> 1.353;
    // pmsi 1.353*7.513 = 10.165.
    // Tee 27 at 2 (400 x 250): fo/fp = 0.06/0.06 = 1, qo/qs = 450/950 = 0.473684: branch
    // 1.1 - 8*0.026316 = 0.889 on section 4, passage 1.0 - 3*0.026316 = 0.921 on section 1.
    // Tee 79's passage side on 2: (1 - 0.237344 - 1.74*1.540436*0.262985)/0.237344 = 0.243.
    // Main line: 3 (ri 0.67191 -> 0.672, ptr 5.376) + 5 (5.538) + 7 (12.715) = 23.629 Pa;
    // the others: 3-5-6 17.318, 3-2-1 12.695, 3-2-4 11.25.
    ExpectJunctions(*c, {{5, 2.44, 0.406, 3.098, 5.538}, {7, 2.55, 1.353, 10.165, 12.715}},
                    {{4, 0.889}, {1, 0.921}, {2, 0.243}, {3, 0}}, {3, 5, 7}, 23.629);
}

}  // namespace
}  // namespace kvilon
