#pragma once
// The table-set file: tables one after another as fixed-width Windows-1251 text
// records, each table behind a 20-byte name and a 10-byte record count.

#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "support/safe_file.hpp"
#include "support/status.hpp"
#include "workspace/table.hpp"

namespace kvilon {

constexpr int kNameHeaderWidth = 20;
constexpr int kCountHeaderWidth = 10;

int FieldWidth(const FieldInfo& field);
int RecordWidth(const TableBase& table);

// The whole file as bytes.
std::string SerializeTableSet(const std::vector<const TableBase*>& tables);
// The same in pieces given to `put`, as a safe write takes them; false when they could not
// all be made.
bool SerializeTableSet(const std::vector<const TableBase*>& tables, const PieceWriter& put);
// Reads tables from a stream and appends their records. A damaged file fails with the
// place where the reading stopped, in one line without "|" ("Таблица Mest, запись 3 из 5:
// файл обрывается", "Таблица Shem, запись 1: поле L_uch «abc» не число"). Records read
// before a failure stay in the tables.
Status ParseTableSet(std::istream& in, const std::vector<TableBase*>& tables);

// The bytes that reading the tables and writing them again gives (kvilon-calc copy), made
// field by field without the records and given to `put` in pieces: a field already in its
// written form is kept as it is. Fails as ParseTableSet does; `tables` give the layout only.
Status RewriteTableSet(std::istream& in, const std::vector<const TableBase*>& tables,
                       const PieceWriter& put);

// Writes the file safely (WriteFileReplacing).
WriteResult WriteTableSet(const std::filesystem::path& path,
                          const std::vector<const TableBase*>& tables);
// A missing file, a folder or a file that cannot be opened fails too, saying which. A file
// that reads but does not look like a scheme (see SchemeSuspicion) puts why in `suspicion`,
// which is cleared otherwise.
Status ReadTableSet(const std::filesystem::path& path, const std::vector<TableBase*>& tables,
                    std::string* suspicion = nullptr);
// Opens the file for reading, failing as ReadTableSet does.
Status OpenTableSetFile(const std::filesystem::path& path, std::ifstream& in);
// Why a file does not look like a scheme, in one line without "|"; empty when it does. Such a
// file (a JSON file, a picture, a report, a scheme whose counts are damaged) reads by the
// format's rules, but what it held would be lost by writing a scheme over it: a count header
// that is not a count while bytes follow it, bytes left unread where a record could stand, no
// record in a file longer than the empty tables, or a reading that fails. A missing file, an
// empty one and the empty scheme are not suspect. `tables` are read into.
std::string SchemeSuspicion(const std::filesystem::path& path,
                            const std::vector<TableBase*>& tables);
bool HoldsNoScheme(const std::filesystem::path& path, const std::vector<TableBase*>& tables);

// The same for tables held by non-const pointers.
inline std::vector<const TableBase*> ConstTables(const std::vector<TableBase*>& tables) {
    return {tables.begin(), tables.end()};
}
inline std::string SerializeTableSet(const std::vector<TableBase*>& tables) {
    return SerializeTableSet(ConstTables(tables));
}
inline bool SerializeTableSet(const std::vector<TableBase*>& tables, const PieceWriter& put) {
    return SerializeTableSet(ConstTables(tables), put);
}
inline WriteResult WriteTableSet(const std::filesystem::path& path,
                                 const std::vector<TableBase*>& tables) {
    return WriteTableSet(path, ConstTables(tables));
}

}  // namespace kvilon
