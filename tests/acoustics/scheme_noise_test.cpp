// The noise of a scheme: the paths from the fan in flow order, what each section's elements
// do, the rooms of the end sections, and the examples calculated through.

#include "acoustics/scheme_noise.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "acoustics/path_elements.hpp"
#include "calculation/calc_fixture.hpp"
#include "test_builders.hpp"
#include "workspace/predecessors.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

using testing::Element;
using testing::Section;

// Sets the flow, velocity and area that a calculated section would carry. The acoustic tests can
// then use sized sections without running the hydraulic calculation; the areas fi are what the
// junction splits the trunk's power by.
Section Sized(Section s, double flow, double velocity, double area) {
    s.qi = flow;
    s.vi = velocity;
    s.fi = area;
    return s;
}

// A fan on trunk 1 feeding end sections 2 (bend, diaphragm, a room) and 3 (an outlet
// grille, no room), the table not in flow order.
Scheme Branching(double diaphragmEps = 20) {
    // The rows are stored as 3, 1, 2, so the tests can tell the path order (trunk, then branches)
    // apart from the table order that the results keep.
    Scheme s;
    s.Shem.rows = {
        Sized(Section(3, "", 2000).Round(315).Length(6), 2000, 7.13, 0.0779),
        Sized(Section(1, "2,3", 3000).Rect(500, 400).Length(10), 3000, 4.17, 0.2),
        Sized(Section(2, "", 1000).Round(250).Length(5), 1000, 5.66, 0.0491),
    };
    // Element 73 on the trunk joins it to 3 and 2 and shows up first on both branches as their
    // junction. Section 2 carries a bend and the diaphragm 63, whose eps is the throttle the tests
    // vary. Section 3 carries grille 21, and code 58 yields no noise element at all.
    s.Mest.rows = {
        Element(1, 73).Joins(1, 3, 2),
        Element(2, 14).Set(&MestRecord::r, 250).Set(&MestRecord::eps, 0.3),
        Element(2, 63).Set(&MestRecord::eps, diaphragmEps),
        Element(3, 21).Set(&MestRecord::eps, 3.33),
        Element(3, 58).Set(&MestRecord::eps, 0.5),  // acoustically nothing
    };
    return s;
}

// Places one room on end section 2, with 20 m2 of absorption and a listener 1.5 m away, limited to
// NR35 unless a limit is passed.
NoiseInputs RoomOnTwo(NoiseLimit limit = {NoiseLimit::Kind::Nr, 35}) {
    NoiseInputs in;
    in.rooms = {{.N_uch = 2, .absorptionArea = 20, .distance = 1.5, .limit = limit}};
    return in;
}

// Uses the trunk's flow of 3000 m3/h at 400 Pa. With no fan given in the inputs, the fan's sound
// is estimated from this duty.
const NoiseConditions kDuty{.fanFlow = 3000, .fanPressure = 400};

// Collects the element kinds of a section in path order, so that a whole path can be compared at
// once.
std::vector<NoiseElementKind> KindsOf(const SectionNoise& s) {
    std::vector<NoiseElementKind> kinds;
    for (const NoiseElement& e : s.elements) kinds.push_back(e.what);
    return kinds;
}

