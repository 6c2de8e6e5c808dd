#include "diagram/leakage_colours.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace kvilon {
namespace {

using testing::Section;
using testing::ShemOf;

// Four sections of 10 m and one of none leaking 13 m3/h in all (mean 0.325 per metre): a
// section below the mean is plain, above it yellow, above twice it red; one of no length is
// plain. The
// calculation table's marks give way and the legend names the mean once.
TEST(LeakageColours, PerMetreAgainstTheNetworksMean) {
    Scheme scheme;
    scheme.Shem = ShemOf({Section(1, "2,3,4", 0).Length(10), Section(2, "", 100).Length(10),
                          Section(3, "", 100).Length(10), Section(4, "", 100).Length(10),
                          Section(5, "", 100).Length(0)});
    scheme.Shem.rows[0].N_pred = "2,3,4,5";
    Diagram diagram = BuildDiagram(scheme, 4);
    for (DiagramItem& item : diagram.items) item.fill = CellColour::Yellow;
    SchemeLeakage leakage;
    for (const double leak : {2.0, 3.5, 7.0, 0.0, 0.5}) leakage.sections.push_back({.leak = leak});
    leakage.total = 13;

    ColourByLeakage(diagram, scheme.Shem, leakage, false);
    const CellColour expected[] = {CellColour::Normal, CellColour::Yellow, CellColour::Red,
                                   CellColour::Normal, CellColour::Normal};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(diagram.items[i].fill, expected[i]) << i;
    std::vector<std::string> fills;
    for (const LegendEntry& e : diagram.legend)
        if (e.swatch == LegendEntry::Swatch::Yellow || e.swatch == LegendEntry::Swatch::Red)
            fills.push_back(e.text);
    EXPECT_EQ(fills,
              (std::vector<std::string>{"подсос на 1 м больше средней по сети (0.325 м3/(ч*м))",
                                        "подсос на 1 м больше двух средних по сети"}));
}

// No section leaks: the diagram keeps its colours and legend.
TEST(LeakageColours, NothingLeaksNothingChanges) {
    Scheme scheme;
    scheme.Shem = ShemOf({Section(1, "", 100).Length(10)});
    Diagram diagram = BuildDiagram(scheme, 4);
    diagram.items[0].fill = CellColour::Red;
    const auto legend = diagram.legend.size();
    ColourByLeakage(diagram, scheme.Shem, SchemeLeakage{}, true);
    EXPECT_EQ(diagram.items[0].fill, CellColour::Red);
    EXPECT_EQ(diagram.legend.size(), legend);
}

}  // namespace
}  // namespace kvilon
