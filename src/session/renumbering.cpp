/*
 * Plans and applies a renumbering of the scheme's sections from the fan outward, with the main
 * line first. PlanRenumbering refuses when faults make the tree ambiguous. Otherwise it weighs
 * each section by its calculated head or by the summed length from its root, ranks branches by the
 * heaviest end they lead to, and numbers sections from 1 in depth-first order. The resulting
 * old-to-new pairs are mapped by ApplyRenumbering through predecessor lists, local resistances
 * and, for a workspace, the side file. The preview functions turn the same plan into lines or a
 * message.
 */
#include "session/renumbering.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "calculation/network.hpp"
#include "calculation/pipeline.hpp"
#include "resistances/element_write.hpp"
#include "resistances/kind.hpp"
#include "session/quiet_calculation.hpp"
#include "support/text.hpp"
#include "workspace/network_model.hpp"
#include "workspace/predecessors.hpp"
#include "workspace/sections.hpp"
#include "workspace/side_file.hpp"

namespace kvilon {

namespace {

using NumberMap = std::unordered_map<std::int32_t, std::int32_t>;

// The faults that leave the new numbers ambiguous or would change what the tables mean.
std::vector<std::string> TreeFaults(const Scheme& scheme, const NetworkModel& net) {
    const auto& rows = scheme.Shem.rows;
    const NetworkFaults& found = net.Faults();
    std::vector<std::string> faults;
    for (auto n : found.repeatedNumbers)
        faults.push_back("Номер участка " + std::to_string(n) + " повторяется в схеме.");
    for (auto& text : NalVsehUch(scheme.Shem)) faults.push_back(std::move(text));
    // When numbers repeat or NalVsehUch reports faults, only these are returned, and the tree
    // checks below are skipped.
    if (!faults.empty()) return faults;

    for (const auto& again : found.listedAgain)
        faults.push_back("Участок № " + std::to_string(rows[again.row].N_uch) +
                         " указан как предыдущий у нескольких участков (" +
                         std::to_string(rows[again.firstLister].N_uch) + ", " +
                         std::to_string(rows[again.lister].N_uch) + ").");
    // A section listing itself is a loop of one, the sections upstream of it with it.
    std::vector<bool> looped(rows.size(), false);
    for (auto i : found.inLoop) looped[i] = true;
    // A self-listed section in the tree marks its whole subtree as looped, that is, its pre-order
    // span from Position to SubtreeEnd.
    for (auto i : found.selfListed)
        if (net.InTree(i))
            for (std::size_t k = net.Position(i); k < net.SubtreeEnd(i); ++k)
                looped[net.PreOrder()[k]] = true;
    // Looped sections are listed in row order, all in one fault.
    std::string loop;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (looped[i]) loop += (loop.empty() ? "" : ", ") + std::to_string(rows[i].N_uch);
    if (!loop.empty()) faults.push_back("Участки в кольце: " + loop + ".");

    std::unordered_set<std::int32_t> numbers;
    for (const auto& s : rows) numbers.insert(s.N_uch);
    for (const auto& m : scheme.Mest.rows)
        for (auto f : MestSectionFields(m)) {
            const std::int32_t n = m.*f;
            // Each section field of a local resistance must name an existing section. A zero
            // counts as empty, except in N_uch, which is always checked.
            if ((n != 0 || f == &MestRecord::N_uch) && !numbers.contains(n))
                faults.push_back("Местное сопротивление " + Trim(m.name) + " (запись " +
                                 std::to_string(m.n_zap) + ") указывает участок № " +
                                 std::to_string(n) + ", которого нет в схеме.");
        }
    return faults;
}

// Rows in depth-first order from the roots, each row's upstream in the order given.
std::vector<std::size_t> Preorder(const std::vector<std::size_t>& roots,
                                  const std::vector<std::vector<std::size_t>>& upstream) {
    // Roots, and then each row's upstream, are pushed in reverse so the first of them is popped
    // first and the given order is kept.
    std::vector<std::size_t> order, stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        const std::size_t i = stack.back();
        stack.pop_back();
        order.push_back(i);
        stack.insert(stack.end(), upstream[i].rbegin(), upstream[i].rend());
    }
    return order;
}

}  // namespace

// Returns the declared size of the N_pred field. With no descriptor named N_pred it returns 0,
// which turns the length checks off.
std::size_t PredecessorsWidth() {
    for (const auto& d : ShemRecord::Descriptors())
        if (std::string(d.info.name) == "N_pred") return static_cast<std::size_t>(d.info.size);
    return 0;
}

// Joins with commas and no spaces: {3, 4, 12} gives "3,4,12"; no numbers give an empty string.
std::string JoinNumbers(const std::vector<std::int32_t>& numbers) {
    std::string text;
    for (auto n : numbers) text += (text.empty() ? "" : ",") + std::to_string(n);
    return text;
}

