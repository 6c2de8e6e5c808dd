#pragma once
// What every fuzz target asks of a reader: a failure says why in one line, and anything
// that breaks a promise stops the run at once.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace kvilon::fuzz {

inline void Require(bool holds) {
    if (!holds) std::abort();
}

inline void RequireOneLine(const std::string& reason) {
    Require(!reason.empty() && reason.find_first_of("\n\r") == std::string::npos);
}

// A reason shown as a line of a message box, where "|" breaks lines.
inline void RequireMessageLine(const std::string& reason) {
    RequireOneLine(reason);
    Require(reason.find('|') == std::string::npos);
}

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace kvilon::fuzz
