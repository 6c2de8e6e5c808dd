/*
 * Fills every section of the diagram red when a room with its section number failed the noise
 * check, and plain otherwise, then puts in a matching legend entry.
 */
#include "diagram/room_noise_colours.hpp"

#include <unordered_set>

#include "diagram/flow_deviation.hpp"

namespace kvilon {

void ColourByRoomNoise(Diagram& diagram, const SchemeNoise& noise) {
    std::unordered_set<std::int32_t> loud;
    for (const RoomNoise& room : noise.rooms)
        if (!room.ok) loud.insert(room.N_uch);
    for (DiagramItem& item : diagram.items)
        if (item.kind == DiagramItem::Kind::Section)
            item.fill = loud.count(item.number) ? CellColour::Red : CellColour::Normal;
    ReplaceFillLegend(diagram, {{LegendEntry::Swatch::Red, {}, "шум в помещении выше нормы"}});
}

}  // namespace kvilon
