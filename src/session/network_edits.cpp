/*
 * Plans and applies edits to the network's shape: adding, removing, splitting and reconnecting
 * sections. A section links downstream by its number appearing in another row's N_pred list. Each
 * edit therefore rewrites those lists, checks them against PredecessorsWidth, and keeps the
 * joint's tee and node fittings in Mest naming the right section. Each Plan step reads the scheme
 * and yields either a refusal text or what to write, and the matching Apply step writes it. The
 * Asked wrappers show the refusal or question through the UserInterface in between.
 */
#include "session/network_edits.hpp"

#include <algorithm>
#include <unordered_set>

#include "resistances/element_write.hpp"
#include "session/find_section.hpp"
#include "session/renumbering.hpp"
#include "support/text.hpp"
#include "workspace/predecessors.hpp"

namespace kvilon {

namespace {

constexpr const char* kRemovalTitle = "Удаление";

std::string Number(std::int32_t n) {
    return "№ " + std::to_string(n);
}

// Characters, not bytes, of UTF-8 text.
std::size_t Letters(const std::string& text) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "№ 5" counts 3 rather
    // than its 5 bytes.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// "№ 5, 3, 4" over lines short enough for a message box, the first after `lead`.
std::vector<std::string> NumberLines(const std::string& lead, const std::vector<std::int32_t>& ns,
                                     const std::string& tail) {
    constexpr std::size_t kWidth = 60;
    std::vector<std::string> lines{lead + "№ "};
    for (std::size_t i = 0; i < ns.size(); ++i) {
        // Each number but the last gets a comma; the last gets tail.
        std::string item = std::to_string(ns[i]) + (i + 1 < ns.size() ? "," : tail);
        // An item that would push the line past 60 letters starts a new line. For example, with
        // lead "Удалить ветвь: участки " plus "№ ", the first line already holds 25 letters.
        if (Letters(lines.back()) + Letters(item) > kWidth) lines.emplace_back();
        // A space separates items unless the line is new or already ends in one, as it does after
        // "№ ".
        if (!lines.back().empty() && lines.back().back() != ' ') lines.back() += ' ';
        lines.back() += item;
    }
    return lines;
}

std::optional<std::string> TooLong(const ShemRecord& section, const std::string& list) {
    const std::size_t width = PredecessorsWidth();
    // A width of zero means no limit.
    if (!width || list.size() <= width) return std::nullopt;
    return "|Список предыдущих участков участка " + Number(section.N_uch) + " (" + list +
           ")|длиннее " + std::to_string(width) + " знаков.|";
}

// The rows upstream of `row` with it, each once, in the order they are reached.
std::vector<std::size_t> BranchRows(const Table<ShemRecord>& shem, std::size_t row) {
    const auto& rows = shem.rows;
    std::vector<bool> taken(rows.size(), false);
    std::vector<std::size_t> branch{row};
    taken[row] = true;
    // Breadth-first walk over N_pred: every row whose number appears in a reached row's list joins
    // the branch. taken keeps each row once, even if numbers repeat or form a loop.
    for (std::size_t at = 0; at < branch.size(); ++at)
        for (auto n : ParsePredecessors(rows[branch[at]].N_pred))
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (rows[i].N_uch == n && !taken[i]) {
                    taken[i] = true;
                    branch.push_back(i);
                }
    return branch;
}

// The list with every `number` in it replaced by `by` (nothing: left out).
std::string ListReplacing(const std::string& list, std::int32_t number,
                          const std::vector<std::int32_t>& by) {
    std::vector<std::int32_t> out;
    // Every occurrence is replaced, so the list 3,5,3 with number 3 and by {7,8} gives 7,8,5,7,8.
    for (auto n : ParsePredecessors(list)) {
        if (n == number)
            out.insert(out.end(), by.begin(), by.end());
        else
            out.push_back(n);
    }
    return JoinNumbers(out);
}

// A new section taken in between `from` and the joint `joint` it joined: the tees and node
// fittings there name the new one in its place.
void JoinersFollow(Table<MestRecord>& mest, std::int32_t joint, std::int32_t from,
                   std::int32_t to) {
    // Only section fields other than N_uch change, and only in records whose ns equals the joint,
    // so resistances placed on the old section keep it.
    for (auto& m : mest.rows)
        for (auto f : MestSectionFields(m))
            if (f != &MestRecord::N_uch && m.*f == from && m.ns == joint) m.*f = to;
}

void ShowRefusal(UserInterface& ui, const std::string& text, const char* title) {
    ui.ShowMessageBox({text, button::kOkCyrillic, title, Picture::Stop});
}

}  // namespace

std::int32_t NextFreeNumber(const Table<ShemRecord>& shem) {
    std::int32_t top = 0;
    // An empty table gives 1, and gaps are not reused: sections 1, 2 and 7 give 8.
    for (const auto& s : shem.rows) top = std::max(top, s.N_uch);
    return top + 1;
}

std::optional<std::size_t> DownstreamRow(const Table<ShemRecord>& shem, std::size_t row) {
    const std::int32_t number = shem.rows.at(row).N_uch;
    // The first row in table order whose list holds the section's number is taken as downstream.
    for (std::size_t i = 0; i < shem.rows.size(); ++i) {
        const auto list = ParsePredecessors(shem.rows[i].N_pred);
        if (i != row && std::find(list.begin(), list.end(), number) != list.end()) return i;
    }
    return std::nullopt;
}

SectionAddition PlanAddition(const Workspace& ws, std::size_t row, AddPlace place,
                             const MaterialChoice& materials,
                             const std::vector<std::string>& floors) {
    const auto& shem = ws.scheme.Shem;
    const ShemRecord& selected = shem.rows.at(row);
    SectionAddition plan;
    const std::int32_t number = NextFreeNumber(shem);
    plan.joint = DownstreamRow(shem, row);
    // A branch needs a downstream row to attach to, so a section with none is refused.
    if (place == AddPlace::Branch && !plan.joint) {
        plan.refusal = "|Участок " + Number(selected.N_uch) +
                       " - у вентилятора: ответвлению не к чему присоединиться.|";
        return plan;
    }
    if (plan.joint) {
        const ShemRecord& joint = shem.rows[*plan.joint];
        if (place == AddPlace::After) plan.replaced = selected.N_uch;
        // For After, the new number takes the selected section's place in the joint's list; for
        // Branch it is appended. Either way the list's length is checked before anything is
        // written.
        const std::string list = place == AddPlace::After
                                     ? ListReplacing(joint.N_pred, selected.N_uch, {number})
                                     : JoinNumbers([&] {
                                           auto l = ParsePredecessors(joint.N_pred);
                                           l.push_back(number);
                                           return l;
                                       }());
        if ((plan.refusal = TooLong(joint, list))) return plan;
    }
    plan.input = SectionInputFrom(selected, materials, floors, ws.state.calcKind);
    plan.input.number = number;
    // Placed after, the new section has the selected one upstream; a branch starts with no
    // predecessors.
    plan.input.predecessors = place == AddPlace::After ? std::to_string(selected.N_uch) : "";
    return plan;
}

std::size_t AddPlanned(Workspace& ws, const SectionAddition& plan, const SectionInput& typed,
                       const MaterialChoice& materials) {
    // A joint index past the current table is ignored, and the section is then added unattached.
    if (plan.joint && *plan.joint < ws.scheme.Shem.Size()) {
        // The number as the section stores it: the fraction cut off.
        const auto number = static_cast<std::int32_t>(typed.number);
        std::string& list = ws.scheme.Shem.rows[*plan.joint].N_pred;
        if (plan.replaced) {
            // The typed number, not the planned one, goes into the list, so a number changed in
            // the dialog is followed.
            list = ListReplacing(list, plan.replaced, {number});
            JoinersFollow(ws.scheme.Mest, ws.scheme.Shem.rows[*plan.joint].N_uch, plan.replaced,
                          number);
        } else {
            auto l = ParsePredecessors(list);
            l.push_back(number);
            list = JoinNumbers(l);
        }
    }
    return AddSection(ws, typed, materials);
}

Removal PlanRemoval(const Scheme& scheme, std::size_t row, RemoveWhat what) {
    const auto& rows = scheme.Shem.rows;
    const ShemRecord& selected = rows.at(row);
    Removal plan;
    // Branch rows come in reach order, and their numbers are collected before sorting so the
    // question lists them in that order.
    plan.shemRows =
        what == RemoveWhat::Branch ? BranchRows(scheme.Shem, row) : std::vector<std::size_t>{row};
    const std::vector<std::int32_t> upstream = ParsePredecessors(selected.N_pred);
    std::vector<std::int32_t> goneInOrder;
    for (auto i : plan.shemRows) goneInOrder.push_back(rows[i].N_uch);
    std::sort(plan.shemRows.begin(), plan.shemRows.end());

    // A number goes with its row unless another row that stays has it too.
    std::unordered_set<std::int32_t> gone(goneInOrder.begin(), goneInOrder.end());
    // Rows that stay remove their numbers from gone, so a duplicated number does not take a
    // staying section's resistances.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!std::binary_search(plan.shemRows.begin(), plan.shemRows.end(), i))
            gone.erase(rows[i].N_uch);

    const auto joint = DownstreamRow(scheme.Shem, row);
    // A joint that is itself removed does not count. The removed section's number is replaced by
    // its upstream numbers for a single section, or dropped for a branch.
    if (joint && !std::binary_search(plan.shemRows.begin(), plan.shemRows.end(), *joint)) {
        plan.joint = joint;
        plan.jointList =
            ListReplacing(rows[*joint].N_pred, selected.N_uch,
                          what == RemoveWhat::Section ? upstream : std::vector<std::int32_t>{});
        if ((plan.refusal = TooLong(rows[*joint], plan.jointList))) return plan;
    } else if (what == RemoveWhat::Section && upstream.size() > 1) {
        plan.refusal = "|Участок " + Number(selected.N_uch) +
                       " - у вентилятора, и к нему присоединено несколько ветвей.|" +
                       "Удалить его можно только вместе с ними (\"Удалить ветвь\").|";
        return plan;
    }

    // Named as the resistances tab shows them: the record numbers are nobody's to read.
    std::vector<std::string> resistances;
    constexpr std::size_t kNamed = 6;
    for (std::size_t i = 0; i < scheme.Mest.rows.size(); ++i) {
        const MestRecord& m = scheme.Mest.rows[i];
        const auto fields = MestSectionFields(m);
        // A resistance is removed if any nonzero section field names a gone number; zero fields
        // are skipped.
        if (std::any_of(fields.begin(), fields.end(),
                        [&](auto f) { return m.*f != 0 && gone.contains(m.*f); })) {
            plan.mestRows.push_back(i);
            // At most six resistances are named: nine removed show six lines and "и еще 3".
            if (plan.mestRows.size() <= kNamed)
                resistances.push_back("  " + Trim(m.name) + " на участке " + Number(m.N_uch));
        }
    }
    if (plan.mestRows.size() > kNamed)
        resistances.push_back("  и еще " + std::to_string(plan.mestRows.size() - kNamed));

    std::vector<std::string> lines =
        what == RemoveWhat::Branch
            ? NumberLines("Удалить ветвь: участки ", goneInOrder, " ?")
            : std::vector<std::string>{"Удалить участок " + Number(selected.N_uch) + " ?"};
    if (!resistances.empty()) {
        lines.push_back("Вместе с местными сопротивлениями (" +
                        std::to_string(plan.mestRows.size()) + "):");
        lines.insert(lines.end(), resistances.begin(), resistances.end());
    }
    if (what == RemoveWhat::Section && !upstream.empty()) {
        auto more = NumberLines(
            upstream.size() > 1 ? "Участки " : "Участок ", upstream,
            plan.joint ? " присоединяются к участку " + Number(rows[*plan.joint].N_uch) + "."
                       : " становится участком у вентилятора.");
        lines.insert(lines.end(), more.begin(), more.end());
    }
    // Lines are joined with "|" and enclosed in it, the form the message texts here take.
    plan.question = "|" + Join(lines, "|") + "|";
    return plan;
}

void ApplyRemoval(Workspace& ws, const Removal& removal) {
    if (removal.refusal) return;
    auto& shem = ws.scheme.Shem.rows;
    // The joint list is written before erasing, while the joint index still points at the same
    // row.
    if (removal.joint) shem.at(*removal.joint).N_pred = removal.jointList;
    // Rows are erased from the highest index down, so the indices still to erase stay valid. This
    // relies on shemRows being sorted and mestRows ascending, as PlanRemoval leaves them.
    for (auto it = removal.shemRows.rbegin(); it != removal.shemRows.rend(); ++it)
        shem.erase(shem.begin() + static_cast<std::ptrdiff_t>(*it));
    auto& mest = ws.scheme.Mest.rows;
    for (auto it = removal.mestRows.rbegin(); it != removal.mestRows.rend(); ++it)
        mest.erase(mest.begin() + static_cast<std::ptrdiff_t>(*it));
    ClearFixMarks(ws.scheme.Shem);
    ws.state.schemeModified = true;
    ws.state.needsRecalc = true;
}

bool RemoveAsked(Workspace& ws, UserInterface& ui, std::size_t row, RemoveWhat what) {
    if (row >= ws.scheme.Shem.Size()) return false;
    const Removal plan = PlanRemoval(ws.scheme, row, what);
    if (plan.refusal) {
        ShowRefusal(ui, *plan.refusal, kRemovalTitle);
        return false;
    }
    // Only button 1 of the delete-or-cancel box applies the removal.
    if (ui.ShowMessageBox({plan.question, button::kDeleteOrCancel, kRemovalTitle, Picture::Stop}) !=
        1)
        return false;
    ApplyRemoval(ws, plan);
    return true;
}

Split PlanSplit(const Scheme& scheme, std::size_t row) {
    const auto& rows = scheme.Shem.rows;
    const ShemRecord& selected = rows.at(row);
    Split plan;
    plan.number = NextFreeNumber(scheme.Shem);
    plan.length = selected.L_uch;
    plan.joint = DownstreamRow(scheme.Shem, row);
    if (plan.joint)
        plan.refusal = TooLong(rows[*plan.joint], ListReplacing(rows[*plan.joint].N_pred,
                                                                selected.N_uch, {plan.number}));
    return plan;
}

std::optional<std::string> CheckSplit(const Split& plan, double keptLength) {
    // Both parts must be positive, so kept must lie strictly between 0 and the length: with length
    // 10, a kept length of 0 or 10 is refused.
    if (keptLength > 0 && keptLength < plan.length) return std::nullopt;
    return "|Длина каждой части должна быть больше нуля !|";
}

std::size_t ApplySplit(Workspace& ws, std::size_t row, const Split& plan, double keptLength,
                       bool resistancesMove) {
    auto& rows = ws.scheme.Shem.rows;
    // The new part copies the section and takes the new number and the rest of the length. Its
    // only predecessor is the original, so it lies downstream of the kept part.
    ShemRecord part = rows.at(row);
    const std::int32_t number = part.N_uch;
    part.N_uch = plan.number;
    part.N_pred = std::to_string(number);
    part.L_uch = plan.length - keptLength;
    part.Rash = 0;  // the air still enters once, on the section that keeps the number
    rows[row].L_uch = keptLength;
    if (plan.joint) {
        const std::int32_t joint = rows.at(*plan.joint).N_uch;
        rows[*plan.joint].N_pred = ListReplacing(rows[*plan.joint].N_pred, number, {plan.number});
        JoinersFollow(ws.scheme.Mest, joint, number, plan.number);
    }
    // With resistancesMove, every resistance placed on the original section moves to the new
    // downstream part.
    if (resistancesMove)
        for (auto& m : ws.scheme.Mest.rows)
            if (m.N_uch == number) m.N_uch = plan.number;
    rows.push_back(part);
    // Sorting reorders the rows, so the kept section's index is looked up again by its number,
    // with 0 returned if it is not found.
    SortShem(ws.scheme.Shem);
    SortMest(ws.scheme.Mest);
    ClearFixMarks(ws.scheme.Shem);
    ws.state.schemeModified = true;
    ws.state.needsRecalc = true;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].N_uch == number) return i;
    return 0;
}

