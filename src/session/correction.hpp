#pragma once
// Tkor without its window: the section list with its fixed-width pieces, what the dialog
// shows when it opens, and what "Записать" changes. The window copies its editors, radio
// buttons and ticks into a CorrectionForm and back.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "workspace/workspace.hpp"

namespace kvilon {

// The radio group of the four lines; the diameter and the width-and-height lines are one
// kind (only one of them is shown).
enum class CorrectionKind { Size, Velocity, Flow };

struct CorrectionForm {
    bool roundLine = true;  // the diameter line is shown, else the width and height line
    CorrectionKind kind = CorrectionKind::Size;
    double d = 0, a = 0, b = 0;  // CurrencyEdit1..3
    double v = 0;                // CurrencyEdit4
    double flow = 0;             // CurrencyEdit5
    bool several = false;        // "применить для нескольких участков"
    std::vector<std::string> lines;  // CheckListBox1
    std::vector<bool> ticked;        // one per line
    // The line's pieces, one per column of the list, which the window lines up.
    std::vector<std::array<std::string, 4>> cells;
    // Names the section corrected: "Участок № 5: круглое сечение d=200 мм".
    std::string heading;
};

// The pieces of a line of the section list: number, section, velocity, flow.
std::array<std::string, 4> CorrectionCells(const ShemRecord& s);
// One line of the section list (ZapolnUchstkami): the pieces padded to fixed widths.
std::string CorrectionLine(const ShemRecord& s);
// FormShow: the list rebuilt and unticked, the editors loaded from the current section.
CorrectionForm OpenCorrection(const Table<ShemRecord>& shem, std::size_t current);
// Pomechen: a line whose first 10 characters read as `number` (10 when they are not a
// number) and whose box is ticked.
bool Ticked(const CorrectionForm& form, std::int32_t number);
// The value check of the chosen kind: false leaves the dialog open and changes nothing.
bool CorrectionAccepted(const CorrectionForm& form);
// "Записать": the change of the chosen kind on the current or the ticked sections, and
// schemeModified. False (and nothing changed) when the value check fails; after true the
// caller recalculates with the fix marks respected.
bool WriteCorrection(Workspace& ws, std::size_t current, const CorrectionForm& form);

}  // namespace kvilon
