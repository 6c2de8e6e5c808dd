/*
 * Scans the JSON text by hand for string tokens while counting lines, and treats a string followed
 * by a colon as a key and every other string as a value of the last key seen. Each value whose
 * decoded text holds a character that Cp1251Byte rejects is reported with its line, that key and
 * the text after a round trip through Windows-1251.
 */
#include "workspace/json_text_changes.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "support/text.hpp"

namespace kvilon {

namespace {

bool FitsCp1251(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();)
        if (Cp1251Byte(NextCodePoint(text, pos)) < 0) return false;
    return true;
}

// The text of a string token (quotes included). Plain ASCII is itself; escapes and other
// characters are the library's to decode.
std::string Decoded(std::string_view token) {
    const bool plain = std::none_of(token.begin(), token.end(), [](char c) {
        return c == '\\' || static_cast<unsigned char>(c) >= 0x80;
    });
    if (plain) return std::string(token.substr(1, token.size() - 2));
    return nlohmann::json::parse(token).get<std::string>();
}

}  // namespace

std::vector<JsonTextChange> JsonTextChanges(std::string_view json) {
    std::vector<JsonTextChange> changes;
    std::size_t line = 1;
    std::string key;
    for (std::size_t i = 0; i < json.size(); ++i) {
        if (json[i] == '\n') ++line;
        if (json[i] != '"') continue;
        std::size_t end = i + 1;  // a string holds no raw line break
        while (end < json.size() && json[end] != '"') end += json[end] == '\\' ? 2 : 1;
        if (end >= json.size()) break;
        const std::string_view token = json.substr(i, end + 1 - i);
        std::size_t next = end + 1;
        while (next < json.size() && (json[next] == ' ' || json[next] == '\t' ||
                                      json[next] == '\r' || json[next] == '\n'))
            ++next;
        if (next < json.size() && json[next] == ':') {
            key = Decoded(token);
        } else if (std::string text = Decoded(token); !FitsCp1251(text)) {
            changes.push_back({line, key, Cp1251ToUtf8(Utf8ToCp1251(text))});
        }
        i = end;
    }
    return changes;
}

}  // namespace kvilon
