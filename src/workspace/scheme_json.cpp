#include "workspace/scheme_json.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/text.hpp"

namespace kvilon {
namespace {

using Json = nlohmann::ordered_json;

struct ImportError {
    std::string text;
};

FieldValue ValueFromJson(const Json& v, const FieldInfo& field, const std::string& where) {
    auto wrong = [&](const char* expected) {
        return ImportError{where + ", поле \"" + field.name + "\": ожидается " + expected};
    };
    switch (field.type) {
        case FieldType::String:
            if (!v.is_string()) throw wrong("строка");
            return v.get<std::string>();
        case FieldType::Integer:
            if (v.is_number_integer()) {
                auto i = v.get<std::int64_t>();
                if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(INT32_MAX))
                    throw wrong("целое число от -2147483648 до 2147483647");
                if (i >= std::numeric_limits<std::int32_t>::min() &&
                    i <= std::numeric_limits<std::int32_t>::max())
                    return static_cast<std::int32_t>(i);
                throw wrong("целое число от -2147483648 до 2147483647");
            }
            throw wrong("целое число");
        case FieldType::Boolean:
            if (!v.is_boolean()) throw wrong("true или false");
            return v.get<bool>();
        case FieldType::Float: {
            if (!v.is_number()) throw wrong("число");
            double d = v.get<double>();
            if (!std::isfinite(d)) throw wrong("конечное число");
            return d;
        }
    }
    throw wrong("значение");
}

void RecordFromJson(const Json& obj, TableBase& table, std::size_t record) {
    std::string where = RecordPlace(table.Name(), record);
    if (!obj.is_object()) throw ImportError{where + ": ожидается объект"};
    std::size_t row = table.AppendEmpty();
    const auto& fields = table.Fields();
    for (const auto& [key, value] : obj.items()) {
        std::size_t i = 0;
        while (i < fields.size() && key != fields[i].name) ++i;
        if (i == fields.size())
            throw ImportError{where + ", поле \"" + OneLineText(key) + "\": неизвестное поле"};
        table.Set(row, i, ValueFromJson(value, fields[i], where));
    }
}

void TableFromJson(const Json& arr, TableBase& table) {
    if (!arr.is_array())
        throw ImportError{std::string(table.Name()) + ": ожидается массив записей"};
    for (std::size_t r = 0; r < arr.size(); ++r) RecordFromJson(arr[r], table, r);
}

void WriteValue(JsonWriter& w, const std::string& v) {
    w.String(v);
}
void WriteValue(JsonWriter& w, std::int32_t v) {
    w.Integer(v);
}
void WriteValue(JsonWriter& w, bool v) {
    w.Boolean(v);
}
void WriteValue(JsonWriter& w, double v) {
    w.Number(v);
}

template <class R>
void WriteRecord(JsonWriter& w, const R& record) {
    w.BeginObject();
    for (const auto& d : R::Descriptors()) {
        w.Key(d.info.name);
        std::visit([&](auto member) { WriteValue(w, record.*member); }, d.member);
    }
    w.EndObject();
}

template <class R>
void WriteTable(JsonWriter& w, const char* name, const Table<R>& table) {
    w.Key(name);
    w.BeginArray();
    for (const R& record : table.rows) WriteRecord(w, record);
    w.EndArray();
}

}  // namespace

void WriteSchemeTables(JsonWriter& w, const Scheme& scheme) {
    w.Key("Param");
    if (scheme.Param.Empty())
        w.Null();
    else
        WriteRecord(w, scheme.Param.rows.front());
    WriteTable(w, "Shem", scheme.Shem);
    WriteTable(w, "Mest", scheme.Mest);
    WriteTable(w, "Etaz", scheme.Etaz);
}

void WriteSchemeJson(std::ostream& out, const Scheme& scheme) {
    {
        JsonWriter w(out);
        w.BeginObject();
        WriteSchemeTables(w, scheme);
        w.EndObject();
    }
    out << '\n';
}

std::string SchemeToJson(const Scheme& scheme) {
    std::ostringstream out;
    WriteSchemeJson(out, scheme);
    return out.str();
}

Status SchemeFromJson(std::string_view text, Scheme& scheme) {
    scheme.Clear();
    std::string reason;
    try {
        // A key given twice in one object would silently lose one of its values.
        std::vector<std::vector<std::string>> keys;
        std::string duplicate;
        auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
            if (event == Json::parse_event_t::object_start) keys.emplace_back();
            if (event == Json::parse_event_t::object_end && !keys.empty()) keys.pop_back();
            if (event == Json::parse_event_t::key && !keys.empty()) {
                auto name = parsed.get<std::string>();
                auto& seen = keys.back();
                if (std::find(seen.begin(), seen.end(), name) != seen.end() && duplicate.empty())
                    duplicate = name;
                seen.push_back(name);
            }
            return true;
        };
        Json doc = Json::parse(text.begin(), text.end(), watch);
        if (!duplicate.empty())
            throw ImportError{"поле \"" + OneLineText(duplicate) + "\" задано дважды"};
        if (!doc.is_object())
            throw ImportError{"ожидается объект с таблицами Param, Shem, Mest, Etaz"};
        for (const auto& [key, value] : doc.items()) {
            if (key == "Param") {
                if (!value.is_null()) RecordFromJson(value, scheme.Param, 0);
            } else if (key == "Shem") {
                TableFromJson(value, scheme.Shem);
            } else if (key == "Mest") {
                TableFromJson(value, scheme.Mest);
            } else if (key == "Etaz") {
                TableFromJson(value, scheme.Etaz);
            } else {
                throw ImportError{"неизвестная таблица \"" + OneLineText(key) + "\""};
            }
        }
        // Any other shape would be cut to the field's width ("квадрат" to "квадр") and then
        // calculated as rectangular; an empty one stays what a missing field gives.
        for (std::size_t r = 0; r < scheme.Shem.rows.size(); ++r) {
            const std::string& shape = scheme.Shem.rows[r].Konfig;
            if (!shape.empty() && shape != kRound && shape != kRect)
                throw ImportError{RecordPlace(scheme.Shem.Name(), r) +
                                  ", поле \"Konfig\": ожидается \"" + kRound + "\" или \"" + kRect +
                                  "\""};
        }
        return {};
    } catch (const ImportError& e) {
        reason = e.text;
    } catch (const Json::parse_error& e) {
        // The library's message starts with its own tag in brackets.
        std::string what = e.what();
        auto tag = what.find("] ");
        reason = "JSON с ошибкой: " + (tag == std::string::npos ? what : what.substr(tag + 2));
    } catch (const std::exception& e) {
        reason = std::string("JSON не прочитан: ") + e.what();
    }
    scheme.Clear();
    return Status::Failure(reason);
}

}  // namespace kvilon
