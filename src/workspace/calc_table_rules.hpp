#pragma once
// What the calculation table shows beyond the stored values: which columns, which cells
// are coloured, and the sufficiency column of natural ventilation.

#include <optional>
#include <string>
#include <vector>

#include "workspace/scheme_tables.hpp"

namespace kvilon {

enum class CellColour { Normal, Yellow, Red };

// The grid columns by index (0 N_uch ... 30 grav_p, 32 sufficiency) shown for a kind.
std::vector<int> VisibleCalcColumns(int kind);

// End section: air enters or leaves on it and its predecessor list is empty.
bool IsSupplyEnd(const ShemRecord& s);

// The head at the end of a section ("napor" column).
CellColour NaporCellColour(int kind, const ShemRecord& s);
// The gravitational pressure ("grav_p" column, natural ventilation).
CellColour GravCellColour(int kind, const ShemRecord& s);

struct Sufficiency {
    std::string text;
    bool enough;  // green text when true, red otherwise
};
// "хватает +50.00 %" or "не хватает -20.00 %"; nothing when the column stays empty.
std::optional<Sufficiency> SufficiencyOf(int kind, const ShemRecord& s);

}  // namespace kvilon
