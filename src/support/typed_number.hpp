#pragma once
// A number as the user types it in a field or a file of their own: the decimal comma of a
// Russian keyboard is taken for the point.

#include <optional>
#include <string_view>

namespace kvilon {

// ParseFloat of the text with every "," read as "."; blanks around are allowed.
std::optional<double> ParseTypedFloat(std::string_view text);

}  // namespace kvilon
