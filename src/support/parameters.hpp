#pragma once
// The parameters of an operation a user runs, declared once: kvilon-calc's options, its usage
// text and the refusal of a bad value, and the checks of the operation's window, are all made
// from the declaration.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvilon {

struct Parameter {
    enum class Type {
        Text,     // any value (or the form `accepts` takes)
        Number,   // above `min`, up to `max`; a decimal comma is taken for the point
        Integer,  // a whole number
        Choice,   // one of the words of `value`: "diaphragm|valve|gate"
        File,     // a file written in the form its name's extension says, as in `value`:
                  // "ОТЧЕТ.rtf|ОТЧЕТ.pdf"; a "-" among them means standard output
    };

    const char* name;             // "--tolerance"
    const char* value = nullptr;  // the value's placeholder in the usage; nullptr: a flag
    const char* help = "";        // one line of the usage
    Type type = Type::Text;
    double min = 0, max = 0;
    const char* unit = "";                        // after the range: "%"
    const char* title = "";                       // the field's title in a window
    const char* byDefault = nullptr;              // the value when the option is not given
    std::vector<const char*> needs = {};          // given only together with these
    bool (*accepts)(std::string_view) = nullptr;  // a text's own form

    bool Flag() const { return value == nullptr; }
};

// "от 0 до 99.9 %"
std::string RangeText(const Parameter& p);
// Why `text` is no value of `p`, naming it: "--tolerance: от 0 до 99.9 %"; empty for a value.
std::string ValueRefusal(const Parameter& p, std::string_view text);
// The extensions a File's placeholder names (".rtf", ".pdf"; "-" for standard output).
std::vector<std::string> FileForms(const char* placeholder);
// Whether `path` is a file of one of the placeholder's forms (the extension in any case).
bool FileOfForm(const char* placeholder, std::string_view path);

// The place of `word` among a Choice's words; nothing when it is none of them.
std::optional<std::size_t> ChoiceIndex(const Parameter& p, std::string_view word);

// The declaration of `name` among `parameters`; nullptr when there is none.
const Parameter* FindParameter(const std::vector<Parameter>& parameters, std::string_view name);

}  // namespace kvilon
