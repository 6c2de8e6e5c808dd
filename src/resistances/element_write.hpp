#pragma once
// The element dialog without its window: what it shows when opened, what "Записать"
// checks and stores in Mest, and the texts that describe a written element.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "resistances/catalogue.hpp"
#include "resistances/kind.hpp"
#include "workspace/user_interface.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

enum class DialogMode { Add, Change };

// A caption that contains "Добав" opens the dialog to add a resistance.
DialogMode ModeFromCaption(std::string_view caption);

// The Mest fields behind the section combo boxes, ComboBox1 first, and their captions.
std::vector<std::int32_t MestRecord::*> SectionFields(const KindDescriptor& kind);
std::vector<const char*> SectionCaptions(const KindDescriptor& kind);
// Every Mest field of the record naming a section: N_uch always, and those its kind keeps
// sections in. A code no kind has is refused by the calculation; only its N_uch is known to
// be a section. Renumbering, moving and deleting sections follow these.
std::vector<std::int32_t MestRecord::*> MestSectionFields(const MestRecord& m);

// What the dialog shows when it opens.
struct ElementDialog {
    DialogMode mode = DialogMode::Add;
    std::string heading;  // trimmed
    ElementEntry entry;   // the record behind the inputs, the box, the typed value(s)
    // The section number to preselect in each combo box (FillSectionList); 0 selects none.
    std::array<std::int32_t, 3> preselect{};
    std::vector<const char*> sectionCaptions;  // one per section combo box
    // Three section boxes: the caption above them, and the box of the element's own
    // section, whose caption is red; -1 none.
    const char* sectionsTitle = nullptr;
    int ownSection = -1;
    std::string fixedLabel;                    // a fixed coefficient shown instead of inputs
    const char* readyCaption = nullptr;        // "Ввод готового eps"; null: no box
    // Without the box: the typed value is a coefficient, always taken as typed (not a loss).
    bool alwaysReady = false;
    std::vector<const char*> typedLabels;  // one per typed input
    bool typedEnabled = false;             // the typed input(s) accept input
    bool moreButton = true;                // "Дополнительно >>"
    bool focusOnSection = false;           // the focus starts on ComboBox1, not an input
};

// Add mode: inputs 0, box cleared; the chosen section preselected in the combo box of the
// element's own section.
ElementDialog AddElementDialog(const KindDescriptor& kind, std::int32_t chosenSection);
// Change mode: everything from the record.
ElementDialog ChangeElementDialog(const KindDescriptor& kind, const MestRecord& record);

// The values of the kind's inputs in the record, and back.
std::vector<double> InputValues(const KindDescriptor& kind, const MestRecord& record);
void StoreInputs(const KindDescriptor& kind, std::span<const double> values, MestRecord& record);

// The item of each choice the record holds (the first when its value is none of them), and
// back.
std::vector<int> ChoiceIndexes(const KindDescriptor& kind, const MestRecord& record);
void StoreChoices(const KindDescriptor& kind, std::span<const int> indexes, MestRecord& record);

// What the dialog hands to "Записать".
struct ElementForm {
    ElementEntry entry;
    std::array<int, 3> sectionIndex{-1, -1, -1};  // item index of ComboBox1..3, -1 none
};

// Which record "Записать" writes.
struct WriteTarget {
    DialogMode mode = DialogMode::Add;
    int catalogueRow = -1;    // add: the row chosen in the selection dialog (the name)
    std::size_t current = 0;  // change: the Mest record being changed
};

inline constexpr const char* kForgotTrunk = "Вы забыли ввести номер участка-ствол !";
inline constexpr const char* kForgotPassage = "Вы забыли ввести номер участка-проход !";
inline constexpr const char* kForgotBranch = "Вы забыли ввести номер участка-ответвление !";
inline constexpr const char* kTeeSectionsDiffer =
    "Номера участков ствол-проход-ответвление|для тройника должны быть разными !";

// "Записать": the first failing check is shown through WarnIf and nothing is written; a
// tee whose sections do not meet at its trunk and an implausible input are asked about
// (AgreedToWrite). Otherwise
// appends or changes the Mest record, sets schemeModified, sorts Mest by
// section and returns the index of the written record. needsRecalc is the caller's.
std::optional<std::size_t> WriteElement(Workspace& ws, UserInterface& ui,
                                        const KindDescriptor& kind, const SectionList& sections,
                                        const ElementForm& form, const WriteTarget& target);

// One line describing the element for the reports; empty for a kind not built yet.
std::string DescribeElement(const MestRecord& record, bool withCoefficient);

// The element panel of the main window: the sketch and five lines (empty = hidden).
struct ElementPanel {
    std::string picture;
    std::array<std::string, 5> lines;
};
// Empty when Mest is empty or `current` is outside it.
ElementPanel ShowElementPanel(const Table<MestRecord>& mest, std::size_t current);

}  // namespace kvilon
