/*
 * Colours each section of the diagram by its leakage per metre against the network's mean leakage
 * per metre. It then replaces the fill legend with lines that quote that mean.
 */
#include "diagram/leakage_colours.hpp"

#include "diagram/flow_deviation.hpp"
#include "support/numbers.hpp"

namespace kvilon {

void ColourByLeakage(Diagram& diagram, const Table<ShemRecord>& shem, const SchemeLeakage& leakage,
                     bool supply) {
    const auto& rows = shem.rows;
    // The leakage sections are indexed by the same row numbers as the table, so a size mismatch
    // leaves the diagram untouched.
    if (!leakage.Active() || leakage.sections.size() != rows.size()) return;
    long double length = 0;
    for (const ShemRecord& s : rows) length += s.L_uch > 0 ? s.L_uch : 0;
    // Only positive lengths count toward the mean. For example, 60 m3/h over 120 m gives a mean of
    // 0.5. A 4 m section leaking 5 gives 1.25, above 1.0, and turns red. One leaking 3 gives 0.75
    // and turns yellow.
    const long double mean = length > 0 ? leakage.total / length : 0;
    for (DiagramItem& item : diagram.items) {
        if (item.kind != DiagramItem::Kind::Section) continue;
        item.fill = CellColour::Normal;
        const auto row = static_cast<std::size_t>(item.shemRow);
        // Marks with no table row, rows outside the table and sections of zero length stay plain.
        if (item.shemRow < 0 || row >= rows.size() || !(rows[row].L_uch > 0) || !(mean > 0))
            continue;
        const long double perMetre = leakage.sections[row].leak / rows[row].L_uch;
        if (perMetre > 2 * mean)
            item.fill = CellColour::Red;
        else if (perMetre > mean)
            item.fill = CellColour::Yellow;
    }
    const std::string what = supply ? "утечка" : "подсос";
    const std::string average = FormatGrouped(3, 0, mean);
    using S = LegendEntry::Swatch;
    ReplaceFillLegend(
        diagram,
        {{S::Yellow, {}, what + " на 1 м больше средней по сети (" + average + " м3/(ч*м))"},
         {S::Red, {}, what + " на 1 м больше двух средних по сети"}});
}

}  // namespace kvilon
