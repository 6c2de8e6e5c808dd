#include "support/json_writer.hpp"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace kvilon {

namespace {

// The length of the well-formed UTF-8 sequence at `i`, 0 when it is not one (the rules of
// RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t Utf8Sequence(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    auto tail = [&](std::size_t n, unsigned char low, unsigned char high) -> std::size_t {
        if (i + n >= s.size()) return 0;
        if (b(i + 1) < low || b(i + 1) > high) return 0;
        for (std::size_t k = 2; k <= n; ++k)
            if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
        return n + 1;
    };
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return tail(1, 0x80, 0xBF);
    if (c == 0xE0) return tail(2, 0xA0, 0xBF);
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return tail(2, 0x80, 0xBF);
    if (c == 0xED) return tail(2, 0x80, 0x9F);
    if (c == 0xF0) return tail(3, 0x90, 0xBF);
    if (c >= 0xF1 && c <= 0xF3) return tail(3, 0x80, 0xBF);
    if (c == 0xF4) return tail(3, 0x80, 0x8F);
    return 0;
}

}  // namespace

void JsonWriter::Flush() {
    if (buffer_.empty()) return;
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
}

void JsonWriter::NewLine(std::size_t depth) {
    buffer_ += '\n';
    buffer_.append(depth * static_cast<std::size_t>(indent_), ' ');
}

void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (levels_.empty()) return;
    Level& level = levels_.back();
    if (level.count++ > 0) buffer_ += ',';
    NewLine(levels_.size());
}

void JsonWriter::Key(std::string_view name) {
    BeforeValue();
    buffer_ += '"';
    Escaped(name);
    buffer_ += "\": ";
    afterKey_ = true;
}

void JsonWriter::Open(char bracket, bool object) {
    BeforeValue();
    buffer_ += bracket;
    levels_.push_back({object});
}

void JsonWriter::Close(char bracket) {
    const bool empty = levels_.back().count == 0;
    levels_.pop_back();
    if (!empty) NewLine(levels_.size());
    buffer_ += bracket;
    Spill();
}

void JsonWriter::String(std::string_view text) {
    BeforeValue();
    buffer_ += '"';
    Escaped(text);
    buffer_ += '"';
    Spill();
}

void JsonWriter::Escaped(std::string_view text) {
    static const char* const kHex = "0123456789abcdef";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t n = Utf8Sequence(text, i);
            if (n == 0) {
                // Not UTF-8: the library refuses it; let it say so in its own words.
                (void)nlohmann::json(std::string(text)).dump();
                return;
            }
            buffer_.append(text.substr(i, n));
            i += n;
            continue;
        }
        switch (c) {
            case '"':
                buffer_ += "\\\"";
                break;
            case '\\':
                buffer_ += "\\\\";
                break;
            case '\b':
                buffer_ += "\\b";
                break;
            case '\f':
                buffer_ += "\\f";
                break;
            case '\n':
                buffer_ += "\\n";
                break;
            case '\r':
                buffer_ += "\\r";
                break;
            case '\t':
                buffer_ += "\\t";
                break;
            default:
                if (c < 0x20) {
                    buffer_ += "\\u00";
                    buffer_ += kHex[c >> 4];
                    buffer_ += kHex[c & 15];
                } else {
                    buffer_ += static_cast<char>(c);
                }
        }
        ++i;
    }
}

void JsonWriter::Number(double value) {
    BeforeValue();
    if (!std::isfinite(value)) {
        buffer_ += "null";
        return;
    }
    // A whole number below 10^15 is its digits and ".0" in the library's form too ("-0.0"
    // included). Most stored values are whole; the library's serializer would cost more than
    // the rest of the writing.
    if (std::trunc(value) == value && std::fabs(value) < 1e15) {
        if (std::signbit(value)) buffer_ += '-';
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits,
                                           static_cast<std::int64_t>(std::fabs(value)));
        buffer_.append(digits, written.ptr);
        buffer_ += ".0";
        return;
    }
    // Any other number in the library's own round-trip form ("0.1", "1e-05"), so that the text
    // is its dump to the byte: its digits are not always the shortest that std::to_chars gives
    // (48.368428571428574 against 48.36842857142857).
    buffer_ += nlohmann::json(value).dump();
}

void JsonWriter::Integer(std::int64_t value) {
    BeforeValue();
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    buffer_.append(digits, written.ptr);
}

void JsonWriter::Boolean(bool value) {
    BeforeValue();
    buffer_ += value ? "true" : "false";
}

void JsonWriter::Null() {
    BeforeValue();
    buffer_ += "null";
}

std::string JsonSyntaxError(const std::exception& error) {
    // The library's message starts with its own tag in brackets.
    const std::string what = error.what();
    const auto tag = what.find("] ");
    return "JSON с ошибкой: " + (tag == std::string::npos ? what : what.substr(tag + 2));
}

namespace {

using OrderedJson = nlohmann::ordered_json;

// A scalar; false for an object or an array.
bool WriteScalar(JsonWriter& w, const OrderedJson& v) {
    switch (v.type()) {
        case OrderedJson::value_t::object:
        case OrderedJson::value_t::array:
            return false;
        case OrderedJson::value_t::string:
            w.String(v.get_ref<const std::string&>());
            break;
        case OrderedJson::value_t::boolean:
            w.Boolean(v.get<bool>());
            break;
        case OrderedJson::value_t::number_integer:
            w.Integer(v.get<std::int64_t>());
            break;
        case OrderedJson::value_t::number_unsigned:
            // Beyond the signed range only as the nearest double.
            if (v.get<std::uint64_t>() <= std::uint64_t(INT64_MAX))
                w.Integer(v.get<std::int64_t>());
            else
                w.Number(v.get<double>());
            break;
        case OrderedJson::value_t::number_float:
            w.Number(v.get<double>());
            break;
        default:
            w.Null();
            break;
    }
    return true;
}

}  // namespace

// With a stack of its own rather than recursion: the value's depth costs no program stack.
void WriteJsonValue(JsonWriter& w, const OrderedJson& value) {
    struct Open {
        OrderedJson::const_iterator at, end;
        bool object;
    };
    std::vector<Open> open;
    const auto enter = [&](const OrderedJson& v) {
        if (WriteScalar(w, v)) return;
        const bool object = v.is_object();
        if (object)
            w.BeginObject();
        else
            w.BeginArray();
        open.push_back({v.cbegin(), v.cend(), object});
    };
    enter(value);
    while (!open.empty()) {
        Open& top = open.back();
        if (top.at == top.end) {
            if (top.object)
                w.EndObject();
            else
                w.EndArray();
            open.pop_back();
            continue;
        }
        const auto item = top.at++;
        if (top.object) w.Key(item.key());
        enter(*item);
    }
}

bool JsonNestedDeeperThan(std::string_view text, std::size_t most) {
    std::size_t depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > most) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

std::string JsonTooDeepText(std::size_t most) {
    return "вложенность JSON глубже " + std::to_string(most) + " уровней";
}

}  // namespace kvilon