Reconnection PlanReconnection(const Scheme& scheme, std::size_t row, std::size_t target) {
    const auto& rows = scheme.Shem.rows;
    const ShemRecord& moved = rows.at(row);
    const ShemRecord& to = rows.at(target);
    Reconnection plan;
    plan.to = target;
    const auto branch = BranchRows(scheme.Shem, row);
    // Attaching to the section itself, or to any row on its own branch, would close a loop, so
    // both are refused.
    if (std::find(branch.begin(), branch.end(), target) != branch.end()) {
        plan.refusal = "|Участок " + Number(to.N_uch) +
                       (target == row ? " - тот же участок"
                                      : " лежит на ветви участка " + Number(moved.N_uch)) +
                       ":|присоединение замкнуло бы кольцо.|";
        return plan;
    }
    plan.from = DownstreamRow(scheme.Shem, row);
    if (plan.from == target) {
        plan.refusal = "|Участок " + Number(moved.N_uch) + " уже присоединен к участку " +
                       Number(to.N_uch) + ".|";
        return plan;
    }
    // The moved number is dropped from its current downstream list; a fan section has no such list
    // to change.
    if (plan.from) plan.fromList = ListReplacing(rows[*plan.from].N_pred, moved.N_uch, {});
    auto list = ParsePredecessors(to.N_pred);
    list.push_back(moved.N_uch);
    plan.toList = JoinNumbers(list);
    // refusal is set only when the target's new list is too long; otherwise the plan applies.
    plan.refusal = TooLong(to, plan.toList);
    return plan;
}

