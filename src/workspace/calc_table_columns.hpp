#pragma once
// The columns of the calculation table: the field each shows and its title lines, as the
// grid draws them and the export writes them.

#include <vector>

namespace kvilon {

struct CalcTableColumn {
    enum class Kind { Field, Hidden, Sufficiency };
    Kind kind = Kind::Field;
    const char* field = nullptr;  // Shem field name; none for the sufficiency column
    std::vector<const char*> titleLines;
    int width = 0;  // pixels; 0: the grid's default
};

// Columns 0..32 in grid order (31 repeats N_uch and is never shown).
const std::vector<CalcTableColumn>& CalcTableColumnList();

}  // namespace kvilon
