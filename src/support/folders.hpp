#pragma once

#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace kvilon {

// Where the user's own files go: the materials catalogue (data), ravo.cfg (config), the
// report documents' TEMP (reports) and the folder the file dialogs start in (documents).
// Empty: the program folder, as a build tree or a copied program folder keeps them.
struct UserFolders {
    std::filesystem::path data, config, reports, documents;
    bool InProgramFolder() const { return data.empty(); }
};

// The places the platform gives a user's files (QStandardPaths' writable locations); any of
// them may be empty where the platform has none.
struct UserLocations {
    std::filesystem::path data, config, cache, home, documents;
};

// An installed program folder holds this file: its files are the program's, not the user's.
inline constexpr const char* kInstalledMark = "installed";

// The user's folders for a program folder: the program folder itself while it is writable and
// not marked as installed; otherwise the user's locations (the reports in the cache, or in the
// data folder without one). Without a data location nothing better is known: the program
// folder stays.
UserFolders ChooseUserFolders(const std::filesystem::path& programFolder,
                              const UserLocations& user);

// The user's data location as the desktop program's toolkit gives it on Linux: the program's
// name in $XDG_DATA_HOME (when absolute), else in ~/.local/share; empty without a home. For
// the headless calculator, which has no toolkit and finds the user's report template there.
std::filesystem::path UserDataLocation(std::string_view program);

// First start with user folders: they are made, and each of `files` the user does not have
// yet is copied from the program folder (the shipped default) into `folder`. False when a
// folder cannot be made.
bool PrepareUserFolder(const std::filesystem::path& folder,
                       const std::filesystem::path& programFolder,
                       std::initializer_list<const char*> files);

// Deletes a folder with all its files and subfolders. Errors are ignored: what cannot
// be deleted stays. A symbolic link is removed as a link; what it points to is kept.
void DeleteFolderTree(const std::filesystem::path& folder);

}  // namespace kvilon
