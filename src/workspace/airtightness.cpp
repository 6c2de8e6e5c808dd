#include "workspace/airtightness.hpp"

#include <cctype>
#include <cmath>

#include "support/numbers.hpp"
#include "support/text.hpp"
#include "support/typed_number.hpp"

namespace kvilon {

std::optional<Airtightness> ParseAirtightness(std::string_view text) {
    std::string key;
    for (char ch : Trim(std::string(text)))
        if (ch != ' ') key += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const auto& k : kAirtightnessClasses) {
        std::string token;
        for (const char* p = k.token; *p; ++p)
            token += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        if (key == token) return Airtightness{k.token, k.c};
    }
    const auto c = ParseTypedFloat(key);
    if (!c || !std::isfinite(*c) || *c < 0) return std::nullopt;
    return Airtightness{"", *c};
}

std::string AirtightnessText(const Airtightness& a) {
    return a.token.empty() ? FormatFloatGeneral(a.c) : a.token;
}

std::string AirtightnessLabel(const Airtightness& a) {
    for (const auto& k : kAirtightnessClasses)
        if (a.token == k.token) return k.label;
    return "c = " + FormatFloatGeneral(a.c);
}

bool LeakageInput::Active() const {
    if (!scheme.None()) return true;
    for (const auto& [n, a] : sections)
        if (!a.None()) return true;
    return false;
}

}  // namespace kvilon
