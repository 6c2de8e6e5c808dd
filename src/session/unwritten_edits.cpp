#include "session/unwritten_edits.hpp"

namespace kvilon {

bool MayCloseUnwritten(UserInterface& ui, const std::string& question, const std::string& caption,
                       const std::function<bool()>& write) {
    switch (ui.ShowMessageBox({question, kWriteNotOrCancel, caption, Picture::Question})) {
        case 1:
            return write();
        case 2:
            return true;
        default:
            return false;
    }
}

}  // namespace kvilon
