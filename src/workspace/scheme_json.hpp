#pragma once
// The JSON form of a scheme: {"Param": {...} or null, "Shem": [...], "Mest": [...],
// "Etaz": [...]}, every record an object with every field in declared order, and "side": the
// side file's document, only when the scheme has extras.

#include <string>
#include <string_view>
#include <vector>

#include "support/json_writer.hpp"
#include "support/status.hpp"
#include "workspace/scheme_extras.hpp"
#include "workspace/scheme_tables.hpp"

namespace kvilon {

std::string SchemeToJson(const Scheme& scheme, const SchemeExtras* extras = nullptr);
// The same text written as it goes: the whole document, or the four tables as members of the
// object the writer has open.
void WriteSchemeJson(std::ostream& out, const Scheme& scheme, const SchemeExtras* extras = nullptr);
void WriteSchemeTables(JsonWriter& writer, const Scheme& scheme);

// Fills `scheme` (emptied first) from JSON text. A missing field takes its empty value;
// an unknown field, a wrong type or malformed JSON fails, leaves `scheme` empty and says
// why in one line naming the table, the record number and the field. A text longer than
// its field is cut to the field's width, and `notes` get a line for it (the first twenty,
// then how many more). The "side" member goes to `extras` (emptied first); any part of it that
// cannot be read fails the whole text as a wrong field does.
Status SchemeFromJson(std::string_view text, Scheme& scheme,
                      std::vector<std::string>* notes = nullptr, SchemeExtras* extras = nullptr);
// The same from a stream that can be read twice (a file), without holding its text.
Status SchemeFromJson(std::istream& in, Scheme& scheme, std::vector<std::string>* notes = nullptr,
                      SchemeExtras* extras = nullptr);

}  // namespace kvilon