// Also true for an empty plan, which every refused plan is.
bool RenumberPlan::ChangesNothing() const {
    return std::all_of(numbers.begin(), numbers.end(),
                       [](const auto& p) { return p.first == p.second; });
}

RenumberPlan PlanRenumbering(const Scheme& scheme,
                             const std::optional<std::vector<long double>>& heads) {
    RenumberPlan plan;
    // Heads are used only when there is one per Shem row; otherwise path lengths decide.
    const bool byHeads = heads && heads->size() == scheme.Shem.Size();
    plan.rule = byHeads ? MainLineRule::Calculation : MainLineRule::LongestPath;
    const NetworkModel net(scheme.Shem);
    // Faults stop the plan before any number is made, so a refused plan has no pairs.
    plan.refusal = TreeFaults(scheme, net);
    if (plan.Refused()) return plan;
    const auto& rows = scheme.Shem.rows;
    const std::size_t n = rows.size();

    std::vector<long double> weight(n, 0);
    const auto& order = net.PreOrder();
    if (byHeads) {
        // The absolute head of each row, indexed like the Shem rows.
        for (std::size_t i = 0; i < n; ++i) weight[i] = std::fabs((*heads)[i]);
    } else {
        // Pre-order visits each parent before its children, so a child adds its length to the
        // parent's finished weight. Lengths 10, 5 and 7 along one path give weights 10, 15 and 22.
        for (auto i : order) {
            const long parent = net.Parent(i);
            weight[i] = rows[i].L_uch + (parent < 0 ? 0 : weight[static_cast<std::size_t>(parent)]);
        }
    }
    // The best end in each row's subtree: the largest weight, the first row among equals.
    std::vector<std::size_t> best(n);
    // Equal weights go to the lower row index, so ties keep row order.
    auto better = [&](std::size_t a, std::size_t b) {
        return weight[a] > weight[b] || (weight[a] == weight[b] && a < b);
    };
    // Walking the pre-order backwards finishes every child before its parent, so best[t] is final
    // when the parent reads it.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        best[*it] = *it;
        for (auto t : net.Children(*it))
            if (better(best[t], best[*it])) best[*it] = best[t];
    }
    // Branches sort by the end they lead to. If root A has upstream B with best weight 22 and C
    // with 30, then C comes first, and the heaviest path is numbered 1, 2, 3 and so on before any
    // side branch.
    auto byBest = [&](std::size_t a, std::size_t b) { return better(best[a], best[b]); };
    std::vector<std::vector<std::size_t>> upstream(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto children = net.Children(i);
        upstream[i].assign(children.begin(), children.end());
        std::sort(upstream[i].begin(), upstream[i].end(), byBest);
    }
    auto roots = net.Roots();
    std::sort(roots.begin(), roots.end(), byBest);

    std::int32_t next = 0;
    // Numbers start at 1 and follow the pre-order, so every section is numbered before the
    // sections upstream of it.
    for (auto i : Preorder(roots, upstream)) plan.numbers.emplace_back(rows[i].N_uch, ++next);

    // Each stored list is rebuilt with the new numbers only to measure its length. New numbers can
    // be longer, as when "2,3" becomes "10,11".
    const std::size_t width = PredecessorsWidth();
    NumberMap map(plan.numbers.begin(), plan.numbers.end());
    for (const auto& s : rows) {
        auto list = ParsePredecessors(s.N_pred);
        for (auto& p : list) p = map.at(p);
        const std::string text = JoinNumbers(list);
        if (width && text.size() > width)
            plan.refusal.push_back("Список предыдущих участков участка № " +
                                   std::to_string(s.N_uch) + " (" + text + ") длиннее " +
                                   std::to_string(width) + " знаков.");
    }
    // A plan refused for length keeps no pairs, the same as one refused for faults.
    if (plan.Refused()) plan.numbers.clear();
    return plan;
}

RenumberPlan PlanRenumbering(const Workspace& ws) {
    std::optional<std::vector<long double>> heads;
    // Natural ventilation is never planned by heads. Otherwise the calculation runs on a copy, so
    // the workspace passed in is not changed.
    if (!IsNaturalKind(ws.state.calcKind)) {
        Workspace copy = ws;
        auto& shem = copy.scheme.Shem;
        if (CalculateAsOpened(copy).Calculated() && shem.Size() == ws.scheme.Shem.Size()) {
            // Every head is reset to unknown and recomputed by PropagateHeads. Heads are used only
            // if that succeeds and the run kept the row count.
            for (auto& s : shem.rows) s.napor = kUnknownHead;
            if (PropagateHeads(shem, 0)) {
                // By number: the run may leave its rows in another order.
                std::unordered_map<std::int32_t, long double> head;
                for (const auto& s : shem.rows) head.emplace(s.N_uch, s.napor);
                heads.emplace();
                // A number missing from the run's rows gets 0 from operator[].
                for (const auto& s : ws.scheme.Shem.rows) heads->push_back(head[s.N_uch]);
            }
        }
    }
    return PlanRenumbering(ws.scheme, heads);
}

