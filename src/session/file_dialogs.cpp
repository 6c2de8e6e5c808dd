/*
 * Picks the starting folder for open and save dialogs and remembers the folder of each file the
 * user chooses. DialogFolder prefers the current scheme's folder, then the remembered one, then
 * the documents folder. Each Ask function passes its answer through Remembered, which updates
 * window.dialogFolder only when a file was chosen.
 */
#include "session/file_dialogs.hpp"

#include <system_error>

namespace kvilon {

namespace fs = std::filesystem;

namespace {

bool IsFolder(const fs::path& folder) {
    std::error_code ec;
    // An empty path is not a folder, and any error counts as no folder.
    return !folder.empty() && fs::is_directory(folder, ec);
}

std::optional<std::string> Remembered(WindowState& window, std::optional<std::string> chosen) {
    if (chosen) window.dialogFolder = fs::path(*chosen).parent_path();
    return chosen;
}

}  // namespace

fs::path DialogFolder(const WorkspaceState& st, const WindowState& window) {
    if (!st.currentSchemeFile.empty()) {
        std::error_code ec;
        const fs::path scheme = fs::absolute(st.currentSchemeFile, ec);
        // A scheme path that cannot be made absolute, or whose folder is gone, falls through to
        // the remembered folder.
        if (!ec && IsFolder(scheme.parent_path())) return scheme.parent_path();
    }
    if (IsFolder(window.dialogFolder)) return window.dialogFolder;
    return DocumentsFolder(st);
}

std::optional<std::string> AskSaveFileIn(const WorkspaceState& st, WindowState& window,
                                         UserInterface& ui, const std::string& name,
                                         const std::string& filter,
                                         const std::string& defaultExtension) {
    const fs::path folder = DialogFolder(st, window);
    const fs::path offered = name.empty() ? folder : folder / name;
    return Remembered(window, ui.AskSaveFile(offered.string(), filter, defaultExtension));
}

std::optional<std::string> AskOpenFileIn(const WorkspaceState& st, WindowState& window,
                                         UserInterface& ui, const std::string& title,
                                         const std::string& filter) {
    return Remembered(window, ui.AskOpenFile(title, DialogFolder(st, window).string(), filter));
}

}  // namespace kvilon
