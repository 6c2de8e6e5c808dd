#pragma once
// The edits of the network: sections, local resistances, the diagram's commands, and the
// undo history they are recorded in. Every change of the tables goes through here, so that
// each is one step of the history and marks the scheme changed.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "resistances/element_write.hpp"
#include "resistances/kind.hpp"
#include "session/network_edits.hpp"
#include "session/renumbering.hpp"
#include "session/section_clipboard.hpp"
#include "session/session_core.hpp"
#include "workspace/sections.hpp"

namespace kvilon {

class EditCommands {
  public:
    explicit EditCommands(SessionCore& core) : c_(core) {}

    // Undo history: see EditListener.
    void SetEditListener(EditListener listener) { c_.editListener = std::move(listener); }
    // Records what the user changed since the last record as one step. Called after every
    // command that may change the scheme; a calculation's results are not a change. `what`
    // names the step when the change alone does not say what it was. True when a step was
    // recorded (and, with live results on, calculated).
    bool Checkpoint(std::string what = {}) { return c_.Checkpoint(std::move(what)); }
    // Undo and redo: a recorded state put back, the calculation outdated (calculated again
    // with live results on).
    void RestoreEdit(const SchemeState& state);
    // The history back at (or away from) the state last saved.
    void SetSchemeModified(bool modified) { c_.ws.state.schemeModified = modified; }

    // The sections tab's dialogs: the Shem row of the section added or changed.
    std::size_t AddSection(const SectionInput& typed, const MaterialChoice& materials);
    std::size_t ChangeSection(std::size_t row, const SectionInput& typed,
                              const MaterialChoice& materials);
    // Asked first; true when deleted.
    bool DeleteSection(std::size_t row);

    // Add a local resistance of a catalogue code: its kind, or none (a group header opens
    // nothing; a kind not built yet says so).
    const KindDescriptor* KindToAdd(int code);
    // Change the element at `index`: its kind, or none (no element; a kind not built yet says so).
    const KindDescriptor* KindToChange(std::size_t index);
    // An element dialog's "Записать" (see WriteElement); recorded by ElementsEdited.
    std::optional<std::size_t> WriteElement(const KindDescriptor& kind, const SectionList& sections,
                                            const ElementForm& form, const WriteTarget& target) {
        return kvilon::WriteElement(c_.ws, c_.ui, kind, sections, form, target);
    }
    // After an element dialog, closed either way: the calculation is outdated (calculated
    // again with live results on, whether or not the dialog changed anything).
    void ElementsEdited() {
        c_.ws.state.needsRecalc = true;
        if (!c_.Checkpoint()) c_.CalculateLive();
    }
    // Asked first; true when deleted.
    bool DeleteElement(std::size_t index);

    // "Перенумеровать сеть" after its preview: one step of the history. The Shem row a
    // chosen row moved to.
    std::optional<std::size_t> Renumber(const RenumberPlan& plan,
                                        std::optional<std::size_t> chosenRow);
    // The diagram's edits of the network, each one step of the history named in the menu.
    // The section dialog's values when adding come from the caller; the rest ask through
    // the port. The Shem row to show chosen afterwards, or nothing when nothing changed.
    std::size_t AddSectionAt(const SectionAddition& plan, AddPlace place, const SectionInput& typed,
                             const MaterialChoice& materials);
    bool Remove(std::size_t row, RemoveWhat what);
    bool Reconnect(std::size_t row, std::string_view typedTarget);
    bool Reconnect(std::size_t row, std::size_t targetRow);
    std::size_t Split(std::size_t row, const kvilon::Split& plan, double keptLength,
                      bool resistancesMove);
    // "Вставить участки" (after the preview of a spreadsheet's rows): one step of the
    // history; a refusal and the notes said through the port. The Shem row of the first
    // section pasted, or nothing when nothing was.
    std::optional<std::size_t> Paste(const PastePlan& plan);

  private:
    SessionCore& c_;
};

}  // namespace kvilon
