/*
 * Lays out a scheme's sections as a tree diagram. BuildForest takes the network model's tree, cuts
 * link circles open into extra roots, and adds mark items for predecessor numbers that are
 * missing, loop back or are named again, gathering faults on the way. PlaceTree gives each item a
 * column (its depth) and a row. BuildDiagram then fills texts, result colours, resistance symbols,
 * geometry, joints and the legend, in that order. Joints reads the duct ends that Geometry sets,
 * and Legend reads the finished symbols and faults. The first items stand for the table's rows in
 * table order, and marks follow them.
 */
#include "diagram/network_diagram.hpp"

#include <algorithm>
#include <array>
#include <map>

#include "calculation/network.hpp"
#include "calculation/velocity_limits.hpp"
#include "diagram/tree_layout.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"
#include "workspace/network_model.hpp"
#include "workspace/predecessors.hpp"

namespace kvilon {

namespace {

using Kind = DiagramItem::Kind;

// Legend indexes this array by the numeric value of SymbolKind, so its order follows that
// enumeration and each value used needs an entry.
constexpr std::array<const char*, 7> kSymbolNames = {
    "шахта, дефлектор",
    "колено, отвод",
    "воздухораспределитель",
    "тройник, крестовина",
    "вход, выход, решетка",
    "диффузор, конфузор",
    "расширение, сужение, клапан, фильтр, потеря давления",
};

std::string Numbers(const std::vector<std::int32_t>& numbers) {
    std::string text;
    // Joins the numbers with commas: {3, 7, 9} gives "3, 7, 9".
    for (auto n : numbers) text += (text.empty() ? "" : ", ") + std::to_string(n);
    return text;
}

// The sections and the marks of faulty lists as one forest.
struct Forest {
    std::vector<DiagramItem> items;
    TreeShape shape;
    std::vector<DiagramFault> faults;

