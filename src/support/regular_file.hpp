#pragma once
// Reading what the user names as a file. A FIFO, a device or a folder in its place is refused
// before it is opened: reading one would block the program or never end.

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "support/status.hpp"

namespace kvilon {

// Why `path` (through symbolic links) is not a file to read: "файл не найден", "это не файл"
// for a folder, a FIFO, a device or a socket, "файл не открывается" when it cannot be looked
// at; nullopt for a regular file.
std::optional<std::string> NotARegularFile(const std::filesystem::path& path);

// The first `limit` bytes of a regular file, the reason as above (or "файл не читается")
// otherwise. The file is opened
// without blocking and checked again once open, so a FIFO put in its place meanwhile is not
// waited on.
Status ReadRegularFile(const std::filesystem::path& path, std::string& content,
                       std::size_t limit = std::numeric_limits<std::size_t>::max());

}  // namespace kvilon
