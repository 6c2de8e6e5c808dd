#pragma once
// Section editing: what the section dialog shows and how add, change and delete
// change the scheme.

#include <optional>
#include <string>
#include <vector>

#include "workspace/airtightness.hpp"
#include "workspace/user_interface.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

// The values of the section dialog.
struct SectionInput {
    double number = 0;  // the fraction is cut off when stored
    double length = 0;
    bool hasFlow = true;
    double flow = 0;
    std::string predecessors;
    bool round = true;
    std::size_t material = 0;  // index into the materials list
    double velocity = 0;
    double diameter = 0;
    double width = 0;
    double height = 0;
    std::string floor;  // kind 2
    // The section's own airtightness class; none: the scheme's.
    std::optional<Airtightness> airtightness;
};

// The materials list as the dialog offers it: parallel names and roughness values.
struct MaterialChoice {
    std::vector<std::string> names;
    std::vector<double> roughness;
};
MaterialChoice MaterialChoiceFrom(const Table<SherRecord>& sher);
// "name padded to 20|0.10  (мм)"
std::string MaterialItemText(const std::string& name, double ke);
// "(ke=0.1)"
std::string RoughnessLabel(double ke);

// Which inputs the dialog shows.
struct SectionVisibility {
    bool velocity = false;
    bool diameter = false;
    bool widthHeight = false;
    bool floor = false;
    bool flowEnabled = false;
};
SectionVisibility VidimostPolei(int kind, bool round, bool hasFlow);
// The sections grid columns by index (0 N_uch ... 11 n_etaz, 12 warning) shown for a kind.
std::vector<int> VisibleSectionColumns(int kind);

// The inputs "Записать" refuses when not above zero: every one the kind shows and uses.
// A negative or zero length, flow, velocity or size would be calculated into losses that
// look plausible; a section numbered 0 cannot be named in a predecessor list.
enum class SectionField { Number, Length, Flow, Velocity, Diameter, Width, Height };
struct SectionRefusal {
    SectionField field;
    const char* text;  // "Длина участка должна быть больше нуля !"
};
std::optional<SectionRefusal> CheckSectionInput(int kind, const SectionInput& in);
// "Записать": the refusal shown through WarnIf; the field to focus, or nothing when the
// values may be stored.
std::optional<SectionField> RefuseSectionInput(UserInterface& ui, int kind, const SectionInput& in);

// The numbers of the sections other than `except` (the one being changed), for the question
// below.
std::vector<std::int32_t> OtherSectionNumbers(const Table<ShemRecord>& shem,
                                              std::optional<std::size_t> except);
// "Записать" with a number another section has: the scheme may hold a number twice, so the
// user is asked, not refused; true to go on.
bool DuplicateNumberAgreed(UserInterface& ui, const std::vector<std::int32_t>& others,
                           double number);

// The dialog's fields when adding (with the kind's velocity default).
SectionInput NewSectionInput(int kind);
// The dialog's fields when changing `section`.
SectionInput SectionInputFrom(const ShemRecord& section, const MaterialChoice& materials,
                              const std::vector<std::string>& floors, int kind);

// The record a new section of the dialog's values is stored as.
ShemRecord NewSectionRecord(const SectionInput& in, const MaterialChoice& materials, int kind);
// Adds a section; returns the index of the new record after sorting.
std::size_t AddSection(Workspace& ws, const SectionInput& in, const MaterialChoice& materials);
// The fields of a local resistance that name sections (the kinds know them: some keep other
// figures in the same fields, a fabric filter its fabric in ns).
using SectionFieldsOf = std::vector<std::int32_t MestRecord::*> (*)(const MestRecord&);
// Changes the section at `index`; returns its index after sorting. Renumbers the local
// resistances' section fields when the number changed.
std::size_t ChangeSection(Workspace& ws, std::size_t index, const SectionInput& in,
                          const MaterialChoice& materials, SectionFieldsOf sectionFields);
// Removes the section at `index`. Its local resistances and the lists that name it stay:
// the check of predecessors reports them, and nothing the user typed is lost silently.
void DeleteSection(Workspace& ws, std::size_t index);

// Delete with the question first, as the other deletes of the program ask; true when done.
bool DeleteSectionAsked(Workspace& ws, UserInterface& ui, std::size_t index);
inline constexpr const char* kDeleteSectionQuestion = "|   Удалить участок из схемы ?   |";

// A double click on the warning column: the numbering note when the section has a warning.
void NumberingNote(UserInterface& ui, const ShemRecord& section);

void SortShem(Table<ShemRecord>& shem);
void SortMest(Table<MestRecord>& mest);
// A local resistance written into Mest: a new one numbered one above the highest n_zap (gaps
// left as they are) and appended, or one put in place of the record at `index`. Mest is
// sorted by section again and the scheme marked modified; returns the record's index after
// the sort.
std::size_t AddMestRecord(Workspace& ws, MestRecord record);
// Several at once, numbered on in their order and sorted in once: the table adding them one
// by one leaves. Returns the first number given.
std::int32_t AddMestRecords(Workspace& ws, std::vector<MestRecord> records);
std::size_t ReplaceMestRecord(Workspace& ws, std::size_t index, MestRecord record);
void ClearFixMarks(Table<ShemRecord>& shem);
void RenumberMest(Table<MestRecord>& mest, std::int32_t oldNumber, std::int32_t newNumber,
                  SectionFieldsOf sectionFields);

// The text of the numbering warning (double click on the warning column).
extern const char* const kNumberingWarning;

}  // namespace kvilon