    // Appends a fault mark as the last child of parent. shape.children grows alongside the items
    // so both stay indexed alike, and the new index is returned.
    std::size_t AddMark(Kind kind, std::int32_t number, std::size_t parent) {
        DiagramItem mark;
        mark.kind = kind;
        mark.number = number;
        mark.fault = true;
        mark.parent = static_cast<long>(parent);
        items.push_back(mark);
        shape.children.emplace_back();
        shape.children[parent].push_back(items.size() - 1);
        return items.size() - 1;
    }
};

// The sections each list names, by table index.
std::vector<std::vector<std::size_t>> Named(const NetworkModel& model,
                                            const std::vector<std::vector<std::int32_t>>& lists) {
    // Numbers the model cannot find are dropped here; they are reported as missing marks instead.
    std::vector<std::vector<std::size_t>> named(lists.size());
    for (std::size_t i = 0; i < lists.size(); ++i)
        for (auto p : lists[i])
            if (const long t = model.RowOf(p); t >= 0)
                named[i].push_back(static_cast<std::size_t>(t));
    return named;
}

// The loops of the lists: sections that lead back to themselves through the lists, grouped
// (strongly connected components, without recursion). -1 for a section on no loop.
std::vector<long> Loops(const std::vector<std::vector<std::size_t>>& named) {
    const std::size_t n = named.size();
    // number holds the order of discovery, low the smallest discovery number reachable from the
    // still-open sections, and loop the result.
    std::vector<long> loop(n, -1), number(n, -1), low(n, 0);
    std::vector<std::size_t> open;
    std::vector<bool> isOpen(n, false);
    long counter = 0, components = 0;
    for (std::size_t s = 0; s < n; ++s) {
        if (number[s] >= 0) continue;
        // An explicit stack stands in for recursion. Each entry holds a section and the position
        // of the next name to follow in its list.
        std::vector<std::pair<std::size_t, std::size_t>> calls;  // section, next name
        auto enter = [&](std::size_t v) {
            number[v] = low[v] = counter++;
            open.push_back(v);
            isOpen[v] = true;
            calls.emplace_back(v, 0);
        };
        enter(s);
        while (!calls.empty()) {
            const std::size_t v = calls.back().first;
            if (calls.back().second < named[v].size()) {
                const std::size_t w = named[v][calls.back().second++];
                // An unseen section is entered as a child call. One still open lies on the current
                // path and lowers v's low.
                if (number[w] < 0)
                    enter(w);
                else if (isOpen[w])
                    low[v] = std::min(low[v], number[w]);
                continue;
            }
            calls.pop_back();
            // Once v is finished, its low is passed up to the section that called it.
            if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[v]);
            // Only a section whose low equals its own number heads a component, which is then
            // popped off the open stack.
            if (low[v] != number[v]) continue;
            std::vector<std::size_t> members;
            do {
                members.push_back(open.back());
                isOpen[open.back()] = false;
                open.pop_back();
            } while (members.back() != v);
            const bool selfNamed = std::find(named[v].begin(), named[v].end(), v) != named[v].end();
            // A lone section counts as a loop only when it names itself. For example, 5 naming 8
            // and 8 naming 5 share one id, while 3 naming only itself gets an id of its own.
            if (members.size() > 1 || selfNamed)
                for (auto u : members) loop[u] = components;
            // Components that are not loops also use up an id, so loop ids need not be
            // consecutive.
            ++components;
        }
    }
    return loop;
}

DiagramFault LoopFault(const std::vector<std::int32_t>& numbers) {
    std::string text = numbers.size() == 1 ? "Петля: участок № " + std::to_string(numbers[0]) +
                                                 " указан как предыдущий сам у себя"
                                           : "Петля: участки № " + Numbers(numbers) +
                                                 " замкнуты в круг списками предыдущих участков";
    return {FaultKind::Loop, text, numbers};
}

// Rows whose links lead round in a circle reach no root of the model. Each circle is cut
// before its first section in table order, which then heads a tree of its own.
std::vector<std::size_t> CutLoops(const NetworkModel& model) {
    const std::size_t n = model.Size();
    std::vector<int> state(n, 0);  // 0 not seen, 1 on the current walk, 2 done
    std::vector<std::size_t> heads;
    for (std::size_t s = 0; s < n; ++s) {
        std::vector<std::size_t> walk;
        long v = static_cast<long>(s);
        // Follows parent links from s until a root (−1) or an already seen row is reached.
        while (v >= 0 && state[v] == 0) {
            state[v] = 1;
            walk.push_back(static_cast<std::size_t>(v));
            v = model.Parent(static_cast<std::size_t>(v));
        }
        // Hitting a row still on this walk means the walk closed a circle from that row to the
        // walk's end. For example, with parents 2→4, 4→7 and 7→2, starting at 2 the walk is 2, 4,
        // 7, and 2 becomes the head. Each circle is found once, since its rows are then marked
        // done.
        if (v >= 0 && state[v] == 1) {
            auto from = std::find(walk.begin(), walk.end(), static_cast<std::size_t>(v));
            heads.push_back(*std::min_element(from, walk.end()));
        }
        for (auto w : walk) state[w] = 2;
    }
    std::sort(heads.begin(), heads.end());
    return heads;
}

std::vector<DiagramFault> DuplicateFaults(const Table<ShemRecord>& shem,
                                          std::vector<DiagramItem>& items) {
    std::map<std::int32_t, std::vector<std::size_t>> byNumber;
    // The map keeps the faults ordered by section number.
    for (std::size_t i = 0; i < shem.rows.size(); ++i) byNumber[shem.rows[i].N_uch].push_back(i);
    std::vector<DiagramFault> faults;
    for (const auto& [number, sections] : byNumber) {
        if (sections.size() < 2) continue;
        faults.push_back({FaultKind::DuplicateNumber,
                          "Номер " + std::to_string(number) + " повторяется: " +
                              std::to_string(sections.size()) + " участка с этим номером",
                          {number}});
        // Every row that shares the number is flagged, the first one included.
        for (auto j : sections) items[j].fault = true;
    }
    return faults;
}

std::vector<DiagramFault> LoopFaults(const Table<ShemRecord>& shem, const std::vector<long>& loop,
                                     std::vector<DiagramItem>& items) {
    std::map<long, std::vector<std::int32_t>> members;
    std::vector<long> order;  // by their first section in table order
    for (std::size_t i = 0; i < loop.size(); ++i) {
        if (loop[i] < 0) continue;
        auto& numbers = members[loop[i]];
        // A loop's number list is empty only on its first row, so the faults follow the first rows
        // of the loops in table order.
        if (numbers.empty()) order.push_back(loop[i]);
        numbers.push_back(shem.rows[i].N_uch);
        items[i].fault = true;
    }
    std::vector<DiagramFault> faults;
    for (auto c : order) faults.push_back(LoopFault(members[c]));
    return faults;
}

// The model's tree, with the circles it leaves out cut open and a mark for each number a
// list names that is not linked there.
Forest BuildForest(const Table<ShemRecord>& shem) {
    const std::size_t n = shem.rows.size();
    const NetworkModel model(shem);
    Forest forest;
    // Item i stands for table row i, keeping its row index and section number.
    forest.items.resize(n);
    forest.shape.children.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        forest.items[i].shemRow = static_cast<long>(i);
        forest.items[i].number = shem.rows[i].N_uch;
    }
    std::vector<std::vector<std::int32_t>> lists;
    for (const auto& s : shem.rows) lists.push_back(ParsePredecessors(s.N_pred));
    const auto loop = Loops(Named(model, lists));
    forest.shape.roots = model.Roots();
    std::vector<bool> cut(n, false);
    // Each cut head joins the roots, and the link from its parent is not drawn, which leaves the
    // circle open.
    for (auto h : CutLoops(model)) {
        cut[h] = true;
        forest.shape.roots.push_back(h);
    }

