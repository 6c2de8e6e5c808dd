#pragma once
// What an import cannot keep of the texts of a JSON scheme: the scheme file holds Windows-1251,
// where a character the code page has not is written as "?".

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kvilon {

struct JsonTextChange {
    std::size_t line;    // of the JSON text, from 1
    std::string field;   // the key the text is the value of
    std::string stored;  // the text as the scheme file will hold it
};

// Every string value of a well-formed JSON text that has a character outside Windows-1251,
// in the order of the text.
std::vector<JsonTextChange> JsonTextChanges(std::string_view json);

}  // namespace kvilon
