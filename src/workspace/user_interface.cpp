/*
 * Message-box helpers: WarnIf frames text in "|" and stops; AgreedToWrite is true only for the
 * first button.
 */
#include "workspace/user_interface.hpp"

namespace kvilon {

bool WarnIf(UserInterface& ui, bool condition, const std::string& text) {
    if (condition) ui.ShowMessageBox({"|" + text + "|", button::kOk, "Внимание", Picture::Stop});
    return condition;
}

bool AgreedToWrite(UserInterface& ui, const std::string& text) {
    return ui.ShowMessageBox({text, button::kWriteOrCancel, "Внимание", Picture::Question}) == 1;
}

}  // namespace kvilon