    // Missing predecessors carry the texts the calculation's input check shows.
    const auto missingTexts = NalVsehUch(shem);
    std::vector<DiagramFault> faults;
    std::vector<bool> placed(n, false);
    std::map<std::size_t, std::vector<std::int32_t>> namedAgain;  // section -> its listers
    for (std::size_t i = 0; i < n; ++i)
        for (auto p : lists[i]) {
            const long t = model.RowOf(p);
            if (t < 0) {
                forest.AddMark(Kind::Missing, p, i);
                faults.push_back(
                    {FaultKind::MissingPredecessor,
                     faults.size() < missingTexts.size() ? missingTexts[faults.size()] : "",
                     {p, shem.rows[i].N_uch}});
                continue;
            }
            const auto j = static_cast<std::size_t>(t);
            // A named section is drawn under its lister only when the model makes the lister its
            // parent and it has not been placed yet. That way a section appears once even if
            // listed again.
            const bool link = model.Parent(j) == static_cast<long>(i) && !placed[j];
            placed[j] = placed[j] || link;
            // A link into a cut head falls to the next branch and becomes a loop-back mark instead
            // of a child.
            if (link && !cut[j]) {
                forest.shape.children[i].push_back(j);
                forest.items[j].parent = static_cast<long>(i);
            } else if (link || j == i || (loop[i] >= 0 && loop[i] == loop[j])) {
                forest.AddMark(Kind::LoopBack, p, i);
            } else {
                forest.AddMark(Kind::NamedAgain, p, i);
                forest.items[j].fault = true;
                auto& listers = namedAgain[j];
                // The first lister recorded for a section is its parent in the model; every later
                // lister follows it.
                if (listers.empty())
                    listers.push_back(shem.rows[static_cast<std::size_t>(model.Parent(j))].N_uch);
                listers.push_back(shem.rows[i].N_uch);
            }
        }

    // Faults come out in this order: missing predecessors, repeated numbers, loops, then sections
    // named more than once.
    for (auto& f : DuplicateFaults(shem, forest.items)) faults.push_back(std::move(f));
    for (auto& f : LoopFaults(shem, loop, forest.items)) faults.push_back(std::move(f));
    for (const auto& [j, listers] : namedAgain) {
        const auto number = shem.rows[j].N_uch;
        std::vector<std::int32_t> sections{number};
        sections.insert(sections.end(), listers.begin(), listers.end());
        faults.push_back({FaultKind::NamedTwice,
                          "Участок № " + std::to_string(number) +
                              " указан как предыдущий больше одного раза: у участков № " +
                              Numbers(listers),
                          sections});
    }
    forest.faults = std::move(faults);
    return forest;
}

