/*
 * Builds the captions of the local-resistance dialogs, deletes an element after the user confirms,
 * and decides whether a section's overpressure-compensation dialog may open. Deleting edits
 * ws.scheme.Mest in place, re-sorts it and raises both the modified and the recalculation flags.
 */
#include "resistances/element_commands.hpp"

#include "support/text.hpp"
#include "workspace/sections.hpp"

namespace kvilon {

std::string ChangeElementCaption(const MestRecord& record) {
    return "Изменение характеристик местного сопротивления на участке " +
           std::to_string(record.N_uch);
}

bool DeleteElementAsked(Workspace& ws, UserInterface& ui, std::size_t index) {
    auto& mest = ws.scheme.Mest;
    if (index >= mest.Size()) return false;
    // Only an answer of 1 counts as consent; any other answer leaves the table and both flags
    // untouched.
    if (ui.ShowMessageBox(
            {kDeleteElementQuestion, button::kDeleteOrCancel, "Удаление", Picture::Stop}) != 1)
        return false;
    mest.rows.erase(mest.rows.begin() + static_cast<std::ptrdiff_t>(index));
    SortMest(mest);
    ws.state.schemeModified = true;
    ws.state.needsRecalc = true;
    return true;
}

std::optional<Message> CompensationRefusal(const ShemRecord& s) {
    const std::string number = std::to_string(s.N_uch);
    // A section with nonzero Rash and a blank N_pred is treated as final, and only then does napor
    // matter: below 0.1 it gets the no-overpressure box, otherwise nullopt lets compensation go
    // ahead.
    if (s.Rash != 0 && Trim(s.N_pred).empty()) {
        if (!(s.napor < 0.1)) return std::nullopt;
        return Message{
            "|На участке № " + number +
                " нет избыточного давления.|Компенсация избыточного давления не требуется.|",
            button::kOkCyrillic, "", Picture::Information};
    }
    return Message{"|Участок № " + number +
                       " не является конечным.|Компенсация избыточного давления не требуется.|",
                   button::kOkCyrillic, "", Picture::Information};
}

bool CompensationRequested(UserInterface& ui, const ShemRecord& s) {
    const auto refusal = CompensationRefusal(s);
    if (refusal) ui.ShowMessageBox(*refusal);
    return !refusal;
}

}  // namespace kvilon
