/*
 * Cuts string values to their field's size, names a record for messages, and looks fields up
 * through the TableBase interface.
 */
#include "workspace/table.hpp"

namespace kvilon {

FieldValue FitToField(const FieldInfo& field, FieldValue value) {
    if (field.type == FieldType::String) {
        // Cut by characters, not bytes, so a multi-byte letter is never split.
        if (auto* s = std::get_if<std::string>(&value))
            if (CharCount(*s) > static_cast<std::size_t>(field.size))
                return CutChars(*s, static_cast<std::size_t>(field.size));
    }
    return value;
}

std::string RecordPlace(std::string_view table, std::size_t index) {
    // Index 0 reads as "запись 1".
    return std::string(table) + ", запись " + std::to_string(index + 1);
}

int TableBase::FieldIndex(std::string_view name) const {
    const auto& fields = Fields();
    // The first name matching without regard to case wins.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (EqualsNoCase(fields[i].name, name)) return static_cast<int>(i);
    return -1;
}

bool TableBase::HasFloatField() const {
    for (const auto& f : Fields())
        if (f.type == FieldType::Float) return true;
    return false;
}

}  // namespace kvilon
