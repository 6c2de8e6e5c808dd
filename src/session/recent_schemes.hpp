#pragma once
// The window's title for the scheme open, the list of schemes opened last ("Последние
// схемы", kept in the user's config folder) and which of the files dropped on the window is
// a scheme to open.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kvilon {

inline constexpr std::size_t kRecentSchemesLimit = 10;
inline constexpr const char* kRecentMenuTitle = "Последние схемы";

// "name.sxm[*] — Квилон"; the window shows "*" for the mark while the scheme is changed.
// "Квилон" with no scheme open.
std::string WindowTitle(const std::string& schemeFile);

// The list with `path` first and once, cut to the limit.
std::vector<std::string> RecentWith(std::vector<std::string> recent, const std::string& path);
std::vector<std::string> RecentWithout(std::vector<std::string> recent, const std::string& path);

// One path a line; what a damaged file holds beyond the limit, empty lines and lines with
// control characters are not read.
std::vector<std::string> ReadRecentSchemes(const std::filesystem::path& configFolder);
bool WriteRecentSchemes(const std::filesystem::path& configFolder,
                        const std::vector<std::string>& recent);

// The menu item of entry `index` (from 0): its number as the Alt letter and the file name,
// with a "&" of the name shown as itself.
std::string RecentMenuText(std::size_t index, const std::string& path);

// The first scheme file (*.sxm, in any case) among files dropped on the window.
std::optional<std::string> DroppedScheme(const std::vector<std::string>& paths);

}  // namespace kvilon