std::string SizeText(const ShemRecord& s) {
    // A round section shows its diameter. Otherwise it shows A×B when either side is set, and
    // nothing when there is no size.
    if (s.Konfig == kRound) return s.D > 0 ? "ø" + FormatPlain(0, s.D) : "";
    return s.A > 0 || s.B > 0 ? FormatPlain(0, s.A) + "×" + FormatPlain(0, s.B) : "";
}

struct ItemText {
    std::string above;
    std::vector<std::pair<std::string, bool>> below;  // text, alert
};

ItemText TextOf(const DiagramItem& item, const Table<ShemRecord>& shem, int kind,
                bool withResults) {
    const std::string number = std::to_string(item.number);
    // Marks get a single line above, naming the number they refer to.
    switch (item.kind) {
        case Kind::Missing:
            return {"нет № " + number, {}};
        case Kind::LoopBack:
            return {"петля → № " + number, {}};
        case Kind::NamedAgain:
            return {"снова № " + number, {}};
        case Kind::Section:
            break;
    }
    ItemText text{"№ " + number, {}};
    if (!withResults) return text;
    const auto& s = shem.rows[static_cast<std::size_t>(item.shemRow)];
    const auto limits = VelocityLimitsOf(EntryOfKind(kind));
    // With results, three lines go below: flow, size and velocity. Only the velocity carries an
    // alert, raised when it is outside the limits for the kind.
    text.below = {{FormatPlain(0, s.qi) + " м3/ч", false},
                  {SizeText(s), false},
                  {FormatPlain(2, s.vi) + " м/с", limits.TooSlow(s.vi) || limits.TooFast(s.vi)}};
    return text;
}

std::string VelocityLegend(int kind) {
    const auto limits = VelocityLimitsOf(EntryOfKind(kind));
    std::string text = "скорость ";
    // For example, limits of 2 and 8 read "скорость ниже 2 или выше 8 м/с". With a lower limit of
    // 0, only the "выше" part is written.
    if (limits.low > 0) text += "ниже " + FormatPlain(0, limits.low) + " или ";
    return text + "выше " + FormatPlain(0, limits.high) + " м/с";
}

std::vector<LegendEntry> Legend(const Diagram& d, int kind) {
    using S = LegendEntry::Swatch;
    std::vector<LegendEntry> legend;
    if (d.withResults) {
        legend.push_back({S::MainLine, {}, "магистраль (участки, определяющие общие потери)"});
        // The natural-draught entry has only the yellow fill; other entries add red for a negative
        // head.
        if (EntryOfKind(kind) == CalcEntry::Natural) {
            legend.push_back({S::Yellow, {}, "не хватает гравитационного давления"});
        } else {
            legend.push_back({S::Yellow, {}, "избыточный напор (невязка больше 10 %)"});
            legend.push_back({S::Red, {}, "отрицательный напор"});
        }
        legend.push_back({S::Alert, {}, VelocityLegend(kind)});
    }
    if (!d.faults.empty()) legend.push_back({S::Fault, {}, "ошибка в схеме"});
    std::array<bool, kSymbolNames.size()> used{};
    // Only symbol kinds that actually appear on sections or junctions are listed, in enumeration
    // order.
    for (const auto& item : d.items)
        for (const auto& s : item.symbols) used[static_cast<std::size_t>(s.kind)] = true;
    for (const auto& s : d.junctions) used[static_cast<std::size_t>(s.kind)] = true;
    for (std::size_t k = 0; k < used.size(); ++k)
        if (used[k]) legend.push_back({S::Symbol, static_cast<SymbolKind>(k), kSymbolNames[k]});
    return legend;
}

