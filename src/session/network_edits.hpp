#pragma once
// Changes of the network's shape from the diagram: a section added after the selected one or
// beside it, a section or a whole branch removed with its local resistances, a section
// connected elsewhere. The tree is the predecessor lists': the section by the fan is named in
// no list, a section's list names its upstream neighbours, so the section that names the
// selected one is where it joins (its downstream neighbour).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "workspace/sections.hpp"
#include "workspace/user_interface.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

enum class AddPlace {
    // "Добавить участок за ним": downstream, between it and where it joins (the tees there
    // name the new section)
    After,
    Branch,  // "Добавить ответвление": another upstream neighbour of where it joins
};

struct SectionAddition {
    // Why nothing can be added there; the rest is empty then.
    std::optional<std::string> refusal;
    // The section dialog's fields: the next free number, the selected one's values.
    SectionInput input;
    // The Shem row whose list takes the new number, and the number it takes the place of
    // there (0: appended to the list).
    std::optional<std::size_t> joint;
    std::int32_t replaced = 0;
};

// The number above every section's.
std::int32_t NextFreeNumber(const Table<ShemRecord>& shem);
// The Shem row whose list names the section at `row`, or none (it is by the fan).
std::optional<std::size_t> DownstreamRow(const Table<ShemRecord>& shem, std::size_t row);

SectionAddition PlanAddition(const Workspace& ws, std::size_t row, AddPlace place,
                             const MaterialChoice& materials,
                             const std::vector<std::string>& floors);
// The section as typed in the dialog, joined where planned; its row after sorting.
std::size_t AddPlanned(Workspace& ws, const SectionAddition& plan, const SectionInput& typed,
                       const MaterialChoice& materials);

enum class RemoveWhat {
    Section,  // "Удалить участок": its upstream neighbours join where it joined
    Branch,   // "Удалить ветвь": it and everything upstream of it
};

struct Removal {
    std::optional<std::string> refusal;
    std::vector<std::size_t> shemRows;  // ascending
    std::vector<std::size_t> mestRows;  // ascending: on the sections, or naming them
    // The list of the section downstream once the removed ones leave it.
    std::optional<std::size_t> joint;
    std::string jointList;
    // The question naming what goes ("|...|" framed).
    std::string question;
};

Removal PlanRemoval(const Scheme& scheme, std::size_t row, RemoveWhat what);
void ApplyRemoval(Workspace& ws, const Removal& removal);
// The question, then the removal; true when done. A refusal is shown instead.
bool RemoveAsked(Workspace& ws, UserInterface& ui, std::size_t row, RemoveWhat what);

struct Reconnection {
    std::optional<std::string> refusal;
    std::optional<std::size_t> from;  // the Shem row whose list it leaves
    std::size_t to = 0;               // the Shem row whose list it enters
    std::string fromList, toList;
};

// The section at `row` joined to the section at `target`: its number leaves the list that
// names it and enters the target's. A target upstream of it (or itself) would close a loop.
Reconnection PlanReconnection(const Scheme& scheme, std::size_t row, std::size_t target);
void ApplyReconnection(Workspace& ws, const Reconnection& plan);
// Onto the section of the Shem row `target` (a drop on the diagram); a refusal said through `ui`.
bool ReconnectAsked(Workspace& ws, UserInterface& ui, std::size_t row, std::size_t target);
// The target by the number the user typed; a wrong number said through `ui` as well.
bool ReconnectAsked(Workspace& ws, UserInterface& ui, std::size_t row, std::string_view typed);

// "Вставить участок в разрыв": the section becomes two in series. It keeps its number, its
// list and the part of the length typed; the new part downstream of it takes the next free
// number and the rest, and its place where it joined (the tees there name the new part).
// The air supplied or taken on the section stays on it: the new part has no flow of its own.
struct Split {
    std::optional<std::string> refusal;
    std::int32_t number = 0;  // the new part's
    double length = 0;        // the whole
    std::optional<std::size_t> joint;
};
Split PlanSplit(const Scheme& scheme, std::size_t row);
// Each part longer than zero; the refusal otherwise.
std::optional<std::string> CheckSplit(const Split& plan, double keptLength);
// `resistancesMove`: the local resistances on the section go to the new part. Its row after
// sorting.
std::size_t ApplySplit(Workspace& ws, std::size_t row, const Split& plan, double keptLength,
                       bool resistancesMove);

// The undo steps as the menu names them ("Отменить добавление участка").
inline constexpr const char* kAddAfterStep = "добавление участка";
inline constexpr const char* kAddBranchStep = "добавление ответвления";
inline constexpr const char* kRemoveSectionStep = "удаление участка";
inline constexpr const char* kRemoveBranchStep = "удаление ветви";
inline constexpr const char* kReconnectStep = "присоединение участка";
inline constexpr const char* kSplitStep = "вставку участка в разрыв";
inline constexpr const char* kSplitTitle = "Вставить участок в разрыв";
inline constexpr const char* kAddAfterTitle = "Добавить участок за ним";
inline constexpr const char* kAddBranchTitle = "Добавить ответвление";
inline constexpr const char* kRemoveSectionTitle = "Удалить участок";
inline constexpr const char* kRemoveBranchTitle = "Удалить ветвь";
inline constexpr const char* kReconnectTitle = "Присоединить участок";

}  // namespace kvilon
