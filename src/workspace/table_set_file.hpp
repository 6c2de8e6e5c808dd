#pragma once
// The table-set file: tables one after another as fixed-width Windows-1251 text
// records, each table behind a 20-byte name and a 10-byte record count.

#include <filesystem>
#include <istream>
#include <string>
#include <vector>

#include "support/status.hpp"
#include "workspace/table.hpp"

namespace kvilon {

constexpr int kNameHeaderWidth = 20;
constexpr int kCountHeaderWidth = 10;

int FieldWidth(const FieldInfo& field);
int RecordWidth(const TableBase& table);

// The whole file as bytes.
std::string SerializeTableSet(const std::vector<const TableBase*>& tables);
// Reads tables from a stream and appends their records. A damaged file fails with the
// place where the reading stopped, in one line without "|" ("Таблица Mest, запись 3 из 5:
// файл обрывается", "Таблица Shem, запись 1: поле L_uch «abc» не число"). Records read
// before a failure stay in the tables.
Status ParseTableSet(std::istream& in, const std::vector<TableBase*>& tables);

// Writes the file safely: a new file beside it replaces the old one only when it is
// complete, so a failed write leaves the previous file as it was.
bool WriteTableSet(const std::filesystem::path& path, const std::vector<const TableBase*>& tables);
// A missing file, a folder or a file that cannot be opened fails too, saying which.
Status ReadTableSet(const std::filesystem::path& path, const std::vector<TableBase*>& tables);

// The same for tables held by non-const pointers.
inline std::vector<const TableBase*> ConstTables(const std::vector<TableBase*>& tables) {
    return {tables.begin(), tables.end()};
}
inline std::string SerializeTableSet(const std::vector<TableBase*>& tables) {
    return SerializeTableSet(ConstTables(tables));
}
inline bool WriteTableSet(const std::filesystem::path& path,
                          const std::vector<TableBase*>& tables) {
    return WriteTableSet(path, ConstTables(tables));
}

// Writes bytes to a file by the same safe replacement.
bool WriteFileReplacing(const std::filesystem::path& path, const std::string& bytes);

}  // namespace kvilon
