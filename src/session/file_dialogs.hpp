#pragma once
// The file dialogs of the commands start in the folder of the current scheme, or, with no
// scheme open, in the folder last chosen in one; the documents folder only before either.

#include <filesystem>
#include <optional>
#include <string>

#include "session/window_state.hpp"
#include "workspace/user_interface.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

std::filesystem::path DialogFolder(const WorkspaceState& st, const WindowState& window);

// The save dialog, offering `name` in the dialog folder (the folder alone when empty). The
// folder of the file chosen is remembered.
std::optional<std::string> AskSaveFileIn(const WorkspaceState& st, WindowState& window,
                                         UserInterface& ui, const std::string& name,
                                         const std::string& filter,
                                         const std::string& defaultExtension);
std::optional<std::string> AskOpenFileIn(const WorkspaceState& st, WindowState& window,
                                         UserInterface& ui, const std::string& title,
                                         const std::string& filter);

}  // namespace kvilon
