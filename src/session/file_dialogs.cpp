#include "session/file_dialogs.hpp"

#include <system_error>

namespace kvilon {

namespace fs = std::filesystem;

namespace {

bool IsFolder(const fs::path& folder) {
    std::error_code ec;
    return !folder.empty() && fs::is_directory(folder, ec);
}

std::optional<std::string> Remembered(WorkspaceState& st, std::optional<std::string> chosen) {
    if (chosen) st.dialogFolder = fs::path(*chosen).parent_path();
    return chosen;
}

}  // namespace

fs::path DialogFolder(const WorkspaceState& st) {
    if (!st.currentSchemeFile.empty()) {
        std::error_code ec;
        const fs::path scheme = fs::absolute(st.currentSchemeFile, ec);
        if (!ec && IsFolder(scheme.parent_path())) return scheme.parent_path();
    }
    if (IsFolder(st.dialogFolder)) return st.dialogFolder;
    return DocumentsFolder(st);
}

std::optional<std::string> AskSaveFileIn(WorkspaceState& st, UserInterface& ui,
                                         const std::string& name, const std::string& filter,
                                         const std::string& defaultExtension) {
    const fs::path folder = DialogFolder(st);
    const fs::path offered = name.empty() ? folder : folder / name;
    return Remembered(st, ui.AskSaveFile(offered.string(), filter, defaultExtension));
}

std::optional<std::string> AskOpenFileIn(WorkspaceState& st, UserInterface& ui,
                                         const std::string& title, const std::string& filter) {
    return Remembered(st, ui.AskOpenFile(title, DialogFolder(st).string(), filter));
}

}  // namespace kvilon
