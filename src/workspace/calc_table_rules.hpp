#pragma once
// What the calculation table shows beyond the stored values: which columns, which cells
// are coloured, and the sufficiency column of natural ventilation.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "workspace/scheme_tables.hpp"

namespace kvilon {

enum class CellColour { Normal, Yellow, Red };

// The grid columns by index (0 N_uch ... 30 grav_p, 32 sufficiency, 33 leakage) shown for a
// kind; the leakage's only with `leakage` (some section has an airtightness class).
std::vector<int> VisibleCalcColumns(int kind, bool leakage = false);

// A column of values a calculation writes, as opposed to the section's own data (number,
// predecessors, length, shape, material, floor; the sizes too where the kind takes them as
// given). `field` is empty for the sufficiency column.
bool IsResultColumn(int kind, std::string_view field);

// Above the calculation table while the last run stopped.
inline constexpr const char* kResultsOutdatedLine =
    "Расчет не выполнен: результаты в таблице не соответствуют схеме";

// End section: air enters or leaves on it and its predecessor list is empty.
bool IsSupplyEnd(const ShemRecord& s);

// The head at the end of a section ("napor" column).
CellColour NaporCellColour(int kind, const ShemRecord& s);
// The gravitational pressure ("grav_p" column, natural ventilation).
CellColour GravCellColour(int kind, const ShemRecord& s);

// A value that means nothing for the section, left empty where the table goes to a
// spreadsheet: a rectangular duct's diameter, a round one's width and height, the imbalance
// of a section that is no end.
bool WithoutMeaning(const ShemRecord& s, std::string_view field);

struct Sufficiency {
    std::string text;
    bool enough;  // green text when true, red otherwise
};
// "хватает +50.00 %" or "не хватает -20.00 %"; nothing when the column stays empty.
std::optional<Sufficiency> SufficiencyOf(int kind, const ShemRecord& s);

}  // namespace kvilon
