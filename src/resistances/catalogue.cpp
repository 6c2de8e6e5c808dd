/*
 * Backs the resistance selection dialog. The catalogue rows come from the kind registry, and a
 * word search marks which rows stay visible. The section combo box is built from the scheme table
 * as three parallel lists. ObnovKartin and ChooseResistance take a catalogue row index and a
 * section item index from the dialog and check both before use. The shape check finds the kind's
 * descriptor and shows a message box when the section's shape is excluded.
 */
#include "resistances/catalogue.hpp"

#include <algorithm>

#include "support/text.hpp"

namespace kvilon {

namespace {

// True only for an item index inside the section list, so -1 (no item selected) is invalid.
bool Valid(const SectionList& sections, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < sections.items.size();
}

}  // namespace

std::span<const CatalogueRow> Catalogue() {
    return Kinds().Catalogue();
}

// Splits the upper-cased text at blanks, then walks the rows once, remembering the last title row
// (code 0) seen before each kind.
std::vector<bool> CatalogueRowsFound(std::string_view typed) {
    const auto rows = Catalogue();
    std::vector<std::string> words;
    const std::string upper = UpperCase(typed);
    // Repeated blanks give empty pieces, which are skipped: "  air  duct" gives AIR and DUCT. A
    // find result of npos is clamped to the size, so the last word ends the loop.
    for (std::size_t at = 0; at < upper.size();) {
        const std::size_t end = std::min(upper.find(' ', at), upper.size());
        if (end > at) words.push_back(upper.substr(at, end - at));
        at = end + 1;
    }
    // With no words every row starts and stays true; otherwise every row starts false.
    std::vector<bool> shown(rows.size(), words.empty());
    if (words.empty()) return shown;
    const auto found = [&](const CatalogueRow& row) {
        const std::string name = UpperCase(row.name);
        return std::all_of(words.begin(), words.end(),
                           [&](const std::string& w) { return name.find(w) != std::string::npos; });
    };
    std::size_t title = 0;
    bool titleFound = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].code == 0) {
            title = i;
            // A title matched by the words shows every kind after it, because titleFound carries
            // on to the following rows.
            titleFound = found(rows[i]);
            shown[i] = titleFound;
            continue;
        }
        shown[i] = titleFound || found(rows[i]);
        // A shown kind also shows its title.
        if (shown[i]) shown[title] = true;
    }
    return shown;
}

const CatalogueRow* FindCatalogueRow(int code) {
    if (code == 0) return nullptr;
    for (const auto& row : Catalogue())
        if (row.code == code) return &row;
    return nullptr;
}

std::string_view PictureOf(int code) {
    const KindDescriptor* kind = FindKind(code);
    return kind ? kind->look.picture : "";
}

SectionList FillSectionList(const Table<ShemRecord>& shem, std::int32_t preselect) {
    SectionList list;
    for (const auto& s : shem.rows) {
        const bool rect = Trim(s.Konfig) == kRect;
        // Overwritten on each match, so the last section with that number is the one selected.
        if (s.N_uch == preselect) list.selected = static_cast<int>(list.items.size());
        list.items.push_back(std::to_string(s.N_uch) + (rect ? " (прям.)" : " (круг.)"));
        list.sectionNumbers.push_back(s.N_uch);
        list.sectionIsRect.push_back(rect ? 1 : 0);
    }
    return list;
}

bool CheckShapeFit(UserInterface& ui, const SectionList& sections, int index, int code) {
    const KindDescriptor* kind = FindKind(code);
    const ShapeFit shape = kind ? kind->look.shape : ShapeFit::Any;
    // at throws on an index outside the list rather than reading past it.
    const int rect = sections.sectionIsRect.at(static_cast<std::size_t>(index));
    const char* text = nullptr;
    if (rect == 0 && shape == ShapeFit::RectOnly)
        text = "|Это местное сопротивление предназначено|для участков прямоугольного сечения !|";
    else if (rect == 1 && shape == ShapeFit::RoundOnly)
        text = "|Это местное сопротивление предназначено|для участков круглого сечения !|";
    if (!text) return true;
    ui.ShowMessageBox({text, button::kCancel, "", Picture::Stop});
    return false;
}

SelectionPreview ObnovKartin(int row, const SectionList& sections, int sectionIndex) {
    const auto catalogue = Catalogue();
    if (row < 0 || static_cast<std::size_t>(row) >= catalogue.size()) return {};
    const CatalogueRow& r = catalogue[static_cast<std::size_t>(row)];
    // A row with a blank picture, such as a title, gets an empty preview.
    if (Trim(r.picture).empty()) return {};
    const std::string section =
        Valid(sections, sectionIndex) ? sections.items[static_cast<std::size_t>(sectionIndex)] : "";
    return {r.picture, std::string("Местное сопротивление ") + r.name + " будет установлено на " +
                           section + " участке"};
}

SelectionChoice ChooseResistance(UserInterface& ui, const Table<ShemRecord>& shem,
                                 const SectionList& sections, int row, int sectionIndex) {
    SelectionChoice choice;
    const auto catalogue = Catalogue();
    if (row < 0 || static_cast<std::size_t>(row) >= catalogue.size()) return choice;
    const int code = catalogue[static_cast<std::size_t>(row)].code;
    // Title rows can't be chosen.
    if (code == 0) return choice;
    // When WarnIf returns true, the choice goes back with neither shemRow nor accepted set.
    if (WarnIf(ui, !Valid(sections, sectionIndex), kForgotSectionWarning)) return choice;
    const std::int32_t number = sections.sectionNumbers[static_cast<std::size_t>(sectionIndex)];
    // The first scheme record with the chosen number becomes shemRow. It is set before the shape
    // check, so it is kept even when the check refuses.
    for (std::size_t i = 0; i < shem.rows.size(); ++i)
        if (shem.rows[i].N_uch == number) {
            choice.shemRow = i;
            break;
        }
    choice.accepted = CheckShapeFit(ui, sections, sectionIndex, code);
    return choice;
}

}  // namespace kvilon
