#pragma once

#include <filesystem>

namespace kvilon {

// Deletes a folder with all its files and subfolders. Errors are ignored: what cannot
// be deleted stays. A symbolic link is removed as a link; what it points to is kept.
void DeleteFolderTree(const std::filesystem::path& folder);

}  // namespace kvilon
