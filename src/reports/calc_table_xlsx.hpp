#pragma once
// The calculation table as an Excel workbook: the visible columns with one-line titles under a
// frozen header, numbers as numbers in the table's decimals, the table's colour marks as cell
// fills, and a second sheet with the local resistances.

#include <filesystem>

#include "support/safe_file.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

inline constexpr const char* kCalcSheetName = "Расчетная таблица";
inline constexpr const char* kResistancesSheetName = "Местные сопротивления";

// Replaces `file` only once the workbook is complete.
WriteResult WriteCalcTableXlsx(const Workspace& ws, const std::filesystem::path& file);

}  // namespace kvilon
