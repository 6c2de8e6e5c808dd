#include "support/json_writer.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace kvilon {
namespace {

using Json = nlohmann::ordered_json;

// Writes `doc` through the writer as the library would walk it.
void Walk(JsonWriter& w, const Json& v) {
    switch (v.type()) {
        case Json::value_t::object:
            w.BeginObject();
            for (const auto& [key, item] : v.items()) {
                w.Key(key);
                Walk(w, item);
            }
            w.EndObject();
            break;
        case Json::value_t::array:
            w.BeginArray();
            for (const auto& item : v) Walk(w, item);
            w.EndArray();
            break;
        case Json::value_t::string:
            w.String(v.get<std::string>());
            break;
        case Json::value_t::boolean:
            w.Boolean(v.get<bool>());
            break;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            w.Integer(v.get<std::int64_t>());
            break;
        case Json::value_t::number_float:
            w.Number(v.get<double>());
            break;
        default:
            w.Null();
    }
}

std::string Written(const Json& doc, int indent) {
    std::ostringstream out;
    {
        JsonWriter w(out, indent);
        Walk(w, doc);
    }
    return out.str();
}

// The writer's text is the library's dump to the byte: layout, empty containers, numbers,
// escapes and UTF-8 kept as it is.
TEST(JsonWriter, SameTextAsTheLibrary) {
    Json doc = Json::object();
    doc["kind"] = 3;
    doc["empty object"] = Json::object();
    doc["empty array"] = Json::array();
    doc["numbers"] = {0.0,  -0.0,   1.0,     0.1 + 0.2, 1e-05, 1.5e300, 123456789.125,
                      -2.5, 1e16,   4.9e-324};
    doc["integers"] = {0, -2147483648LL, 2147483647, -1};
    doc["texts"] = {"", "сталь новые", "кавычки \" и \\ обратная", "\b\f\n\r\t", std::string(1, '\x01'),
                    std::string("\x1f\x7f"), "€ и 𝄞", "/"};
    doc["nested"] = {{{"a", Json::array()}, {"b", {{"c", nullptr}, {"d", true}}}}};
    doc["null"] = nullptr;
    for (int indent : {2, 4}) EXPECT_EQ(Written(doc, indent), doc.dump(indent)) << indent;
    EXPECT_EQ(Written(Json::array(), 2), "[]");

    // Values the library cannot hold as numbers print as null, as it prints them.
    std::ostringstream out;
    {
        JsonWriter w(out);
        w.BeginArray();
        w.Number(std::numeric_limits<double>::quiet_NaN());
        w.Number(std::numeric_limits<double>::infinity());
        w.EndArray();
    }
    EXPECT_EQ(out.str(), "[\n  null,\n  null\n]");
}

// Text that is not UTF-8 is refused as the library refuses it, not passed on.
TEST(JsonWriter, RefusesWhatIsNotUtf8) {
    for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80"}) {
        std::ostringstream out;
        JsonWriter w(out);
        EXPECT_THROW(w.String(bad), nlohmann::json::type_error) << bad;
    }
}

}  // namespace
}  // namespace kvilon
