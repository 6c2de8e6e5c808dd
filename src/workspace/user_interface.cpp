#include "workspace/user_interface.hpp"

namespace kvilon {

bool WarnIf(UserInterface& ui, bool condition, const std::string& text) {
    if (condition) ui.ShowMessageBox("|" + text + "|", "   Ok   ", "Внимание", 12, 10);
    return condition;
}

}  // namespace kvilon