TEST(SchemeNoise, PathsInFlowOrderSectionsInTableOrder) {
    using K = NoiseElementKind;
    // The sections come back in table order (3, 1, 2), not in path order.
    const SchemeNoise noise = NoiseOfScheme(Branching(), RoomOnTwo(), kDuty);
    ASSERT_EQ(noise.sections.size(), 3u);
    EXPECT_EQ(noise.sections[0].N_uch, 3);
    EXPECT_EQ(noise.sections[1].N_uch, 1);
    EXPECT_EQ(noise.sections[2].N_uch, 2);

    const SectionNoise& trunk = *noise.Section(1);
    const SectionNoise& two = *noise.Section(2);
    const SectionNoise& three = *noise.Section(3);
    // The trunk holds only its duct: the junction element is charged to each branch it feeds, not
    // to the feeding section.
    EXPECT_EQ(KindsOf(trunk), (std::vector{K::Duct}));
    EXPECT_EQ(KindsOf(two),
              (std::vector{K::Junction, K::Bend, K::Device, K::Duct, K::Terminal, K::Room}));
    EXPECT_EQ(KindsOf(three), (std::vector{K::Junction, K::Duct, K::Terminal}));
    EXPECT_EQ(two.elements[0].code, 73);
    EXPECT_EQ(three.elements[0].code, 73);
    EXPECT_EQ(two.elements[2].code, 63);
    EXPECT_EQ(two.elements[4].code, 0);  // no terminal kind on it: end reflection alone
    // This bare end carries no regenerated sound in band 0, while grille 21 on section 3 does
    // regenerate in band 3.
    EXPECT_FALSE(two.elements[4].regenerated[0]);
    EXPECT_EQ(three.elements[2].code, 21);
    EXPECT_TRUE(three.elements[2].regenerated[3]);

    // The branches share the trunk's power by their areas.
    EXPECT_NEAR(two.elements[0].attenuation[0], 10 * std::log10((0.0491 + 0.0779) / 0.0491), 1e-12);
    EXPECT_NE(two.elements[0].method.find("площадям"), std::string::npos);

    // Each section goes on from its feeder's level; the room from the end section's.
    Spectrum level = trunk.lwEnd;
    for (const NoiseElement& e : two.elements)
        if (e.what != K::Room) level = PassElement(level, e.attenuation, e.regenerated);
    EXPECT_EQ(level, two.lwEnd);
    ASSERT_EQ(noise.rooms.size(), 1u);
    const RoomNoise& room = noise.rooms[0];
    EXPECT_EQ(room.N_uch, 2);
    // The room level is the end section's level plus RoomTerm(2, 1.5, 20) in each band, and both
    // the dBA figure and the NR rating are derived from that spectrum.
    for (std::size_t b = 0; b < kBandCount; ++b)
        EXPECT_NEAR(room.lp[b], two.lwEnd[b] + RoomTerm(2, 1.5, 20), 1e-12);
    EXPECT_DOUBLE_EQ(room.dba, AWeightedLevel(room.lp));
    EXPECT_EQ(room.nr, NrRating(room.lp));
    EXPECT_TRUE(noise.notes.empty());

    // A room only where an end section is.
    NoiseInputs misplaced = RoomOnTwo();
    misplaced.rooms.push_back({.N_uch = 1, .absorptionArea = 10});
    misplaced.rooms.push_back({.N_uch = 9, .absorptionArea = 10});
    const SchemeNoise left = NoiseOfScheme(Branching(), misplaced, kDuty);
    EXPECT_EQ(left.rooms.size(), 1u);
    EXPECT_EQ(left.notes,
              (std::vector<std::string>{"помещение участка 1: участок не концевой, не учтено",
                                        "помещение участка 9: нет такого участка, не учтено"}));
}

TEST(SchemeNoise, FanSpectrumTypedOrAssumed) {
    NoiseInputs in = RoomOnTwo();
    // With no fan in the inputs, the fan is assumed to be a backward-curved radial one at 1450
    // rpm, running at the duty's flow and pressure.
    SchemeNoise noise = NoiseOfScheme(Branching(), in, kDuty);
    EXPECT_TRUE(noise.fanAssumed);
    EXPECT_EQ(noise.fan,
              VdiFanSound(FanClass::RadialBackward, {.flow = 3000, .pressure = 400, .rpm = 1450})
                  .normalised);

    // Typing the fan's class and rpm clears fanAssumed, but the flow and pressure still come from
    // the duty.
    in.fan = FanSoundInput{.fanClass = FanClass::DrumForward, .rpm = 900};
    noise = NoiseOfScheme(Branching(), in, kDuty);
    EXPECT_FALSE(noise.fanAssumed);
    EXPECT_EQ(
        noise.fan,
        VdiFanSound(FanClass::DrumForward, {.flow = 3000, .pressure = 400, .rpm = 900}).normalised);

    // A typed spectrum takes precedence over the class and rpm and is used as it stands.
    in.fan->spectrum = Spectrum{70, 71, 72, 73, 74, 75, 76, 77};
    EXPECT_EQ(NoiseOfScheme(Branching(), in, kDuty).fan, *in.fan->spectrum);

    // No duty to estimate from (a scheme without a fan): nothing from it, and nothing nan.
    const SchemeNoise still = NoiseOfScheme(Branching(), RoomOnTwo(), {});
    EXPECT_EQ(still.fan, Flat(0));
    for (double l : still.rooms[0].lp) EXPECT_TRUE(std::isfinite(l));
}

