#pragma once
// Text helpers. Text is UTF-8 in memory; Windows-1251 exists only at the file and
// report boundaries. Widths count characters (one character is one byte on disk).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kvilon {

// Windows-1251 bytes to UTF-8. Every byte maps to a character.
std::string Cp1251ToUtf8(std::string_view bytes);
// UTF-8 to Windows-1251; a character the code page cannot hold (or a broken
// UTF-8 sequence) becomes '?'.
std::string Utf8ToCp1251(std::string_view text);

// A code point appended as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);
// The code point at `pos`, advancing past it; a broken sequence gives U+FFFD and
// advances by one byte.
char32_t NextCodePoint(std::string_view text, std::size_t& pos);
// The Windows-1251 byte of a code point; -1 when the code page has none.
int Cp1251Byte(char32_t cp);

// Number of characters (code points) of a UTF-8 text.
std::size_t CharCount(std::string_view text);
// The first `count` characters of a UTF-8 text.
std::string CutChars(std::string_view text, std::size_t count);

// Surrounding blanks and control characters removed (as the tables trim their values).
std::string Trim(std::string_view text);
// The same without a copy: a view of the text inside. Inline: the readers of the files trim
// every field.
inline std::string_view TrimView(std::string_view text) {
    const auto trimmed = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    std::size_t b = 0, e = text.size();
    while (b < e && trimmed(text[b])) ++b;
    while (e > b && trimmed(text[e - 1])) --e;
    return text.substr(b, e - b);
}

// Text from a file quoted in a one-line message: control characters and "|" (which breaks
// the lines of a message box) shown as "?".
std::string OneLineText(std::string_view text);

std::string RepeatText(std::string_view text, int count);
// The parts with the separator between them.
std::string Join(const std::vector<std::string>& parts, std::string_view separator);
std::string PadRight(std::string_view text, int width);
std::string PadLeft(std::string_view text, int width);

// Capitals of Latin and Cyrillic letters; other characters unchanged.
std::string UpperCase(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace kvilon
