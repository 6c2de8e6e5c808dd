/*
 * Turns the three-button closing question into whether a dialog with unwritten data may close.
 */
#include "session/unwritten_edits.hpp"

#include "session/dialog_closing.hpp"

namespace kvilon {

bool MayCloseUnwritten(UserInterface& ui, const std::string& question, const std::string& caption,
                       const std::function<bool()>& write) {
    switch (ClosingAsked(ui, true, question, caption)) {
        case Closing::Write:
            // The write's own result decides, so a refused write keeps the dialog open, as Отмена
            // does.
            return write();
        case Closing::Discard:
            return true;
        default:
            return false;
    }
}

}  // namespace kvilon
