#pragma once
// The JSON form of a scheme built as the library's document tree, field by field from the
// descriptors: what the writer's text is checked against (its dump(2) is the same text).

#include <nlohmann/json.hpp>
#include <variant>

#include "workspace/scheme_tables.hpp"

namespace kvilon::testing {

inline nlohmann::ordered_json RecordJsonObject(const TableBase& table, std::size_t row) {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    const auto& fields = table.Fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        std::visit([&](const auto& v) { record[fields[i].name] = v; }, table.Get(row, i));
    return record;
}

inline nlohmann::ordered_json TableJsonArray(const TableBase& table) {
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    for (std::size_t r = 0; r < table.Size(); ++r) records.push_back(RecordJsonObject(table, r));
    return records;
}

inline nlohmann::ordered_json SchemeJsonObject(const Scheme& scheme) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    doc["Param"] =
        scheme.Param.Empty() ? nlohmann::ordered_json(nullptr) : RecordJsonObject(scheme.Param, 0);
    doc["Shem"] = TableJsonArray(scheme.Shem);
    doc["Mest"] = TableJsonArray(scheme.Mest);
    doc["Etaz"] = TableJsonArray(scheme.Etaz);
    return doc;
}

}  // namespace kvilon::testing