namespace {

std::function<std::int32_t(std::int32_t)> NewNumbers(const RenumberPlan& plan) {
    // The map is built once and captured by value; a number without a pair maps to itself.
    return [map = NumberMap(plan.numbers.begin(), plan.numbers.end())](std::int32_t n) {
        auto it = map.find(n);
        return it == map.end() ? n : it->second;
    };
}

}  // namespace

void ApplyRenumbering(Scheme& scheme, const RenumberPlan& plan) {
    // A refused plan, or one that changes nothing, leaves the scheme as it is, including its row
    // order.
    if (plan.Refused() || plan.ChangesNothing()) return;
    const auto mapped = NewNumbers(plan);
    for (auto& s : scheme.Shem.rows) {
        auto list = ParsePredecessors(s.N_pred);
        bool changed = false;
        for (auto& p : list) {
            const std::int32_t to = mapped(p);
            changed |= to != p;
            p = to;
        }
        // A list whose numbers stay keeps the way it was typed.
        if (changed) s.N_pred = JoinNumbers(list);
        // Each row's own number and its list go through the same pairs, so the links between
        // sections stay matched.
        s.N_uch = mapped(s.N_uch);
    }
    for (auto& m : scheme.Mest.rows)
        for (auto f : MestSectionFields(m))
            if (m.*f != 0 || f == &MestRecord::N_uch) m.*f = mapped(m.*f);
    // Both tables are sorted again, since their rows still stand in the old order.
    SortShem(scheme.Shem);
    SortMest(scheme.Mest);
}

void ApplyRenumbering(Workspace& ws, const RenumberPlan& plan) {
    if (plan.Refused() || plan.ChangesNothing()) return;
    // The old numbers are collected before the scheme changes, so the side-file mapping can tell
    // which numbers were sections.
    std::unordered_set<std::int32_t> existing;
    for (const ShemRecord& s : ws.scheme.Shem.rows) existing.insert(s.N_uch);
    ApplyRenumbering(ws.scheme, plan);
    // The side file's numbered parts stay with the same sections.
    RenumberSideParts(ws.extras, {NewNumbers(plan),
                                  [&](std::int32_t n) { return existing.count(n) > 0; }});
    // The scheme is marked changed and due for recalculation.
    ws.state.schemeModified = true;
    ws.state.needsRecalc = true;
}

std::optional<std::size_t> RowOfRenumbered(const Table<ShemRecord>& shem, const RenumberPlan& plan,
                                           std::int32_t oldNumber) {
    // Takes the section's new number, or keeps the old one when the plan has no pair for it, then
    // returns the row now holding that number, or nullopt if no row does.
    std::int32_t number = oldNumber;
    for (const auto& [from, to] : plan.numbers)
        if (from == oldNumber) number = to;
    for (std::size_t i = 0; i < shem.rows.size(); ++i)
        if (shem.rows[i].N_uch == number) return i;
    return std::nullopt;
}

std::vector<std::string> RenumberPreviewLines(const RenumberPlan& plan) {
    std::vector<std::string> lines;
    if (plan.Refused()) {
        lines.push_back("Перенумеровать сеть нельзя:");
        lines.insert(lines.end(), plan.refusal.begin(), plan.refusal.end());
        return lines;
    }
    // The first line names the rule that chose the main line, followed by one "№ old → № new" line
    // per pair in the order of the new numbers.
    lines.push_back(plan.rule == MainLineRule::Calculation
                        ? "Главная линия - по расчету."
                        : "Главная линия - самый длинный путь от вентилятора.");
    for (const auto& [from, to] : plan.numbers)
        lines.push_back("№ " + std::to_string(from) + " → № " + std::to_string(to));
    return lines;
}

std::optional<RenumberPlan> RenumberToPreview(const Workspace& ws, UserInterface& ui) {
    RenumberPlan plan = PlanRenumbering(ws);
    // Refused plans and plans that change nothing both end in a message box and nullopt; only a
    // plan with changes is returned.
    if (plan.Refused()) {
        ui.ShowMessageBox({"|" + Join(RenumberPreviewLines(plan), "|") + "|", button::kOkCyrillic,
                           kRenumberTitle, Picture::Stop});
        return std::nullopt;
    }
    if (plan.ChangesNothing()) {
        ui.ShowMessageBox({"|Участки уже пронумерованы по порядку.|", button::kOkCyrillic,
                           kRenumberTitle, Picture::Information});
        return std::nullopt;
    }
    return plan;
}

}  // namespace kvilon
