/*
 * Builds the correction dialog's section list from the Shem table and writes the chosen correction
 * back to it. CorrectionCells formats one section's four columns. CorrectionLine pads them into
 * fixed-width list text, and OpenCorrection fills a CorrectionForm with both plus the current
 * section's values. The window edits that form; CorrectionAccepted checks the value of the chosen
 * kind. WriteCorrection applies it to the current section or, with several set, to each section
 * whose number Ticked finds on a ticked line, then marks the scheme modified.
 */
#include "session/correction.hpp"

#include <algorithm>

#include "support/numbers.hpp"
#include "support/text.hpp"

namespace kvilon {

std::array<std::string, 4> CorrectionCells(const ShemRecord& s) {
    // A configuration equal to kRound after trimming is shown by its diameter; any other value is
    // shown as a rectangle of A by B.
    const std::string section = Trim(s.Konfig) == kRound
                                    ? "круглое сечение d=" + FormatGrouped(0, 0, s.D) + " мм"
                                    : "прямоугольное сечение " + FormatGrouped(0, 0, s.A) + " x " +
                                          FormatGrouped(0, 0, s.B) + " мм";
    return {std::to_string(s.N_uch), section, FormatGrouped(3, 0, s.vi), FormatGrouped(3, 0, s.qi)};
}

std::string CorrectionLine(const ShemRecord& s) {
    const auto cells = CorrectionCells(s);
    // The widths differ because the list was drawn in a proportional font.
    const int width = Trim(s.Konfig) == kRound ? 49 : 41;
    // The number is padded to exactly 10 characters because Ticked reads it back by cutting the
    // first 10. Velocity and flow are right-aligned in 23 and 14 characters.
    return PadRight(cells[0], 10) + "|  " + PadRight(cells[1] + " ", width) + "|  " +
           PadLeft(cells[2], 23) + " | " + PadLeft(cells[3], 14);
}

CorrectionForm OpenCorrection(const Table<ShemRecord>& shem, std::size_t current) {
    CorrectionForm form;
    for (const auto& s : shem.rows) {
        form.lines.push_back(CorrectionLine(s));
        form.cells.push_back(CorrectionCells(s));
    }
    // One flag per line, all false, so ticked and lines keep the same length that Ticked walks
    // together.
    form.ticked.assign(form.lines.size(), false);
    // An out-of-range current row still yields the full list, but heading stays empty and the
    // editors keep their defaults: zeros, with roundLine true.
    if (current >= shem.Size()) return form;
    const ShemRecord& s = shem.rows[current];
    form.heading = "Участок № " + std::to_string(s.N_uch) + ": " + CorrectionCells(s)[1];
    form.roundLine = Trim(s.Konfig) == kRound;
    form.d = s.D;
    form.a = s.A;
    form.b = s.B;
    form.v = s.vi;
    form.flow = s.Rash;
    return form;
}

bool Ticked(const CorrectionForm& form, std::int32_t number) {
    // The first ticked line whose number matches wins; lines beyond the shorter of the two vectors
    // are never read.
    for (std::size_t i = 0; i < form.lines.size() && i < form.ticked.size(); ++i) {
        if (!form.ticked[i]) continue;
        const auto n = ParseInt32(Trim(CutChars(form.lines[i], 10)));
        if (n.value_or(10) == number) return true;
    }
    return false;
}

bool CorrectionAccepted(const CorrectionForm& form) {
    // Each kind checks only its own editor. A Size correction with d=0, a=300, b=0 passes because
    // one size is positive.
    switch (form.kind) {
        case CorrectionKind::Velocity:
            return form.v > 0;
        case CorrectionKind::Size:
            return form.d > 0 || form.a > 0 || form.b > 0;
        case CorrectionKind::Flow:
            return form.flow > 0;
    }
    // Reached only for a kind value outside the three enumerators.
    return false;
}

bool WriteCorrection(Workspace& ws, std::size_t current, const CorrectionForm& form) {
    auto& rows = ws.scheme.Shem.rows;
    // A refused value or an out-of-range current row returns before anything is written,
    // schemeModified included.
    if (!CorrectionAccepted(form) || current >= rows.size()) return false;
    std::vector<std::size_t> targets;
    // With several set, the current section changes only if its own line is ticked. With nothing
    // ticked, targets stay empty, yet schemeModified is set and true returned.
    if (form.several) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (Ticked(form, rows[i].N_uch)) targets.push_back(i);
    } else {
        targets.push_back(current);
    }
    for (std::size_t i : targets) {
        ShemRecord& s = rows[i];
        switch (form.kind) {
            case CorrectionKind::Velocity:
                s.vi = form.v;
                // zad records which value was given for the section: "v" here, "d" for sizes.
                s.zad = "v";
                break;
            case CorrectionKind::Size: {
                // The current section takes all three editors, the hidden ones as loaded; of
                // several, only those of the shown line's shape change size, yet all keep it.
                const bool sameShape = form.roundLine ? s.Konfig == kRound : s.Konfig == kRect;
                if (!form.several || sameShape) {
                    s.D = form.d;
                    s.A = form.a;
                    s.B = form.b;
                }
                s.zad = "d";
                break;
            }
            case CorrectionKind::Flow:
                // Sections whose flow is zero keep it, so a ticked section without a flow is left
                // unchanged.
                if (s.Rash != 0) s.Rash = form.flow;
                break;
        }
    }
    ws.state.schemeModified = true;
    return true;
}

}  // namespace kvilon
