/*
 * Wraps each SchemeDocument file command in session bookkeeping. The scheme file name is read
 * first and handed to AfterOpening to compare with the name afterwards. Checkpoint records pending
 * edits before the document changes, and Rebase follows each save.
 */
#include "session/document_commands.hpp"

#include <algorithm>
#include <filesystem>

#include "session/recent_schemes.hpp"

namespace kvilon {

bool DocumentCommands::LoadSheme(const std::string& path, bool reportErrors) {
    // Unlike the other opening commands, LoadSheme takes no Checkpoint before loading.
    const std::string before = c_.ws.state.currentSchemeFile;
    const bool loaded = c_.document.LoadSheme(path, reportErrors);
    c_.AfterOpening(before);
    return loaded;
}

void DocumentCommands::NewSheme() {
    const std::string before = c_.ws.state.currentSchemeFile;
    c_.Checkpoint();
    c_.document.NewSheme();
    c_.AfterOpening(before);
}

bool DocumentCommands::Load() {
    const std::string before = c_.ws.state.currentSchemeFile;
    c_.Checkpoint();
    const bool opened = c_.document.Load();
    c_.AfterOpening(before);
    return opened;
}

bool DocumentCommands::Open(const std::string& path) {
    const std::string before = c_.ws.state.currentSchemeFile;
    c_.Checkpoint();
    const bool opened = c_.document.Open(path);
    c_.AfterOpening(before);
    std::error_code ec;
    auto& recent = c_.recent;
    // The path leaves the recent list, and the list file is rewritten, only when the open failed,
    // the path is listed, and exists reports no file. The error_code overload returns false
    // instead of throwing.
    if (!opened && !std::filesystem::exists(path, ec) &&
        std::count(recent.begin(), recent.end(), path)) {
        recent = RecentWithout(std::move(recent), path);
        WriteRecentSchemes(ConfigFolder(c_.ws.state), recent);
    }
    return opened;
}

void DocumentCommands::Save() {
    c_.Checkpoint();
    c_.document.Save();
    c_.Rebase();
}

void DocumentCommands::SaveAs() {
    c_.Checkpoint();
    c_.document.SaveAs();
    c_.Rebase();
    // Only SaveAs, not Save, adds to the recent list.
    c_.NoteRecent();
}

}  // namespace kvilon
