#pragma once
// "Найти участок": the section of a number the user typed.

#include <cstddef>
#include <optional>
#include <string_view>

#include "workspace/scheme_tables.hpp"
#include "workspace/user_interface.hpp"

namespace kvilon {

inline constexpr const char* kFindSectionTitle = "Найти участок";

// The Shem row of the first section with the number typed, or nothing: a text that is no
// section number, or a number no section has, is said through `ui` under `title`.
std::optional<std::size_t> FindSectionAsked(const Table<ShemRecord>& shem, std::string_view typed,
                                            UserInterface& ui,
                                            const char* title = kFindSectionTitle);

}  // namespace kvilon
