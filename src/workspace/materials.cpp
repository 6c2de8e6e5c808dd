/*
 * Keeps the duct materials catalogue. It holds a fixed default list, reads and writes sher.dat in
 * the program folder, and loads with a check that recovers from a damaged or oversized file. It
 * also holds the entry dialog's checks and an editor that keeps the table from opening to closing.
 * LoadMaterials returns a catalogue that is never empty. It rewrites the file whenever it had to
 * fill the catalogue or cut it short.
 */
#include "workspace/materials.hpp"

#include <system_error>

#include "support/text.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {

const std::vector<SherRecord>& DefaultMaterials() {
    // A function-local static: built on the first call and shared by every later one.
    static const std::vector<SherRecord> list = {
        {"cталь новые", 0.1},  // Latin c
        {"cталь б/у", 0.2},    // Latin c
        {"винипласт", 0.1},
        {"асбоцементные новые", 0.11},
        {"асбоцементные б/у", 0.4},
        {"фанера", 0.12},
        {"деревянные", 0.37},
        {"чугунные новые", 1},
        {"чугунные б/у", 1.5},
        {"бетонные с затиркой", 0.8},
        {"железобетонные", 2.5},
        {"шлакоалебастр.плиты", 1},
        {"шлакобетон.плиты", 1.5},
        {"кирпич", 4},
        {"каналы с цемент.штукат.", 0.12},
        {"штукатурка по мет.сетке", 10},
    };
    return list;
}

std::filesystem::path MaterialsPath(const std::filesystem::path& programFolder) {
    return programFolder / kMaterialsFile;
}

bool ReadMaterials(const std::filesystem::path& programFolder, Table<SherRecord>& sher) {
    return ReadTableSet(MaterialsPath(programFolder), {&sher}).Ok();
}

bool WriteMaterials(const std::filesystem::path& programFolder, const Table<SherRecord>& sher) {
    return WriteTableSet(MaterialsPath(programFolder), {&sher}).Ok();
}

void EnsureDefaultMaterials(const std::filesystem::path& programFolder, Table<SherRecord>& sher) {
    // Only an empty table is filled, so the defaults never overwrite an edited catalogue.
    if (!sher.Empty()) return;
    for (const auto& m : DefaultMaterials()) {
        std::size_t row = sher.AppendEmpty();
        // Stored as a table field: names longer than the field are cut.
        sher.Set(row, 0, m.Mater);
        sher.Set(row, 1, m.ke);
    }
    WriteMaterials(programFolder, sher);
}

std::filesystem::path DamagedMaterialsPath(const std::filesystem::path& programFolder) {
    return programFolder / (std::string(kMaterialsFile) + ".bad");
}

namespace {

// Reads the catalogue; what was wrong with it, or nothing when it is whole or missing.
std::optional<std::string> ReadCheckedMaterials(const std::filesystem::path& folder,
                                                Table<SherRecord>& sher) {
    const auto path = MaterialsPath(folder);
    std::error_code ec;
    // A missing sher.dat, or a path that is not a regular file, is not damage: the caller fills in
    // the defaults without a warning.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    // If the size cannot be read, ec is set and the file is read anyway. Above the limit nothing
    // is read, so sher stays empty. The shift gives the limit in megabytes: 1 for 1 << 20.
    if (!ec && size > kMaxMaterialsFileSize)
        return "больше " + std::to_string(kMaxMaterialsFileSize >> 20) + " МБ";
    if (const Status read = ReadTableSet(path, {&sher}); !read) return read.Reason();
    return std::nullopt;
}

}  // namespace

Table<SherRecord> LoadMaterials(const std::filesystem::path& programFolder, UserInterface& ui) {
    Table<SherRecord> sher;
    const auto damage = ReadCheckedMaterials(programFolder, sher);
    if (!damage) {
        EnsureDefaultMaterials(programFolder, sher);
        return sher;
    }
    // Kept for the user to look at; what replaces it is written now, so that the next
    // opening reads a whole catalogue and says nothing.
    const auto kept = DamagedMaterialsPath(programFolder);
    std::error_code ec;
    // The damaged file is moved aside before its replacement is written to the same path; passing
    // ec makes a failed move report an error instead of throwing.
    std::filesystem::rename(MaterialsPath(programFolder), kept, ec);
    std::string text = "Справочник материалов " + MaterialsPath(programFolder).string() +
                       " не прочитан целиком: " + OneLineText(*damage) + ".|";
    if (sher.Empty())
        text += "Взяты материалы по умолчанию.|";
    else
        text += "Оставлены материалы до поврежденной записи: " + std::to_string(sher.Size()) + ".|";
    // When the move failed, the trailing '|' is dropped and no saved copy is mentioned.
    if (ec)
        text.pop_back();
    else
        text += "Прежний файл сохранен как " + kept.string() + ".";
    // Records read before the damage are written back as they are; only an empty result is filled
    // with the defaults.
    if (sher.Empty())
        EnsureDefaultMaterials(programFolder, sher);
    else
        WriteMaterials(programFolder, sher);
    WarnIf(ui, true, text);
    return sher;
}

std::optional<std::string> CheckMaterialEntry(const std::string& name, double ke) {
    if (Trim(name).empty()) return "Вы забыли ввести наименование|материала ! ";
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(ke > 0)) return "Вы забыли ввести шероховатость ! ";
    return std::nullopt;
}

bool AcceptMaterialEntry(UserInterface& ui, const std::string& name, double ke) {
    auto warning = CheckMaterialEntry(name, ke);
    return !WarnIf(ui, warning.has_value(), warning.value_or(""));
}

MaterialsEditor::MaterialsEditor(std::filesystem::path programFolder, UserInterface& ui)
    : sher(LoadMaterials(programFolder, ui)), folder_(std::move(programFolder)) {}

void MaterialsEditor::Add(const std::string& name, double ke) {
    // Appended without the entry checks; the name is still cut by MaterialEntry.
    sher.rows.push_back(MaterialEntry(name, ke));
}

void MaterialsEditor::Change(std::size_t index, const std::string& name, double ke) {
    // An index past the end is ignored without a message.
    if (index < sher.rows.size()) sher.rows[index] = MaterialEntry(name, ke);
}

bool MaterialsEditor::Delete(std::size_t index, UserInterface& ui) {
    if (index >= sher.rows.size()) return false;
    // Any answer but 1 keeps the material.
    if (ui.ShowMessageBox(
            {kDeleteMaterialQuestion, button::kDeleteOrCancel, "Удаление", Picture::Stop}) != 1)
        return false;
    sher.rows.erase(sher.rows.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

void MaterialsEditor::Close() {
    WriteMaterials(folder_, sher);
}

SherRecord MaterialEntry(const std::string& name, double ke) {
    return {CutChars(name, 20), ke};
}

}  // namespace kvilon