// A harder throttle in the room's branch makes the room louder, until the limit fails and the
// throttle is the loudest source at the outlet.
TEST(SchemeNoise, ThrottleDecidesTheRoom) {
    // The diaphragm's eps is 1 for the gentle case and 100 for the hard one. The limit is set to
    // the gentle room's own NR rating, so the gentle scheme just meets it while the hard one
    // cannot.
    const RoomNoise gentle = NoiseOfScheme(Branching(1), RoomOnTwo(), kDuty).rooms[0];
    const NoiseLimit limit{NoiseLimit::Kind::Nr, static_cast<double>(gentle.nr)};
    const RoomNoise hard = NoiseOfScheme(Branching(100), RoomOnTwo(limit), kDuty).rooms[0];
    EXPECT_GT(hard.dba, gentle.dba + 3);
    EXPECT_TRUE(NoiseOfScheme(Branching(1), RoomOnTwo(limit), kDuty).rooms[0].ok);
    EXPECT_FALSE(gentle.ok);  // the scheme's fan is beyond NR35 on its own
    EXPECT_FALSE(gentle.failingBands.empty());
    EXPECT_FALSE(hard.ok);
    EXPECT_FALSE(hard.failingBands.empty());
    // The insertion loss a silencer would need, in the failing bands only.
    const Spectrum curve = NrCurve(gentle.nr);
    for (std::size_t b = 0; b < kBandCount; ++b)
        EXPECT_DOUBLE_EQ(hard.overLimit[b], std::max(0.0, hard.lp[b] - curve[b])) << kBands[b];
    EXPECT_GT(hard.overLimit[hard.failingBands[0]], 0);
    ASSERT_TRUE(hard.loudest);
    EXPECT_EQ(hard.loudest->N_uch, 2);
    // Element index 2 of section 2 is the diaphragm, after the junction and the bend.
    EXPECT_EQ(hard.loudest->element, 2u);

    // The same by an A-weighted limit.
    const NoiseLimit dba{NoiseLimit::Kind::DbA, gentle.dba + 1};
    EXPECT_TRUE(NoiseOfScheme(Branching(1), RoomOnTwo(dba), kDuty).rooms[0].ok);
    EXPECT_FALSE(NoiseOfScheme(Branching(100), RoomOnTwo(dba), kDuty).rooms[0].ok);
}

TEST(SchemeNoise, BranchesNotSizedSplitByFlow) {
    Scheme s = Branching();
    // With every area and size zeroed, the split falls back to flows: 10 lg(3000 / 1000) = 4.77
    // dB. Empty inputs give no rooms.
    for (ShemRecord& r : s.Shem.rows) r.fi = r.D = r.A = r.B = 0;
    const SchemeNoise noise = NoiseOfScheme(s, {}, kDuty);
    const NoiseElement& junction = noise.Section(2)->elements[0];
    EXPECT_NEAR(junction.attenuation[0], 10 * std::log10(3000.0 / 1000), 1e-12);
    EXPECT_NE(junction.method.find("расходам"), std::string::npos);
    EXPECT_TRUE(noise.rooms.empty());
}

