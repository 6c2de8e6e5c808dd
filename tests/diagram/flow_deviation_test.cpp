/*
 * Tests for colouring a diagram by flow. DeviationPercent turns design and actual flow into a
 * percentage, and DeviationColour maps that percentage to a fill. MarkClosedEnds crosses the given
 * sections and adds one legend line. ColourByDeviation recolours only the end sections present in
 * the solve. Each test builds its diagram with BuildDiagram from a short ShemOf table, whose items
 * follow table order.
 */
#include "diagram/flow_deviation.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace kvilon {
namespace {

using testing::Section;
using testing::ShemOf;

// Exactly 10 % off stays plain on either side. 1100 against 1000 is +10 %, 1100.5 is +10.05 % and
// turns yellow, and 899 is −10.1 % and turns red. In the exhaust case −1200 against −1000 is 20 %
// more air, so it turns yellow as well.
TEST(FlowDeviation, BeyondTenPercentTakesTheWarningColours) {
    const struct {
        double design, actual;
        CellColour colour;
    } cases[] = {
        {1000, 1100, CellColour::Normal},   {1000, 900, CellColour::Normal},
        {1000, 1100.5, CellColour::Yellow}, {1000, 899, CellColour::Red},
        {1000, 0, CellColour::Red},         {0, 500, CellColour::Normal},  // no design flow
        {-1000, -1200, CellColour::Yellow},  // exhaust: flows below zero, more air all the same
    };
    // Streaming both flows names the failing case, since the loop otherwise reports only the
    // colours.
    for (const auto& c : cases)
        EXPECT_EQ(DeviationColour(DeviationPercent(c.design, c.actual)), c.colour)
            << c.design << " " << c.actual;
}

// Shut ends are crossed on the diagram whatever colours it shows, and the legend names the
// mark once.
TEST(FlowDeviation, ShutEndsAreMarked) {
    Scheme scheme;
    scheme.Shem = ShemOf(
        {Section(1, "2,3,4", 0), Section(2, "", 100), Section(3, "", 100), Section(4, "", 100)});
    Diagram diagram = BuildDiagram(scheme, 4);
    const auto legendLines = diagram.legend.size();
    // An empty list must leave the legend as it was, because the mark's line is added only when
    // something is closed.
    MarkClosedEnds(diagram, {});
    EXPECT_EQ(diagram.legend.size(), legendLines);
    // Sections 2 and 4 are items 1 and 3, since items follow table order.
    MarkClosedEnds(diagram, {2, 4});
    std::vector<bool> closed;
    for (const auto& item : diagram.items) closed.push_back(item.closed);
    EXPECT_EQ(closed, (std::vector<bool>{false, true, false, true}));
    ASSERT_EQ(diagram.legend.size(), legendLines + 1);
    EXPECT_EQ(diagram.legend.back().swatch, LegendEntry::Swatch::Closed);
    EXPECT_EQ(diagram.legend.back().text, kClosedLegend);
}

TEST(FlowDeviation, OnlyOpenEndSectionsTheSolveKnowsAreColoured) {
    Scheme scheme;
    scheme.Shem = ShemOf({Section(1, "2,3,4,5", 0), Section(2, "", 100), Section(3, "", 100),
                          Section(4, "", 100), Section(5, "", 100)});
    Diagram diagram = BuildDiagram(scheme, 4);
    // Item 2 is section 3, whose red from the calculation table must be replaced by its deviation
    // colour, here plain.
    diagram.items[2].fill = CellColour::Red;  // the calculation table's mark gives way
    ActualFlows solved;
    auto section = [](std::int32_t n, double design, double flow, bool closed = false) {
        SolvedSection s;
        s.N_uch = n;
        s.designFlow = design;
        s.flow = flow;
        s.closed = closed;
        return s;
    };
    // Section 1 carries the others: far off, but no end. Section 5 was added since.
    solved.sections = {section(1, 400, 100), section(2, 100, 130), section(3, 100, 95),
                       section(4, 100, 0, true)};
    // Traced through: section 2 at 130 against 100 is +30 %, so yellow; section 3 at 95 is −5 %,
    // so plain; section 4 is closed and section 5 is absent from the solve, so both are plain;
    // section 1 is no end, so it stays plain.
    ColourByDeviation(diagram, solved);
    const CellColour expected[] = {CellColour::Normal, CellColour::Yellow, CellColour::Normal,
                                   CellColour::Normal, CellColour::Normal};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(diagram.items[i].fill, expected[i]) << i;
    // The warning line sits second from last in the legend, so at least two entries are needed
    // before indexing.
    ASSERT_GE(diagram.legend.size(), 2u);
    EXPECT_EQ(diagram.legend[diagram.legend.size() - 2].text,
              "фактический расход больше проектного более чем на 10 %");
}

}  // namespace
}  // namespace kvilon
