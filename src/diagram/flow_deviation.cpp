/*
 * Compares the solved flows with the design flows and colours the diagram's end sections by the
 * gap. It also crosses out closed ends and swaps the fill legend. ColourByDeviation chains
 * DeviationPercent and DeviationColour for each end section, then calls ReplaceFillLegend. Any
 * colouring goes through ReplaceFillLegend, so only one set of yellow and red legend lines is left
 * at a time.
 */
#include "diagram/flow_deviation.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace kvilon {

std::optional<double> DeviationPercent(double design, double actual) {
    // A zero or NaN design flow gives no percentage. For example, a design flow of 200 with 230
    // actual gives +15 %, and 185 actual gives −7.5 %.
    if (!(std::fabs(design) > 0)) return std::nullopt;
    return (actual - design) / design * 100;
}

CellColour DeviationColour(std::optional<double> percent) {
    // Exactly ±10 % still counts as within tolerance. So +15 % is yellow, −15 % red, and −7.5 %
    // plain.
    if (!percent || std::fabs(*percent) <= kDeviationTolerance) return CellColour::Normal;
    return *percent > 0 ? CellColour::Yellow : CellColour::Red;
}

void ColourByDeviation(Diagram& diagram, const ActualFlows& solved) {
    std::unordered_map<std::int32_t, const SolvedSection*> byNumber;
    // emplace keeps the first solved section when a number repeats.
    for (const SolvedSection& s : solved.sections) byNumber.emplace(s.N_uch, &s);
    // An end section is no section's parent on the tree.
    std::vector<bool> parent(diagram.items.size(), false);
    // Any item with a parent counts, so a section that carries only fault marks is also treated as
    // a parent and left plain.
    for (const DiagramItem& item : diagram.items)
        if (item.parent >= 0) parent[static_cast<std::size_t>(item.parent)] = true;
    for (std::size_t i = 0; i < diagram.items.size(); ++i) {
        DiagramItem& item = diagram.items[i];
        if (item.kind != DiagramItem::Kind::Section) continue;
        // Every section is reset first, interior ones included, so that earlier fills such as the
        // calculation table's marks do not survive.
        item.fill = CellColour::Normal;
        const auto it = byNumber.find(item.number);
        // Sections with children, sections the solve does not know and closed ones keep the plain
        // fill.
        if (parent[i] || it == byNumber.end() || it->second->closed) continue;
        item.fill = DeviationColour(DeviationPercent(it->second->designFlow, it->second->flow));
    }
    using S = LegendEntry::Swatch;
    ReplaceFillLegend(diagram,
                      {{S::Yellow, {}, "фактический расход больше проектного более чем на 10 %"},
                       {S::Red, {}, "фактический расход меньше проектного более чем на 10 %"}});
}

void MarkClosedEnds(Diagram& diagram, const std::set<std::int32_t>& closed) {
    bool any = false;
    for (DiagramItem& item : diagram.items)
        if (item.kind == DiagramItem::Kind::Section && closed.count(item.number))
            any = item.closed = true;
    // The chained assignment sets both the item's cross and the flag. The legend line is added
    // only when at least one section was crossed.
    if (any) diagram.legend.push_back({LegendEntry::Swatch::Closed, {}, kClosedLegend});
}

void ReplaceFillLegend(Diagram& diagram, std::vector<LegendEntry> entries) {
    using S = LegendEntry::Swatch;
    auto& legend = diagram.legend;
    // Every yellow and red line is removed, whichever colouring added it, before the new entries
    // are appended at the end.
    legend.erase(std::remove_if(legend.begin(), legend.end(),
                                [](const LegendEntry& e) {
                                    return e.swatch == S::Yellow || e.swatch == S::Red;
                                }),
                 legend.end());
    legend.insert(legend.end(), std::make_move_iterator(entries.begin()),
                  std::make_move_iterator(entries.end()));
}

}  // namespace kvilon
