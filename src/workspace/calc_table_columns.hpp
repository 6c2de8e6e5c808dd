#pragma once
// The columns of the grids over the section table, and the one list of the calculation
// table's columns: what the grid draws, the export writes and the full report prints.

#include <string>
#include <vector>

namespace kvilon {

struct ShemColumn {
    // Leakage: the section's leakage through its seams, shown while some section has a class.
    enum class Kind { Field, Warning, Sufficiency, Hidden, Leakage };
    // The calculation kinds that show the column.
    enum class Shown { AllKinds, Natural, NotNatural };
    // The table of the full report that prints the column, after the section's number.
    enum class Report { None, Sections, Losses, Gravity };

    Kind kind = Kind::Field;
    const char* field = nullptr;  // Shem field name; none for the computed columns
    std::vector<const char*> titleLines;
    int width = 0;  // pixels; 0: the grid's default
    Report report = Report::None;
    int decimals = 0;  // of the number in the report
    Shown shown = Shown::AllKinds;
};

// Columns 0..33 in grid order (31 repeats N_uch and is never shown).
const std::vector<ShemColumn>& CalcTableColumnList();
// A column's title in one line, with the words the grid breaks over its lines whole: for
// spreadsheets, which show a title in one cell.
std::string OneLineColumnTitle(std::size_t column);

}  // namespace kvilon
