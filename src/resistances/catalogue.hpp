#pragma once
// The resistance catalogue (every kind's display name, sketch and shape restriction, as its
// descriptor has them, under its family's title), the section list of the section combo
// boxes, the shape check and the logic of the selection dialog.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "resistances/kind.hpp"
#include "workspace/scheme_tables.hpp"
#include "workspace/user_interface.hpp"

namespace kvilon {

// The rows in display order: every family's title, then its kinds.
std::span<const CatalogueRow> Catalogue();
// The search box of the selection dialog: which catalogue rows stay shown for the words typed
// (each word found in the kind's name, capitals or not, in any order; a family's title shown
// with any of its kinds, all of its kinds when the words find the title). Nothing typed shows
// every row.
std::vector<bool> CatalogueRowsFound(std::string_view typed);

// The row of an element code; null for 0 and unknown codes.
const CatalogueRow* FindCatalogueRow(int code);
// The picture code of an element code; empty when unknown.
std::string_view PictureOf(int code);

// A section combo box with the parallel lists: item i shows section sectionNumbers[i],
// which is rectangular when sectionIsRect[i] is 1.
struct SectionList {
    std::vector<std::string> items;  // "12 (прям.)", "3 (круг.)"
    std::vector<std::int32_t> sectionNumbers;
    std::vector<int> sectionIsRect;
    int selected = -1;  // the item to select; -1 for none
};

// All sections in table order; the last section numbered `preselect` is selected.
SectionList FillSectionList(const Table<ShemRecord>& shem, std::int32_t preselect);

// Refuses a round-only kind on a rectangular section and the reverse, with a message box.
// `index` must be a valid item of `sections`.
bool CheckShapeFit(UserInterface& ui, const SectionList& sections, int index, int code);

inline constexpr const char* kForgotSectionWarning =
    "Вы забыли выбрать участок, на который устанавливаете местное сопротивление !";

// What the selection dialog shows for the selected row and section item: the sketch and
// the description; both empty for a group header.
struct SelectionPreview {
    std::string picture;
    std::string description;
};
SelectionPreview ObnovKartin(int row, const SectionList& sections, int sectionIndex);

// "Выбрать" of the selection dialog.
struct SelectionChoice {
    bool accepted = false;  // the dialog closes with "Ok"
    // The section record to make current; set once a section is chosen, even when the
    // shape check then refuses the kind.
    std::optional<std::size_t> shemRow;
};
SelectionChoice ChooseResistance(UserInterface& ui, const Table<ShemRecord>& shem,
                                 const SectionList& sections, int row, int sectionIndex);

}  // namespace kvilon
