/*
 * Copies chosen Shem rows, with the Mest records on their sections, into two clipboard texts, and
 * turns a pasted text into a PastePlan that ApplyPaste later carries out. PlanPaste picks the
 * reader by the marker line: our JSON text goes to PlanOwnPaste, anything else to
 * PlanSpreadsheetPaste. PlanOwnPaste renumbers clashing sections and rewrites predecessor lists
 * and the section fields of each local resistance through one old-to-new map. Nothing in the
 * workspace changes before ApplyPaste, and PasteTold adds the message boxes around it.
 */
#include "session/section_clipboard.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "resistances/element_write.hpp"
#include "session/renumbering.hpp"
#include "session/spreadsheet_rows.hpp"
#include "support/text.hpp"
#include "workspace/predecessors.hpp"
#include "workspace/scheme_json.hpp"
#include "workspace/sound_data.hpp"

namespace kvilon {

namespace {

// The first line of our text; the JSON form of the tables follows it.
constexpr std::string_view kMarker = "Kvilon: участки схемы\n";

// Frames one line in '|' the way the message texts here mark their lines.
std::string Refusal(const std::string& line) {
    return "|" + line + "|";
}

}  // namespace

// Row indices past the table are ignored, and sorting with duplicates removed keeps the copy in
// table order with each section once, whatever order the selection came in.
CopiedSections CopySections(const Scheme& scheme, const std::vector<std::size_t>& rows) {
    std::vector<std::size_t> chosen;
    for (auto r : rows)
        if (r < scheme.Shem.Size()) chosen.push_back(r);
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());

    Scheme copy;
    std::unordered_set<std::int32_t> numbers;
    for (auto r : chosen) {
        copy.Shem.rows.push_back(scheme.Shem.rows[r]);
        numbers.insert(scheme.Shem.rows[r].N_uch);
    }
    // A Mest record is copied when its N_uch is a copied section; its other section fields are
    // checked only when pasting.
    for (const auto& m : scheme.Mest.rows)
        if (numbers.contains(m.N_uch)) copy.Mest.rows.push_back(m);
    return {std::string(kMarker) + SchemeToJson(copy), SectionRowsText(copy.Shem.rows)};
}

bool IsOwnSectionsText(std::string_view text) {
    // substr clamps to the text, so a text shorter than the marker compares unequal instead of
    // failing.
    return text.substr(0, kMarker.size()) == kMarker;
}

PastePlan PlanPaste(const Workspace& ws, std::string_view text, std::optional<std::size_t> selected,
                    const MaterialChoice& materials) {
    if (IsOwnSectionsText(text)) return PlanOwnPaste(ws, text, selected);
    return PlanSpreadsheetPaste(ws, text, selected, materials);
}

