/*
 * Checks the one-line colour key shown under a ventilation diagram. Each case builds a diagram
 * from a small three-section scheme, optionally applies a colouring or closed-end marking, and
 * then compares the key text verbatim. The key depends on whether results are shown, on the
 * diagram kind, on which colouring was applied last, and on whether any end is marked closed.
 */
#include "diagram/colour_key.hpp"

#include <gtest/gtest.h>

#include "diagram/flow_deviation.hpp"
#include "diagram/room_noise_colours.hpp"
#include "test_support.hpp"

namespace kvilon {
namespace {

using testing::SchemeOf;
using testing::Section;

// The line under the diagram names what red means with the colouring switched on, and the
// closed ends' cross once there is one.
TEST(ColourKey, NamesWhatRedMeansUnderEachColouring) {
    // The scheme has one section listing 2 and 3, followed by two sections of 100 each. Section 3
    // is the end that the closed-end cases mark.
    const Scheme scheme =
        SchemeOf({Section(1, "2,3", 0), Section(2, "", 100), Section(3, "", 100)});
    DiagramOptions results;
    results.withResults = true;
    // Every case with results on and kind 0 ends with this velocity clause. Kind 2 instead names
    // its own 6 m/s threshold.
    const std::string velocity = "; м/с — скорость выше 12 м/с";
    const struct {
        const char* colouring;
        int kind;
        DiagramOptions options;
        std::function<void(Diagram&)> colour;
        std::string key;
    } cases[] = {
        {"not calculated", 0, {}, nullptr, ""},
        {"the calculation's", 0, results, nullptr,
         "Красным: заливка — отрицательный напор" + velocity},
        // Natural ventilation has no red fill: its yellow is a draught short.
        {"natural ventilation", 2, results, nullptr, "Красным: м/с — скорость выше 6 м/с"},
        {"deviation of the actual flows", 0, results,
         [](Diagram& d) { ColourByDeviation(d, ActualFlows{}); },
         "Красным: заливка — фактический расход меньше проектного более чем на 10 %" + velocity},
        {"room noise", 0, results, [](Diagram& d) { ColourByRoomNoise(d, SchemeNoise{}); },
         "Красным: заливка — шум в помещении выше нормы" + velocity},
        {"closed ends", 0, results, [](Diagram& d) { MarkClosedEnds(d, {3}); },
         "Красным: заливка — отрицательный напор" + velocity +
             ". Крест на конце: концевой участок закрыт (фактические расходы)"},
        {"closed ends before a calculation",
         0,
         {},
         [](Diagram& d) { MarkClosedEnds(d, {3}); },
         "Крест на конце: концевой участок закрыт (фактические расходы)"},
    };
    // A fresh diagram is built for every case, so one case's colouring cannot carry into the next.
    for (const auto& c : cases) {
        Diagram d = BuildDiagram(scheme, c.kind, c.options);
        // Cases with no colouring function keep whatever colouring the build produced.
        if (c.colour) c.colour(d);
        EXPECT_EQ(ColourKey(d), c.key) << c.colouring;
    }
}

// The list on section 1 names section 7, which is not in the scheme. The key must then report a
// scheme error instead of a result colouring.
TEST(ColourKey, FaultsOfTheListsAreNamedToo) {
    const Diagram d = BuildDiagram(SchemeOf({Section(1, "2,7"), Section(2, "", 10)}), 0);
    EXPECT_EQ(ColourKey(d), "Красным: участок или пунктир — ошибка в схеме");
}

}  // namespace
}  // namespace kvilon