void ApplyReconnection(Workspace& ws, const Reconnection& plan) {
    if (plan.refusal) return;
    auto& rows = ws.scheme.Shem.rows;
    if (plan.from) rows.at(*plan.from).N_pred = plan.fromList;
    rows.at(plan.to).N_pred = plan.toList;
    ClearFixMarks(ws.scheme.Shem);
    ws.state.schemeModified = true;
    ws.state.needsRecalc = true;
}

bool ReconnectAsked(Workspace& ws, UserInterface& ui, std::size_t row, std::string_view typed) {
    if (row >= ws.scheme.Shem.Size()) return false;
    // Nothing happens if the typed text resolves to no section.
    const auto target = FindSectionAsked(ws.scheme.Shem, typed, ui, kReconnectTitle);
    return target && ReconnectAsked(ws, ui, row, *target);
}

bool ReconnectAsked(Workspace& ws, UserInterface& ui, std::size_t row, std::size_t target) {
    // Both indices are checked first, so the at() calls in PlanReconnection never throw.
    if (row >= ws.scheme.Shem.Size() || target >= ws.scheme.Shem.Size()) return false;
    const Reconnection plan = PlanReconnection(ws.scheme, row, target);
    if (plan.refusal) {
        ShowRefusal(ui, *plan.refusal, kReconnectTitle);
        return false;
    }
    ApplyReconnection(ws, plan);
    return true;
}

}  // namespace kvilon