PastePlan PlanOwnPaste(const Workspace& ws, std::string_view text,
                       std::optional<std::size_t> selected) {
    PastePlan plan;
    Scheme copied;
    // Cutting at the smaller of marker size and text size keeps substr in range when a short text
    // reaches this function directly.
    if (const Status read =
            SchemeFromJson(text.substr(std::min(kMarker.size(), text.size())), copied);
        !read) {
        plan.refusal = "|Участки в буфере обмена повреждены:|" + OneLineText(read.Reason()) + "|";
        return plan;
    }
    if (copied.Shem.Empty()) {
        plan.refusal = Refusal("В буфере обмена нет участков.");
        return plan;
    }

    // The numbers that are free keep; the others go above every number there is.
    const auto& shem = ws.scheme.Shem.rows;
    std::unordered_set<std::int32_t> taken;
    std::int64_t top = 0;
    for (const auto& s : shem) {
        taken.insert(s.N_uch);
        top = std::max<std::int64_t>(top, s.N_uch);
    }
    // Example: the scheme has 1 to 5 and the copy has 3, 7, 7. 3 is taken, the first 7 is free and
    // keeps its number, raising top to 7, and the second 7 fails the insert. The next loop gives 3
    // the number 8 and the second 7 the number 9. A number of zero or below always takes a new
    // one.
    std::vector<std::optional<std::int32_t>> number(copied.Shem.Size());
    for (std::size_t i = 0; i < copied.Shem.Size(); ++i) {
        const std::int32_t n = copied.Shem.rows[i].N_uch;
        if (n > 0 && taken.insert(n).second) {
            number[i] = n;
            top = std::max<std::int64_t>(top, n);
        }
    }
    for (auto& n : number) {
        if (n) continue;
        // top is 64-bit, so the check stops at the largest int32 before the cast could wrap;
        // running out refuses the whole paste.
        if (top >= std::numeric_limits<std::int32_t>::max()) {
            plan.refusal = Refusal("Свободных номеров участков больше нет.");
            return plan;
        }
        n = static_cast<std::int32_t>(++top);
    }
    // A number the copy holds twice names its first section.
    std::unordered_map<std::int32_t, std::int32_t> map;
    // In the example the map holds 3 to 8 and 7 to 7; emplace keeps the first entry for 7.
    for (std::size_t i = 0; i < copied.Shem.Size(); ++i)
        map.emplace(copied.Shem.rows[i].N_uch, *number[i]);

    const std::size_t width = PredecessorsWidth();
    for (std::size_t i = 0; i < copied.Shem.Size(); ++i) {
        ShemRecord s = copied.Shem.rows[i];
        s.N_uch = *number[i];
        std::vector<std::int32_t> list;
        bool changed = false;
        // A predecessor missing from the map is dropped, and this counts as a change: "3, 4" with
        // 4 not copied becomes "8".
        for (auto p : ParsePredecessors(s.N_pred)) {
            const auto to = map.find(p);
            if (to != map.end()) list.push_back(to->second);
            changed |= to == map.end() || to->second != p;
        }
        // A list whose numbers stay keeps the way it was typed.
        if (changed) s.N_pred = JoinNumbers(list);
        // Checked after the rewrite, since new numbers can lengthen a list; a width of zero sets
        // no limit.
        if (width && s.N_pred.size() > width) {
            RefusePaste(plan, "|Список предыдущих участков участка № " + std::to_string(s.N_uch) +
                                  " (" + s.N_pred + ")|длиннее " + std::to_string(width) +
                                  " знаков.|");
            return plan;
        }
        plan.sections.push_back(std::move(s));
    }

    std::vector<std::string> dropped;
    // m is a copy, so its fields are rewritten in place. A zero field other than N_uch names no
    // section and is skipped, but N_uch must always map. One field naming an uncopied section
    // drops the whole record.
    for (MestRecord m : copied.Mest.rows) {
        bool whole = true;
        for (auto f : MestSectionFields(m)) {
            if (m.*f == 0 && f != &MestRecord::N_uch) continue;
            const auto to = map.find(m.*f);
            if (to == map.end()) {
                whole = false;
                break;
            }
            m.*f = to->second;
        }
        if (whole)
            plan.elements.push_back(std::move(m));
        else
            dropped.push_back(Trim(m.name) + " (запись " + std::to_string(m.n_zap) + ")");
    }
    if (!dropped.empty()) {
        plan.notes.push_back("Не вставлены местные сопротивления, участки которых не скопированы:");
        plan.notes.insert(plan.notes.end(), dropped.begin(), dropped.end());
    }
    // Joining comes last because it needs the final numbers in plan.sections.
    JoinPasted(ws, selected, plan);
    return plan;
}

std::optional<std::size_t> ApplyPaste(Workspace& ws, const PastePlan& plan) {
    if (plan.refusal || plan.sections.empty()) return std::nullopt;
    auto& shem = ws.scheme.Shem;
    // joint indexes the table as it was before the insert and sort, so its list is replaced first;
    // the bound check skips an index past the table.
    if (plan.joint && *plan.joint < shem.Size()) shem.rows[*plan.joint].N_pred = plan.jointList;
    shem.rows.insert(shem.rows.end(), plan.sections.begin(), plan.sections.end());
    // Sorting moves rows, so the new row of the first pasted section is found afterwards by its
    // number.
    SortShem(shem);
    ClearFixMarks(shem);
    if (!plan.elements.empty()) AddMestRecords(ws, plan.elements);
    ws.state.schemeModified = true;
    ws.state.needsRecalc = true;
    const std::int32_t first = plan.sections.front().N_uch;
    for (std::size_t i = 0; i < shem.Size(); ++i)
        if (shem.rows[i].N_uch == first) return i;
    return std::nullopt;
}

std::optional<std::size_t> PasteTold(Workspace& ws, UserInterface& ui, const PastePlan& plan) {
    if (plan.refusal) {
        ui.ShowMessageBox({*plan.refusal, button::kOkCyrillic, kPasteTitle, Picture::Stop});
        return std::nullopt;
    }
    const auto row = ApplyPaste(ws, plan);
    // The preview of a spreadsheet's rows showed the notes before.
    if (row && !plan.fromSpreadsheet && !plan.notes.empty())
        ui.ShowMessageBox({"|" + Join(plan.notes, "|") + "|", button::kOkCyrillic, kPasteTitle,
                           Picture::Information});
    return row;
}

std::string PasteSummary(const PastePlan& plan) {
    // Example: a spreadsheet of 5 rows of which 3 pass gives the counts 5 and 3, because rowCount
    // includes refused rows.
    const std::string pasted = std::to_string(plan.sections.size());
    if (!plan.fromSpreadsheet) return "Будут вставлены участки: " + pasted + ".";
    return "Строк участков: " + std::to_string(plan.rowCount) +
           ", из них будут вставлены: " + pasted + ".";
}

}  // namespace kvilon
