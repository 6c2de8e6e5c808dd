#include "diagram/room_noise_colours.hpp"

#include <gtest/gtest.h>

#include "diagram/flow_deviation.hpp"
#include "test_support.hpp"

namespace kvilon {
namespace {

using testing::Section;
using testing::ShemOf;

// Only the end sections whose room is over its limit are red; a room within it, an end
// section without a room and the trunk are plain, whatever colouring came before.
TEST(RoomNoiseColours, RoomsOverTheirLimitAreRedAndTheLegendSaysSoAlone) {
    Scheme scheme;
    scheme.Shem = ShemOf(
        {Section(1, "2,3,4", 0), Section(2, "", 100), Section(3, "", 100), Section(4, "", 100)});
    Diagram diagram = BuildDiagram(scheme, 4);
    for (DiagramItem& item : diagram.items) item.fill = CellColour::Yellow;
    ActualFlows solved;  // the deviation's legend first: it gives way
    ColourByDeviation(diagram, solved);
    SchemeNoise noise;
    noise.rooms = {{.N_uch = 2, .ok = false}, {.N_uch = 3, .ok = true}};

    ColourByRoomNoise(diagram, noise);
    const CellColour expected[] = {CellColour::Normal, CellColour::Red, CellColour::Normal,
                                   CellColour::Normal};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(diagram.items[i].fill, expected[i]) << i;
    std::size_t fills = 0;
    for (const LegendEntry& e : diagram.legend)
        if (e.swatch == LegendEntry::Swatch::Yellow || e.swatch == LegendEntry::Swatch::Red) {
            ++fills;
            EXPECT_EQ(e.text, "шум в помещении выше нормы");
        }
    EXPECT_EQ(fills, 1u);
}

}  // namespace
}  // namespace kvilon