// Local resistances: tees and crosses on the joint where their trunk meets its
// predecessors, the others along the duct of their section. The trunk of each junction.
std::vector<std::size_t> PlaceResistances(const Scheme& scheme, Diagram& d) {
    const SectionIndex index(scheme.Shem);
    std::vector<std::size_t> trunks;
    for (const auto& e : scheme.Mest.rows) {
        const SymbolKind symbol = SymbolOf(e.cod);
        // A zero trunk number or one the index cannot find leaves trunk at −1, so such a tee is
        // hung on its own section like any other symbol.
        const long trunk = e.ns != 0 ? index.First(e.ns) : -1;
        if (symbol == SymbolKind::Tee && trunk >= 0) {
            const auto apart = ApartFromTrunk(scheme.Shem, e.ns, e.np, e.no);
            d.junctions.push_back({symbol, e.cod, {}, !apart.empty()});
            // Trunks is kept in step with junctions: Joints pairs junction k with trunk k.
            trunks.push_back(static_cast<std::size_t>(trunk));
            // Only the section that does not meet the trunk is named.
            if (apart.size() == 1)
                d.faults.push_back({FaultKind::TeeApart,
                                    "Тройник у участка-ствола № " + std::to_string(e.ns) +
                                        ": участок № " + std::to_string(apart[0]) +
                                        " не сходится с ним в одном узле",
                                    {e.ns, apart[0]}});
            else if (!apart.empty())
                d.faults.push_back({FaultKind::TeeApart,
                                    "Тройник у участка-ствола № " + std::to_string(e.ns) +
                                        ": участки № " + std::to_string(e.np) + " и № " +
                                        std::to_string(e.no) + " не сходятся с ним в одном узле",
                                    {e.ns, e.np, e.no}});
            continue;
        }
        const long host = index.First(e.N_uch);
        // A resistance whose section is not found is dropped.
        if (host >= 0)
            d.items[static_cast<std::size_t>(host)].symbols.push_back({symbol, e.cod, {}});
    }
    return trunks;
}

void MarkResults(const Table<ShemRecord>& shem, int kind, Diagram& d) {
    for (auto i : MainLine(shem)) d.items[i].mainLine = true;
    for (std::size_t i = 0; i < shem.rows.size(); ++i) {
        const auto& s = shem.rows[i];
        const CellColour head = NaporCellColour(kind, s);
        // A head colour wins. Only a plain head lets the gravitational colour show.
        d.items[i].fill = head != CellColour::Normal ? head : GravCellColour(kind, s);
    }
}

// Item boxes, ducts, labels and symbols: columns as wide as their widest item, rows as
// tall as the label lines need.
void Geometry(const std::vector<ItemText>& texts, std::size_t linesBelow, int columns,
              const DiagramMetrics& m, Diagram& d) {
    auto width = [&](std::string_view text) {
        // Without a measuring function, each character is taken as 6.5 units wide.
        return m.textWidth ? m.textWidth(text) : 6.5 * static_cast<double>(CharCount(text));
    };
    std::vector<double> columnWidth(static_cast<std::size_t>(std::max(columns, 0)),
                                    m.minColumnWidth);
    for (std::size_t i = 0; i < d.items.size(); ++i) {
        const auto& item = d.items[i];
        if (item.column < 0) continue;
        double need = width(texts[i].above);
        for (const auto& [text, alert] : texts[i].below) need = std::max(need, width(text));
        need = std::max(need, static_cast<double>(item.symbols.size()) * (m.symbolSize + 3));
        auto& w = columnWidth[static_cast<std::size_t>(item.column)];
        // For example, a minimum of 80, padding 4 and a widest need of 90 give a column of max(80,
        // 102) = 102.
        w = std::max(w, need + 3 * m.padding);
    }
    std::vector<double> columnX(columnWidth.size() + 1, 0);
    for (std::size_t c = 0; c < columnWidth.size(); ++c)
        columnX[c + 1] = columnX[c] + columnWidth[c] + m.columnGap;
    const double gap = m.symbolSize / 2 + 2;
    const double ductOffset = m.padding + m.lineHeight + gap;
    // An item's height is top padding, the label line and a gap down to the duct, then a gap, the
    // lines below and bottom padding. Each row adds half a line of spacing.
    const double itemHeight =
        ductOffset + gap + static_cast<double>(linesBelow) * m.lineHeight + m.padding;
    const double rowPitch = itemHeight + m.lineHeight / 2;

    for (std::size_t i = 0; i < d.items.size(); ++i) {
        auto& item = d.items[i];
        // Items the placement left without a column get no geometry.
        if (item.column < 0) continue;
        const auto c = static_cast<std::size_t>(item.column);
        const double top = item.row * rowPitch;
        const double ductY = top + ductOffset;
        item.box = {columnX[c], top, columnWidth[c], itemHeight};
        item.ductStart = {columnX[c], ductY};
        item.ductEnd = {columnX[c] + columnWidth[c], ductY};
        d.bounds.width = std::max(d.bounds.width, item.box.Right());
        d.bounds.height = std::max(d.bounds.height, item.box.Bottom());
        const double textX = columnX[c] + m.padding;
        const double textWidth = columnWidth[c] - 2 * m.padding;
        item.labels.push_back({texts[i].above, {textX, top + m.padding, textWidth, m.lineHeight}});
        for (std::size_t k = 0; k < texts[i].below.size(); ++k) {
            const auto& [text, alert] = texts[i].below[k];
            // An empty line is skipped but keeps its slot, so the velocity stays on the third line
            // even when the size is blank.
            if (text.empty()) continue;
            item.labels.push_back({text,
                                   {textX, ductY + gap + static_cast<double>(k) * m.lineHeight,
                                    textWidth, m.lineHeight},
                                   alert});
        }
        for (std::size_t k = 0; k < item.symbols.size(); ++k)
            item.symbols[k].at = {
                textX + m.symbolSize / 2 + static_cast<double>(k) * (m.symbolSize + 3), ductY};
    }
}

