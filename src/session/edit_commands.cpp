/*
 * Routes every network edit through the session core so it becomes one history step. Dialog edits
 * run the workspace function first and then Checkpoint, which records the change. Diagram edits go
 * through Step with a fixed step name and a lambda that reports whether anything changed. Asked
 * deletions record a step only when the workspace function reports the deletion done.
 */
#include "session/edit_commands.hpp"

#include "resistances/element_commands.hpp"

namespace kvilon {

namespace {
constexpr const char* kNotBuilt =
    "|Расчет этого местного сопротивления|появится в следующей "
    "версии программы.|";

// Shows a note when the catalogue has no kind for the code; the caller gets null either way and
// opens nothing.
const KindDescriptor* KindOrNote(UserInterface& ui, int code) {
    const KindDescriptor* kind = FindKind(code);
    if (!kind) ui.ShowMessageBox({kNotBuilt, button::kOkCyrillic, "", Picture::Information});
    return kind;
}
}  // namespace

void EditCommands::RestoreEdit(const SchemeState& state) {
    RestoreState(state, c_.ws, c_.floors);
    // RestoreState has already marked needsRecalc. The following steps reset the kept flows, tell
    // the run its tables were replaced, and rebase, and only then does CalculateLive run on the
    // restored tables.
    c_.KeepFlows(std::nullopt);
    c_.run.TablesRestored();
    c_.Rebase();
    c_.CalculateLive();
}

std::size_t EditCommands::AddSection(const SectionInput& typed, const MaterialChoice& materials) {
    const std::size_t row = kvilon::AddSection(c_.ws, typed, materials);
    c_.Checkpoint();
    return row;
}

std::size_t EditCommands::ChangeSection(std::size_t row, const SectionInput& typed,
                                        const MaterialChoice& materials) {
    const std::size_t at = kvilon::ChangeSection(c_.ws, row, typed, materials, MestSectionFields);
    c_.Checkpoint();
    return at;
}

bool EditCommands::DeleteSection(std::size_t row) {
    // A refused or cancelled deletion returns before Checkpoint, so no step is recorded.
    if (!DeleteSectionAsked(c_.ws, c_.ui, row)) return false;
    c_.Checkpoint();
    return true;
}

const KindDescriptor* EditCommands::KindToAdd(int code) {
    // Code 0 is looked up silently, so a null result there shows no note. Any other code missing
    // from the catalogue shows the not-built note.
    return code == 0 ? FindKind(code) : KindOrNote(c_.ui, code);
}

const KindDescriptor* EditCommands::KindToChange(std::size_t index) {
    const auto& mest = c_.ws.scheme.Mest.rows;
    // An index past the Mest table returns null without a message.
    if (index >= mest.size()) return nullptr;
    return KindOrNote(c_.ui, mest[index].cod);
}

bool EditCommands::DeleteElement(std::size_t index) {
    if (!DeleteElementAsked(c_.ws, c_.ui, index)) return false;
    c_.Checkpoint();
    return true;
}

std::optional<std::size_t> EditCommands::Renumber(const RenumberPlan& plan,
                                                  std::optional<std::size_t> chosenRow) {
    // This first Checkpoint records any pending edit as its own step, so the step named
    // kRenumberStep holds only the renumbering.
    c_.Checkpoint();
    const auto& rows = c_.ws.scheme.Shem.rows;
    // The chosen row's section number is read before ApplyRenumbering changes it; RowOfRenumbered
    // then finds its new row through the plan.
    const auto number = chosenRow && *chosenRow < rows.size()
                            ? std::optional<std::int32_t>(rows[*chosenRow].N_uch)
                            : std::nullopt;
    ApplyRenumbering(c_.ws, plan);
    c_.Checkpoint(kRenumberStep);
    return number ? RowOfRenumbered(c_.ws.scheme.Shem, plan, *number) : std::nullopt;
}

std::size_t EditCommands::AddSectionAt(const SectionAddition& plan, AddPlace place,
                                       const SectionInput& typed, const MaterialChoice& materials) {
    std::size_t row = 0;
    // The lambda always reports a change; row keeps its 0 unless Step runs the lambda.
    c_.Step(place == AddPlace::After ? kAddAfterStep : kAddBranchStep, [&] {
        row = AddPlanned(c_.ws, plan, typed, materials);
        return true;
    });
    return row;
}

bool EditCommands::Remove(std::size_t row, RemoveWhat what) {
    return c_.Step(what == RemoveWhat::Section ? kRemoveSectionStep : kRemoveBranchStep,
                   [&] { return RemoveAsked(c_.ws, c_.ui, row, what); });
}

bool EditCommands::Reconnect(std::size_t row, std::string_view typedTarget) {
    return c_.Step(kReconnectStep, [&] { return ReconnectAsked(c_.ws, c_.ui, row, typedTarget); });
}

bool EditCommands::Reconnect(std::size_t row, std::size_t targetRow) {
    return c_.Step(kReconnectStep, [&] { return ReconnectAsked(c_.ws, c_.ui, row, targetRow); });
}

std::size_t EditCommands::Split(std::size_t row, const kvilon::Split& plan, double keptLength,
                                bool resistancesMove) {
    std::size_t at = row;
    c_.Step(kSplitStep, [&] {
        at = ApplySplit(c_.ws, row, plan, keptLength, resistancesMove);
        return true;
    });
    return at;
}

std::optional<std::size_t> EditCommands::Paste(const PastePlan& plan) {
    std::optional<std::size_t> row;
    // The assignment inside has_value lets one expression both keep the pasted row and report
    // whether anything was pasted.
    c_.Step(kPasteStep, [&] { return (row = PasteTold(c_.ws, c_.ui, plan)).has_value(); });
    return row;
}

}  // namespace kvilon
