#pragma once
// The calculation table as a spreadsheet file: its visible columns with their titles, one
// line per section, UTF-8 with a byte-order mark, quoted as RFC 4180 says.

#include <filesystem>
#include <string>
#include <string_view>

#include "support/safe_file.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

// Russian spreadsheets take ";" between fields and "," in numbers; C: "," and ".".
enum class CsvLocale { Russian, C };

// A field as it goes into the file: quoted (with its quotes doubled) when `quote` is asked
// or when it holds the separator, a quote or a line break.
std::string CsvField(std::string_view text, char separator, bool quote = false);

// A predecessor list with a blank after every comma: quotes do not keep "1,10" a text, a
// Russian spreadsheet reads it as the number 1.1 (and an English one "1,100" as 1100), but no
// spreadsheet takes "1, 10" for a number.
std::string SpreadsheetList(std::string_view list);

// The whole file for the table as the calculation left it.
std::string CalcTableCsv(const Workspace& ws, CsvLocale locale);
WriteResult WriteCalcTableCsv(const Workspace& ws, CsvLocale locale,
                              const std::filesystem::path& file);

}  // namespace kvilon
