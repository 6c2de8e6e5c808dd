#include "support/json_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

namespace kvilon {
namespace {

using Json = nlohmann::ordered_json;

std::string Written(const Json& doc, int indent) {
    std::ostringstream out;
    {
        JsonWriter w(out, indent);
        WriteJsonValue(w, doc);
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
    doc["numbers"] = {0.0,     -0.0,          1.0,  0.1 + 0.2, 1e-05,
                      1.5e300, 123456789.125, -2.5, 1e16,      4.9e-324};
    doc["integers"] = {0, -2147483648LL, 2147483647, -1};
    doc["texts"] = {"",
                    "сталь новые",
                    "кавычки \" и \\ обратная",
                    "\b\f\n\r\t",
                    std::string(1, '\x01'),
                    std::string("\x1f\x7f"),
                    "€ и 𝄞",
                    "/"};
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

std::string WrittenNumber(double value) {
    std::ostringstream out;
    {
        JsonWriter w(out);
        w.Number(value);
    }
    return out.str();
}

// Every number is the library's text to the byte, whether the writer spells it itself (whole
// numbers) or asks the library: the edges of the whole-number path, the edges of the fixed and
// exponent forms, and values whose shortest digits (std::to_chars) the library does not give.
TEST(JsonWriter, NumbersAsTheLibraryWritesThem) {
    const double cases[] = {
        // whole numbers, on both sides of the writer's own path
        0.0, -0.0, 1.0, -1.0, 7.0, 250.0, 1e14, 999999999999999.0, -999999999999999.0,
        999999999999999.5, 1e15, -1e15, 1000000000000002.0, 4503599627370495.5, 9007199254740992.0,
        1e16, 1e17, 1e21, 1e22,
        // the ends of the range
        1.7976931348623157e308, -1.7976931348623157e308, 2.2250738585072014e-308, 4.9e-324,
        // the fixed form ends at 1e-4
        0.0001, 0.00012, 1e-5, -1e-5, 1e-7, 1.2345678901234567e-7,
        // fractions, and 17 significant digits
        0.1, 0.2, 0.30000000000000004, 0.3333333333333333, -0.6666666666666666, 0.5, 123456789.125,
        3.141592653589793, 8641.9746,
        // the library's digits are longer or differ in the last place from the shortest
        48.368428571428574, 972.5304245362601, 198.76012881909799, 77734751.57149824,
        -1393520913245595.2, 5.4046168572124135e-195};
    for (double v : cases) EXPECT_EQ(WrittenNumber(v), Json(v).dump()) << v;

    // Doubles of every magnitude (any bits), in the range of the tables' values, and whole
    // numbers around the limit of the writer's own path.
    std::mt19937_64 random(19);
    std::uniform_real_distribution<double> tableRange(-2000, 2000);
    std::uniform_int_distribution<std::int64_t> whole(-2'000'000'000'000'000,
                                                      2'000'000'000'000'000);
    int differing = 0;
    for (int i = 0; i < 100000; ++i) {
        double any = 0;
        const std::uint64_t bits = random();
        std::memcpy(&any, &bits, sizeof any);
        for (double v : {any, tableRange(random), std::round(tableRange(random) * 1000) / 7000,
                         std::round(tableRange(random)), static_cast<double>(whole(random))})
            if (std::isfinite(v) && WrittenNumber(v) != Json(v).dump() && ++differing < 5)
                ADD_FAILURE() << Json(v).dump();
    }
    EXPECT_EQ(differing, 0);
}

// Text that is not UTF-8 is refused as the library refuses it, not passed on.
TEST(JsonWriter, RefusesWhatIsNotUtf8) {
    for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80"}) {
        std::ostringstream out;
        JsonWriter w(out);
        EXPECT_THROW(w.String(bad), nlohmann::json::type_error) << bad;
    }
}

// Nesting of outside text is bounded before it is parsed; a value held is written without
// recursion, however deep.
TEST(JsonWriter, DeepNesting) {
    EXPECT_FALSE(JsonNestedDeeperThan("[[{\"a\": [1]}]]", 4));
    EXPECT_TRUE(JsonNestedDeeperThan("[[{\"a\": [1]}]]", 3));
    // Brackets in strings, escaped quotes among them, are text.
    EXPECT_FALSE(JsonNestedDeeperThan(R"(["[[[[", "\"[[[[", {"k[": "\\"}])", 2));
    EXPECT_TRUE(JsonNestedDeeperThan(std::string(101, '['), kJsonMostDepth));
    EXPECT_FALSE(JsonNestedDeeperThan(std::string(100, '['), kJsonMostDepth));

    constexpr int kDepth = 200000;
    nlohmann::ordered_json value;
    nlohmann::ordered_json* inner = &value;
    for (int i = 0; i < kDepth; ++i) {
        *inner = nlohmann::ordered_json::array();
        inner->push_back(nullptr);
        inner = &(*inner)[0];
    }
    *inner = 1;
    std::ostringstream out;
    {
        JsonWriter w(out, 0);
        WriteJsonValue(w, value);
    }
    std::string text = out.str();
    std::erase(text, '\n');
    EXPECT_EQ(text, std::string(kDepth, '[') + "1" + std::string(kDepth, ']'));
}

}  // namespace
}  // namespace kvilon
