/*
 * Holds the last steps of planning a paste. RefusePaste resets a plan to a bare refusal.
 * JoinPasted finds the pasted sections that hang on nothing and joins them to the selected Shem
 * row by appending their numbers to its predecessor list. Pasted sections are matched by number,
 * and the join adds notes, or becomes a refusal when the grown list exceeds the N_pred width.
 */
#include "session/paste_plan.hpp"

#include <cstdint>
#include <unordered_map>

#include "session/renumbering.hpp"
#include "support/text.hpp"
#include "workspace/predecessors.hpp"
#include "workspace/sound_data.hpp"

namespace kvilon {

namespace {

// Formats numbers for notes: {3, 7} gives "№ 3, 7", with the sign only before the first. An empty
// vector gives an empty string.
std::string Numbers(const std::vector<std::int32_t>& numbers) {
    std::string text;
    for (auto n : numbers) text += (text.empty() ? "№ " : ", ") + std::to_string(n);
    return text;
}

}  // namespace

void RefusePaste(PastePlan& plan, std::string text) {
    const bool fromSpreadsheet = plan.fromSpreadsheet;
    // Resetting the whole plan drops the sections, elements and notes already gathered; only the
    // source flag is carried over.
    plan = PastePlan{};
    plan.fromSpreadsheet = fromSpreadsheet;
    plan.refusal = std::move(text);
}

void JoinPasted(const Workspace& ws, std::optional<std::size_t> selected, PastePlan& plan) {
    // Maps each pasted number to its index; emplace keeps the first index if a number repeats.
    std::unordered_map<std::int32_t, std::size_t> pasted;
    for (std::size_t i = 0; i < plan.sections.size(); ++i)
        pasted.emplace(plan.sections[i].N_uch, i);
    // A pasted group hangs on the scheme already when one of its lists names a section there.
    std::vector<std::vector<std::size_t>> upstream(plan.sections.size());
    std::vector<bool> named(plan.sections.size(), false), anchored(plan.sections.size(), false);
    for (std::size_t i = 0; i < plan.sections.size(); ++i)
        for (auto p : ParsePredecessors(plan.sections[i].N_pred)) {
            const auto at = pasted.find(p);
            if (at == pasted.end()) {
                // A predecessor outside the pasted set anchors this section. A section listing
                // itself neither anchors nor names itself.
                anchored[i] = true;
            } else if (at->second != i) {
                // upstream[i] holds the pasted sections that i lists. named marks those listed by
                // another pasted section, so they cannot be roots.
                upstream[i].push_back(at->second);
                named[at->second] = true;
            }
        }
    std::vector<std::int32_t> roots;
    // Each unnamed section ends a group, and a depth-first walk up its predecessors stops at the
    // first anchored member. Example: pasted 5 lists 4, and 4 lists scheme section 12. Then 4 is
    // named and anchored, and 5 hangs through it, so nothing joins. If 4 listed nothing, 5 would
    // be a root.
    for (std::size_t i = 0; i < plan.sections.size(); ++i) {
        if (named[i]) continue;
        bool hangs = false;
        std::vector<bool> seen(plan.sections.size(), false);
        std::vector<std::size_t> stack{i};
        while (!stack.empty() && !hangs) {
            const std::size_t at = stack.back();
            stack.pop_back();
            if (seen[at]) continue;
            seen[at] = true;
            hangs = anchored[at];
            stack.insert(stack.end(), upstream[at].begin(), upstream[at].end());
        }
        if (!hangs) roots.push_back(plan.sections[i].N_uch);
    }
    // Every group already hangs on the scheme, so there is no joint and no note.
    if (roots.empty()) return;

    const auto& shem = ws.scheme.Shem.rows;
    // Without a valid selected row nothing joins. The note appears only when the scheme has rows,
    // so pasting into an empty scheme adds none.
    if (!selected || *selected >= shem.size()) {
        if (!shem.empty())
            plan.notes.push_back(roots.size() > 1
                                     ? "Участки " + Numbers(roots) + " ни к чему не присоединены."
                                     : "Участок " + Numbers(roots) + " ни к чему не присоединен.");
        return;
    }
    const ShemRecord& joint = shem[*selected];
    // Roots go after the joint's existing predecessors in pasted order: list "3,4" and roots 20,
    // 21 give "3,4,20,21".
    auto list = ParsePredecessors(joint.N_pred);
    list.insert(list.end(), roots.begin(), roots.end());
    const std::string text = JoinNumbers(list);
    // A width of 0 means no N_pred size is known, and the length is not checked.
    if (const std::size_t width = PredecessorsWidth(); width && text.size() > width) {
        RefusePaste(plan, "|Список предыдущих участков участка № " + std::to_string(joint.N_uch) +
                              " (" + text + ")|длиннее " + std::to_string(width) + " знаков.|" +
                              "Выберите другой участок, к которому присоединить вставляемые.|");
        return;
    }
    // joint is an index into the Shem rows, not a section number.
    plan.joint = selected;
    plan.jointList = text;
    plan.notes.push_back((roots.size() > 1 ? "Участки " : "Участок ") + Numbers(roots) +
                         (roots.size() > 1 ? " присоединяются" : " присоединяется") +
                         " к участку № " + std::to_string(joint.N_uch) + ".");
    // An end section that gets upstream neighbours has no room of its own any more.
    if (Trim(joint.N_pred).empty() && ws.extras.noise)
        if (const RoomInput* room = ws.extras.noise->RoomOf(joint.N_uch))
            plan.notes.push_back("Участок № " + std::to_string(joint.N_uch) +
                                 " перестает быть концевым: данные его помещения по шуму (норма " +
                                 LimitShown(room->limit) + ") больше не учитываются.");
}

}  // namespace kvilon