// The actual flows: slower air in the branch makes less noise in its duct.
TEST(SchemeNoise, VelocitiesOfTheActualFlows) {
    // Only section 2 gets an actual velocity, 3 m/s against the design 5.66. Section 3 is not
    // listed and keeps its regenerated duct noise, as the last check shows.
    ActualFlows flows;
    flows.fanFlow = 2500;
    flows.fanPressure = 300;
    flows.sections = {{.N_uch = 2, .velocity = 3}};
    const NoiseConditions actual = ConditionsOf(flows, 1.2);
    EXPECT_EQ(actual.fanFlow, 2500);
    const SchemeNoise design = NoiseOfScheme(Branching(), {}, kDuty);
    const SchemeNoise slower = NoiseOfScheme(Branching(), {}, actual);
    // Element 3 of section 2 is its duct, and its regenerated level in band 2 must drop by more
    // than 10 dB.
    EXPECT_LT(*slower.Section(2)->elements[3].regenerated[2],
              *design.Section(2)->elements[3].regenerated[2] - 10);
    EXPECT_EQ(slower.Section(3)->elements[1].regenerated,
              design.Section(3)->elements[1].regenerated);
}

// Checks every level in the result. Regenerated bands are optional and are dereferenced, so an
// empty band counts as finite.
bool Finite(const SchemeNoise& noise) {
    auto finite = [](const auto& bands) {
        for (const auto& b : bands)
            if constexpr (std::is_same_v<std::decay_t<decltype(b)>, double>) {
                if (!std::isfinite(b)) return false;
            } else if (b && !std::isfinite(*b)) {
                return false;
            }
        return true;
    };
    bool ok = finite(noise.fan);
    for (const SectionNoise& s : noise.sections) {
        ok = ok && finite(s.lwEnd);
        for (const NoiseElement& e : s.elements)
            ok = ok && finite(e.attenuation) && finite(e.regenerated);
    }
    for (const RoomNoise& r : noise.rooms) ok = ok && finite(r.lp) && std::isfinite(r.dba);
    return ok;
}

// Each example scheme is calculated, and its total flow and loss become the fan duty. The noise is
// run first with no rooms, then with a room of 80 m3 and 0.7 s reverberation on every end section,
// and each of those rooms must be kept.
TEST(SchemeNoise, Examples) {
    for (const char* name : {"supply-unit", "office-supply", "shop-supply", "lab-exhaust",
                             "dust-aspiration", "workshop-aspiration", "residential-gravity"}) {
        SCOPED_TRACE(name);
        testing::Calc c(0);
        ASSERT_TRUE(
            ReadTableSet(std::string(KVILON_EXAMPLES) + "/" + name + ".sxm", c.ws.scheme.Tables()));
        ParametersFromParam(c.ws);
        ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
        const NoiseConditions duty{.airDensity = c.ws.state.airDensity,
                                   .fanFlow = static_cast<double>(c.values.q_obsh),
                                   .fanPressure = static_cast<double>(c.values.Poter)};
        NoiseInputs in;
        const SchemeNoise bare = NoiseOfScheme(c.ws.scheme, in, duty);
        EXPECT_TRUE(Finite(bare));
        EXPECT_TRUE(bare.rooms.empty());
        ASSERT_EQ(bare.sections.size(), c.ws.scheme.Shem.rows.size());
        for (std::size_t i = 0; i < bare.sections.size(); ++i) {
            const ShemRecord& s = c.ws.scheme.Shem.rows[i];
            EXPECT_EQ(bare.sections[i].N_uch, s.N_uch);
            const auto& elements = bare.sections[i].elements;
            // An end section's path closes with its terminal; any other section's path closes with
            // its duct.
            EXPECT_EQ(elements.back().what,
                      IsEndSection(s) ? NoiseElementKind::Terminal : NoiseElementKind::Duct);
            if (IsEndSection(s))
                in.rooms.push_back({.N_uch = s.N_uch, .volume = 80, .reverberationTime = 0.7});
        }
        const SchemeNoise rooms = NoiseOfScheme(c.ws.scheme, in, duty);
        EXPECT_TRUE(Finite(rooms));
        EXPECT_EQ(rooms.rooms.size(), in.rooms.size());
    }
}

}  // namespace
}  // namespace kvilon