// The joints through the gaps, once every duct is placed, and the junctions on them.
void Joints(const std::vector<std::size_t>& trunks, double columnGap, Diagram& d) {
    const double halfGap = columnGap / 2;
    for (auto& item : d.items) {
        if (item.parent < 0 || item.column < 0) continue;
        const DiagramPoint from = d.items[static_cast<std::size_t>(item.parent)].ductEnd;
        // Ducts at the same height meet with a straight line. Otherwise the joint bends twice, at
        // the middle of the column gap.
        if (from.y == item.ductStart.y)
            item.joint = {from, item.ductStart};
        else
            item.joint = {from,
                          {from.x + halfGap, from.y},
                          {from.x + halfGap, item.ductStart.y},
                          item.ductStart};
    }
    for (std::size_t k = 0; k < d.junctions.size(); ++k) {
        const DiagramPoint end = d.items[trunks[k]].ductEnd;
        // The junction sits on the trunk's line at half the gap past its duct end, where the bends
        // of its children's joints run.
        d.junctions[k].at = {end.x + halfGap, end.y};
    }
}

}  // namespace

SymbolKind SymbolOf(int code) {
    const KindDescriptor* kind = FindKind(code);
    // An unknown code, or a kind without a family, falls back to the device symbol.
    return kind && kind->family ? kind->family->symbol : SymbolKind::Device;
}

Diagram BuildDiagram(const Scheme& scheme, int kind, const DiagramOptions& options) {
    const auto& shem = scheme.Shem;
    Forest forest = BuildForest(shem);
    const TreePlacement place = PlaceTree(forest.shape);
    Diagram d;
    d.withResults = options.withResults;
    d.faults = std::move(forest.faults);
    d.items = std::move(forest.items);
    std::vector<ItemText> texts;
    for (std::size_t i = 0; i < d.items.size(); ++i) {
        // A section's depth in the tree becomes its column; place.depths gives the number of
        // columns for Geometry.
        d.items[i].column = place.depth[i];
        d.items[i].row = place.row[i];
        texts.push_back(TextOf(d.items[i], shem, kind, options.withResults));
    }
    if (options.withResults) MarkResults(shem, kind, d);
    const auto trunks = PlaceResistances(scheme, d);
    // Three lines below each box with results, none without; every box gets the same height.
    Geometry(texts, options.withResults ? 3 : 0, place.depths, options.metrics, d);
    Joints(trunks, options.metrics.columnGap, d);
    d.legend = Legend(d, kind);
    return d;
}

}  // namespace kvilon
