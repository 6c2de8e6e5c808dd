#include "support/parameters.hpp"

#include <algorithm>
#include <cctype>

#include "support/numbers.hpp"
#include "support/typed_number.hpp"

namespace kvilon {

namespace {

std::vector<std::string> Alternatives(std::string_view words) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (true) {
        const std::size_t bar = words.find('|', from);
        out.emplace_back(words.substr(from, bar - from));
        if (bar == std::string_view::npos) return out;
        from = bar + 1;
    }
}

// "a, b или c"
std::string Either(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? "" : i + 1 == words.size() ? " или " : ", ") + words[i];
    return text;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

std::string RangeText(const Parameter& p) {
    std::string text = "от " + FormatFloatGeneral(p.min) + " до " + FormatFloatGeneral(p.max);
    return *p.unit ? text + " " + p.unit : text;
}

std::vector<std::string> FileForms(const char* placeholder) {
    std::vector<std::string> forms;
    for (const std::string& name : Alternatives(placeholder ? placeholder : "")) {
        const std::size_t dot = name.rfind('.');
        forms.push_back(name == "-" || dot == std::string::npos ? name : Lower(name.substr(dot)));
    }
    return forms;
}

bool FileOfForm(const char* placeholder, std::string_view path) {
    for (const std::string& form : FileForms(placeholder)) {
        if (form == "-") {
            if (path == "-") return true;
            continue;
        }
        // A name before the extension: ".pdf" alone, or "dir/.pdf", is a hidden file.
        const std::size_t stem = path.size() - std::min(path.size(), form.size());
        if (stem > 0 && path[stem - 1] != '/' && Lower(path.substr(stem)) == form) return true;
    }
    return false;
}

std::string ValueRefusal(const Parameter& p, std::string_view text) {
    const std::string lead = std::string(p.name) + ": ";
    switch (p.type) {
        case Parameter::Type::Text:
            if (!p.accepts || p.accepts(text)) return "";
            return lead + "ожидается " + p.value;
        case Parameter::Type::Number: {
            const auto x = ParseTypedFloat(text);
            if (x && *x > p.min && *x <= p.max) return "";
            return lead + RangeText(p);
        }
        case Parameter::Type::Integer:
            if (ParseInt32(text)) return "";
            return lead + "ожидается целое число";
        case Parameter::Type::Choice: {
            const auto words = Alternatives(p.value);
            if (std::find(words.begin(), words.end(), text) != words.end()) return "";
            return lead + Either(words);
        }
        case Parameter::Type::File: {
            if (FileOfForm(p.value, text)) return "";
            std::vector<std::string> forms;
            bool stream = false;
            for (const std::string& form : FileForms(p.value)) {
                if (form == "-")
                    stream = true;
                else
                    forms.push_back(form);
            }
            return lead + "нужен файл " + Either(forms) + (stream ? " или \"-\"" : "") + ": " +
                   std::string(text);
        }
    }
    return "";
}

std::optional<std::size_t> ChoiceIndex(const Parameter& p, std::string_view word) {
    const auto words = Alternatives(p.value ? p.value : "");
    const auto at = std::find(words.begin(), words.end(), word);
    if (at == words.end()) return std::nullopt;
    return static_cast<std::size_t>(at - words.begin());
}

const Parameter* FindParameter(const std::vector<Parameter>& parameters, std::string_view name) {
    for (const Parameter& p : parameters)
        if (name == p.name) return &p;
    return nullptr;
}

}  // namespace kvilon
