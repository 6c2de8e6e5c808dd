/*
 * Converts the leakage part between its JSON form and LeakageInput. Reading walks the object's
 * members and checks each one into a local copy, which replaces the caller's input only when every
 * member has passed. So the first error returns its reason and leaves the input as it was. Writing
 * leaves out each member that holds its default value. A class is written as a string when it has
 * a token, and as the number c otherwise.
 */
#include "workspace/leakage_part.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "support/text.hpp"

namespace kvilon {

namespace {

using Json = nlohmann::ordered_json;

// A class as the part keeps it: its token, or c as a number.
std::optional<Airtightness> ClassOf(const Json& value) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // A number is kept as a number; a text is a token of the table.
        auto a = ParseAirtightness(text);
        // A text that parses to a bare number, with no token, is refused: a number must be written
        // as a JSON number.
        if (a && a->token.empty()) return std::nullopt;
        return a;
    }
    if (!value.is_number()) return std::nullopt;
    const double c = value.get<double>();
    if (!std::isfinite(c) || c < 0) return std::nullopt;
    return Airtightness{"", c};
}

void WriteClass(JsonWriter& w, const Airtightness& a) {
    if (a.token.empty())
        w.Number(a.c);
    else
        w.String(a.token);
}

std::optional<std::int32_t> SectionNumber(const Json& n) {
    if (!n.is_number_integer()) return std::nullopt;
    // The library keeps a non-negative integer as unsigned, so both representations are
    // range-checked against int32 before narrowing: 3000000000 is refused and -5 passes.
    if (n.is_number_unsigned()) {
        const auto u = n.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
        return static_cast<std::int32_t>(u);
    }
    const auto i = n.get<std::int64_t>();
    if (i < std::numeric_limits<std::int32_t>::min() ||
        i > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(i);
}

}  // namespace

std::string ReadLeakagePart(const Json& part, LeakageInput& leakage) {
    const std::string choices = std::string(" (") + kAirtightnessChoices + ")";
    // Anything but an object is refused before any member is looked at.
    if (!part.is_object()) return "ожидается объект с полями class, in_flows, sections";
    LeakageInput read;
    for (const auto& [key, value] : part.items()) {
        if (key == "class") {
            const auto a = ClassOf(value);
            if (!a) return "class: ожидается класс" + choices;
            read.scheme = *a;
        } else if (key == "in_flows") {
            if (!value.is_boolean()) return "in_flows: ожидается true или false";
            read.inFlows = value.get<bool>();
        } else if (key == "sections") {
            if (!value.is_array()) return "sections: ожидается массив [номер участка, класс]";
            for (const auto& s : value) {
                const std::string where =
                    "sections: элемент " + std::to_string(read.sections.size() + 1);
                if (!s.is_array() || s.size() != 2)
                    return where + ": ожидается [номер участка, класс]";
                const auto n = SectionNumber(s[0]);
                if (!n) return where + ": ожидается номер участка";
                const auto a = ClassOf(s[1]);
                if (!a) return where + ": ожидается класс" + choices;
                // A section number given twice keeps the class of its last element.
                read.sections[*n] = *a;
            }
        } else {
            return "неизвестное поле \"" + OneLineText(key) + "\"";
        }
    }
    leakage = std::move(read);
    return {};
}

void WriteLeakagePart(JsonWriter& w, const LeakageInput& leakage) {
    w.BeginObject();
    // Left out while the scheme class equals a default-constructed Airtightness; reading restores
    // that default, because an absent key leaves read.scheme untouched.
    if (leakage.scheme != Airtightness{}) {
        w.Key("class");
        WriteClass(w, leakage.scheme);
    }
    if (leakage.inFlows) {
        w.Key("in_flows");
        w.Boolean(true);
    }
    if (!leakage.sections.empty()) {
        w.Key("sections");
        w.BeginArray();
        for (const auto& [n, a] : leakage.sections) {
            w.BeginArray();
            w.Integer(n);
            WriteClass(w, a);
            w.EndArray();
        }
        w.EndArray();
    }
    w.EndObject();
}

}  // namespace kvilon
