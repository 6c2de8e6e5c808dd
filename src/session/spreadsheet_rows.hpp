#pragma once
// Sections as rows of a spreadsheet: tab-separated, under a header naming the columns by the
// titles of the sections grid (in one line or as the grid breaks them), by field name
// (N_uch, N_pred, L_uch, Rash, Konfig, Mater, V_uch, D, A, B, n_etaz) or by a plain word
// ("Длина"), without regard to case. Numbers take a decimal comma or point.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/paste_plan.hpp"
#include "workspace/sections.hpp"

namespace kvilon {

// The header and one line per section, as a spreadsheet reads them back: decimal commas, and
// lists written "1, 4" so that a spreadsheet does not take them for a number.
std::string SectionRowsText(const std::vector<ShemRecord>& sections);

// Every cell is checked before anything is written: a number that is none or is negative, a
// column nobody knows, a section number the scheme or an earlier row has, a predecessor
// that is missing or already joined elsewhere, and what the section dialog's "Записать"
// refuses. The rows without a refused cell are planned; a row naming a refused row in its
// list is refused with it. Without a number column the rows take the next free numbers.
PastePlan PlanSpreadsheetPaste(const Workspace& ws, std::string_view text,
                               std::optional<std::size_t> selected,
                               const MaterialChoice& materials);

}  // namespace kvilon
