#pragma once
// The duct materials catalogue kept in sher.dat in the program folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "workspace/scheme_tables.hpp"
#include "workspace/user_interface.hpp"

namespace kvilon {

inline constexpr const char* kMaterialsFile = "sher.dat";

// The sixteen built-in materials (the first two names begin with a Latin c).
const std::vector<SherRecord>& DefaultMaterials();

std::filesystem::path MaterialsPath(const std::filesystem::path& programFolder);
// Reads sher.dat into `sher` (appending); a failed read keeps what was read before it.
bool ReadMaterials(const std::filesystem::path& programFolder, Table<SherRecord>& sher);
bool WriteMaterials(const std::filesystem::path& programFolder, const Table<SherRecord>& sher);
// Fills an empty catalogue with the default list and rewrites sher.dat. A write failure is
// not reported.
void EnsureDefaultMaterials(const std::filesystem::path& programFolder, Table<SherRecord>& sher);
// The catalogue is small by nature: a larger sher.dat is not read.
inline constexpr std::uintmax_t kMaxMaterialsFileSize = 1u << 20;
// Where a damaged or oversized catalogue is kept once it has been replaced.
std::filesystem::path DamagedMaterialsPath(const std::filesystem::path& programFolder);

// What the section and materials dialogs do on opening: read, then fill if empty. A
// catalogue too large or damaged is moved aside to sher.dat.bad, the records read before
// the damage (or the defaults) are written in its place, and the user is told once.
Table<SherRecord> LoadMaterials(const std::filesystem::path& programFolder, UserInterface& ui);

// The checks of the entry dialog: the warning text, or nothing when the entry is accepted.
std::optional<std::string> CheckMaterialEntry(const std::string& name, double ke);
// The record the entry dialog stores: the name as typed, cut to 20 characters.
SherRecord MaterialEntry(const std::string& name, double ke);

// "Записать" of the entry dialog: the first failing check is shown as a warning and the
// dialog stays open (false).
bool AcceptMaterialEntry(UserInterface& ui, const std::string& name, double ke);

// The materials dialog: the catalogue read on opening and written on closing.
class MaterialsEditor {
  public:
    MaterialsEditor(std::filesystem::path programFolder, UserInterface& ui);
    Table<SherRecord> sher;

    void Add(const std::string& name, double ke);
    void Change(std::size_t index, const std::string& name, double ke);
    // Asks first; true when the material was deleted.
    bool Delete(std::size_t index, UserInterface& ui);
    // Writes the catalogue; a failure is not reported.
    void Close();

  private:
    std::filesystem::path folder_;
};

inline constexpr const char* kDeleteMaterialQuestion = "|    Удалить материал из справочника? |";

}  // namespace kvilon
