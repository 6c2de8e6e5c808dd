#pragma once
// A dialog closed (Отмена, Escape, the window's cross) with typed data not written asks
// before they go, as the save question asks before a scheme's edits go.

#include <functional>
#include <string>

#include "workspace/user_interface.hpp"

namespace kvilon {

inline const Buttons kWriteNotOrCancel{"   Записать   ", "   Не записывать  ", "     Отмена    "};

// "Записать", "Не записывать" or "Отмена". True when the dialog may close: written by `write`
// (which says its own refusal), or let go.
bool MayCloseUnwritten(UserInterface& ui, const std::string& question, const std::string& caption,
                       const std::function<bool()>& write);

}  // namespace kvilon
