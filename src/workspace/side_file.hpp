#pragma once
// The file beside a scheme that keeps its extras: the scheme's name with ".kvx", a small JSON
// document {"kvilon_side": 1, "fan": {"name": s, "points": [[flow, pressure, power or null],
// ...]}, "closed": [n, ...]} with the parts a later build adds carried as they are. The
// scheme file itself is never touched; a side file that cannot be read never keeps the scheme
// from opening.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/json_writer.hpp"
#include "support/safe_file.hpp"
#include "workspace/scheme_extras.hpp"

namespace kvilon {

inline constexpr const char* kSideFileExtension = ".kvx";
inline constexpr int kSideFileVersion = 1;
// A side file holds a curve and a list of numbers: anything larger is not one.
inline constexpr std::size_t kSideFileMostBytes = std::size_t{1} << 20;

// "office.sxm" -> "office.kvx".
std::filesystem::path SideFilePath(const std::filesystem::path& scheme);

// What was read, and what was left out, one sentence each ("Характеристика вентилятора не
// загружена: ..."). A part that cannot be read is dropped alone; a file that is not a side
// file at all gives no extras.
struct SideReading {
    SchemeExtras extras;
    std::vector<std::string> ignored;
};

// The document as one JSON value, written where the writer stands (a file, or the "side"
// member of a scheme's JSON form).
void WriteSideJson(JsonWriter& writer, const SchemeExtras& extras);
// The text of the file.
std::string SideJson(const SchemeExtras& extras);
SideReading SideFromJson(std::string_view text);

// The side file of `scheme`: none (nothing said) when it does not exist.
SideReading ReadSideFile(const std::filesystem::path& scheme);
// Writes the extras beside `scheme` through the safe writer. Empty extras write no file, and
// a file left from before is removed.
WriteResult WriteSideFile(const std::filesystem::path& scheme, const SchemeExtras& extras);

}  // namespace kvilon
