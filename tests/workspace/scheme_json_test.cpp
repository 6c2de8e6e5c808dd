/*
 * Checks the JSON form of a scheme: the writer's field order, exact numbers and equality with a
 * pretty-printed document tree, and the reader's defaults, truncation notes, refusal messages and
 * optional side member with extras. The dom namespace holds a reference reader built on a parsed
 * document tree. ExpectSameAsTree feeds each text to that reader, to the event reader and to the
 * stream reader. It requires the same reason from all three and, through SerializeTableSet, the
 * same tables. The reference reader parses the whole text while tracking keys per object, reads
 * tables in text order, then checks section shapes, clearing the scheme on any failure.
 */
#include "workspace/scheme_json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "scheme_json_tree.hpp"
#include "support/text.hpp"
#include "test_support.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

using testing::Params;
using testing::SchemeJsonObject;
using testing::SchemeOf;
using testing::Section;

TEST(SchemeJson, FieldsInDeclaredOrderAndRoundTrip) {
    // qi needs 17 digits to read back exactly.
    const Scheme s = SchemeOf(
        {Section(1, "2,3").Material("cталь новые", 0.1).Round().Set(&ShemRecord::qi, 0.1 + 0.2)},
        {}, {{"подвал", 2.5}}, Params(3).Air(20, 1.205).Set(&ParamRecord::cherdak, true));
    std::string json = SchemeToJson(s);
    // Each check pairs two names whose written order is the declared one; N_uch before N_pred and
    // napor1 before grav_p are the reverse of alphabetical order.
    EXPECT_LT(json.find("\"Param\""), json.find("\"Shem\""));
    EXPECT_LT(json.find("\"N_uch\""), json.find("\"N_pred\""));
    EXPECT_LT(json.find("\"napor1\""), json.find("\"grav_p\""));
    // The expected text for tip_z ends in a comma, so tip_z is not the last Param field.
    EXPECT_NE(json.find("\"tip_z\": 3,"), std::string::npos);
    EXPECT_NE(json.find("\"cherdak\": true"), std::string::npos);
    // 0.1 + 0.2 is 0.30000000000000004 in double. Written with 17 significant digits it reads back
    // to the same bits, which the equality check after reading relies on.
    EXPECT_NE(json.find("\"qi\": 0.30000000000000004"), std::string::npos);
    // An empty table is written as an empty array rather than left out.
    EXPECT_NE(json.find("\"Mest\": []"), std::string::npos);

    Scheme back;
    const Status read = SchemeFromJson(json, back);
    ASSERT_TRUE(read) << read.Reason();
    EXPECT_EQ(read.Reason(), "");
    // Writing the read scheme reproduces the text byte for byte, so a round trip loses and
    // reorders nothing.
    EXPECT_EQ(SchemeToJson(back), json);
    EXPECT_EQ(back.Shem.rows[0].qi, 0.1 + 0.2);

    Scheme none;
    // A scheme with no Param record writes Param as null, and the reader takes null back as no
    // record.
    EXPECT_NE(SchemeToJson(none).find("\"Param\": null"), std::string::npos);
}

// The text written as it goes is the document tree's text, on every example scheme and on a
// large generated one.
TEST(SchemeJson, WrittenAsItGoesEqualsTheDocumentTree) {
    auto same = [](const Scheme& s, const std::string& what) {
        // The writer must match the document tree dumped with a two-space indent plus a final
        // newline.
        EXPECT_EQ(SchemeToJson(s), SchemeJsonObject(s).dump(2) + "\n") << what;
    };
    for (const auto& entry : std::filesystem::directory_iterator(KVILON_EXAMPLES)) {
        // Only the table-set files in the examples directory are used, each read through
        // ReadTableSet into the scheme's tables.
        if (entry.path().extension() != ".sxm") continue;
        Scheme s;
        ASSERT_TRUE(ReadTableSet(entry.path().string(), s.Tables()));
        same(s, entry.path().filename().string());
    }
    Scheme big;
    for (int i = 1; i <= 3000; ++i) {
        // Every tenth section starts a new chain with an empty list, and the others list the
        // section before. qi = i / 7 gives long fractions to exercise number formatting.
        big.Shem.rows.push_back(Section(i, i % 10 == 1 ? "" : std::to_string(i - 1).c_str())
                                    .Material("cталь новые", 0.1)
                                    .Set(&ShemRecord::qi, i / 7.0));
        MestRecord m;
        m.N_uch = i;
        m.cod = 1 + i % 81;
        m.eps = i * 0.013;
        // Quotes in a name exercise string escaping across 3000 records.
        m.name = "Отвод \"круглый\"";
        big.Mest.rows.push_back(m);
    }
    same(big, "generated");
}

TEST(SchemeJson, MissingFieldsTakeEmptyValues) {
    Scheme s;
    // Only N_uch and L_uch are given, so every other field takes its empty value.
    ASSERT_TRUE(SchemeFromJson(R"({"Shem": [{"N_uch": 4, "L_uch": 2}], "Param": null})", s));
    ASSERT_EQ(s.Shem.Size(), 1u);
    EXPECT_EQ(s.Shem.rows[0].L_uch, 2);
    EXPECT_EQ(s.Shem.rows[0].Konfig, "");
    EXPECT_TRUE(s.Param.Empty());
    EXPECT_TRUE(s.Mest.Empty());
    // A string longer than its field is cut as the table cuts it.
    ASSERT_TRUE(SchemeFromJson(R"({"Shem": [{"N_pred": "1,2,3,4,5,6,7,8,9,10,11"}]})", s));
    // N_pred keeps its first 20 characters, so the list ends after 10.
    EXPECT_EQ(s.Shem.rows[0].N_pred, "1,2,3,4,5,6,7,8,9,10");
}

// The reading as it was, through a document tree: the straightforward form that the reading
// by events must equal, message for message and table for table.
namespace dom {

using Json = nlohmann::ordered_json;

// Thrown by the reference reader with a finished message, then turned into a failed Status at the
// end of DomSchemeFromJson.
struct ImportError {
    std::string text;
};

FieldValue ValueFromJson(const Json& v, const FieldInfo& field, const std::string& where) {
    // Builds the message from the record's place, the field's name and the expected kind of value.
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
                // The unsigned check must come first: 18446744073709551615 read as int64 becomes
                // -1, which would pass the range test below.
                if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(INT32_MAX))
                    throw wrong("целое число от -2147483648 до 2147483647");
                if (i >= std::numeric_limits<std::int32_t>::min() &&
                    i <= std::numeric_limits<std::int32_t>::max())
                    return static_cast<std::int32_t>(i);
                throw wrong("целое число от -2147483648 до 2147483647");
            }
            // A number with a fraction such as 1.5 lands here, as does any value that is not a
            // number.
            throw wrong("целое число");
        case FieldType::Boolean:
            if (!v.is_boolean()) throw wrong("true или false");
            return v.get<bool>();
        case FieldType::Float: {
            // Integers are accepted for floating fields too, and the finiteness check keeps
            // infinities and NaN out of the tables.
            if (!v.is_number()) throw wrong("число");
            double d = v.get<double>();
            if (!std::isfinite(d)) throw wrong("конечное число");
            return d;
        }
    }
    // Reached only by a field type outside the cases above.
    throw wrong("значение");
}

void RecordFromJson(const Json& obj, TableBase& table, std::size_t record) {
    std::string where = RecordPlace(table.Name(), record);
    if (!obj.is_object()) throw ImportError{where + ": ожидается объект"};
    // The row is added before any field is read, so fields missing from the object keep their
    // empty values. A failure halfway leaves a partial row, which the final Clear removes.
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
    // The array position r becomes the record number in messages, shown counting from 1.
    for (std::size_t r = 0; r < arr.size(); ++r) RecordFromJson(arr[r], table, r);
}

Status DomSchemeFromJson(std::string_view text, Scheme& scheme) {
    // Cleared first, so a successful read never mixes with earlier rows.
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
                // Only the first duplicate is kept, so the message names the earliest one in the
                // text.
                if (std::find(seen.begin(), seen.end(), name) != seen.end() && duplicate.empty())
                    duplicate = name;
                seen.push_back(name);
            }
            // Returning true keeps every value in the tree.
            return true;
        };
        Json doc = Json::parse(text.begin(), text.end(), watch);
        // Duplicates are reported only after a full parse, so a syntax error anywhere in the text
        // wins over a duplicate key before it.
        if (!duplicate.empty())
            throw ImportError{"поле \"" + OneLineText(duplicate) + "\" задано дважды"};
        if (!doc.is_object())
            throw ImportError{"ожидается объект с таблицами Param, Shem, Mest, Etaz"};
        // Tables are read in the order the text gives them, and the first bad one stops the
        // reading, whatever was read before it.
        for (const auto& [key, value] : doc.items()) {
            if (key == "Param") {
                // Param is a single record rather than an array; null leaves it without a record.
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
        // The shape check runs after all tables are read, so a type error in any table is reported
        // before a bad Konfig. An empty shape is allowed.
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
        // Cutting after the first "] " drops that tag and leaves the library's description with
        // its place in the text.
        auto tag = what.find("] ");
        reason = "JSON с ошибкой: " + (tag == std::string::npos ? what : what.substr(tag + 2));
    } catch (const std::exception& e) {
        reason = std::string("JSON не прочитан: ") + e.what();
    }
    // Cleared again, so a refusal never leaves a half-read scheme.
    scheme.Clear();
    return Status::Failure(reason);
}

}  // namespace dom

// The same outcome from the text, from a stream of it, and from the document tree.
void ExpectSameAsTree(const std::string& text, const std::string& what) {
    // Three separate schemes let each reader start empty, so their tables can be compared
    // afterwards.
    Scheme tree, events, streamed;
    const Status expected = dom::DomSchemeFromJson(text, tree);
    const Status read = SchemeFromJson(text, events);
    std::istringstream in(text);
    const Status fromStream = SchemeFromJson(in, streamed);
    EXPECT_EQ(read.Ok(), expected.Ok()) << what;
    EXPECT_EQ(read.Reason(), expected.Reason()) << what;
    EXPECT_EQ(fromStream.Reason(), expected.Reason()) << what;
    // SerializeTableSet turns all tables into one text, so a single comparison covers every row
    // and field, including whatever a failed read left behind.
    EXPECT_EQ(SerializeTableSet(events.Tables()), SerializeTableSet(tree.Tables())) << what;
    EXPECT_EQ(SerializeTableSet(streamed.Tables()), SerializeTableSet(tree.Tables())) << what;
}

TEST(SchemeJson, ReadingByEventsEqualsTheDocumentTree) {
    std::vector<std::pair<std::string, std::string>> texts;  // what, text
    for (const char* name : {"office-supply", "shop-supply", "supply-unit", "workshop-aspiration",
                             "dust-aspiration", "lab-exhaust", "residential-gravity"}) {
        const std::string text =
            testing::FileBytes(std::string(KVILON_EXAMPLES) + "/" + name + ".json");
        texts.push_back({name, text});
        // Cut anywhere: a syntax error with its place, never a half-read scheme.
        for (std::size_t cut : {std::size_t{1}, text.size() / 3, text.size() / 2, text.size() - 2})
            texts.push_back(
                {std::string(name) + " cut at " + std::to_string(cut), text.substr(0, cut)});
    }
    // Edge cases: the int32 bounds and one past each, 64-bit and larger integers, non-finite and
    // wrong-typed values, a NUL and a surrogate pair in a string, text after the document, and
    // duplicate keys with and without a syntax error.
    for (const char* text : {
             R"({})",
             R"({"Param": null})",
             R"({"Param": {}})",
             R"({"Param": []})",
             R"({"Param": 5})",
             R"({"Param": "x"})",
             R"(null)",
             R"("text")",
             R"(5)",
             R"([])",
             R"({"Shem": null})",
             R"({"Shem": [null]})",
             R"({"Shem": [[]]})",
             R"({"Shem": [{}, {}, 7]})",
             R"({"Shem": [{"N_uch": null}]})",
             R"({"Shem": [{"N_uch": -2147483648, "L_uch": 7}]})",
             R"({"Shem": [{"N_uch": -2147483649}]})",
             R"({"Shem": [{"N_uch": 2147483647}]})",
             R"({"Shem": [{"N_uch": 2147483648}]})",
             R"({"Shem": [{"N_uch": 18446744073709551615}]})",
             R"({"Shem": [{"N_uch": 99999999999999999999999}]})",
             R"({"Shem": [{"L_uch": 18446744073709551615, "Rash": -5}]})",
             R"({"Shem": [{"L_uch": 1e400}]})",
             R"({"Shem": [{"L_uch": true}]})",
             R"({"Shem": [{"L_uch": {"a": 1}}]})",
             R"({"Shem": [{"Mater": ["a"]}]})",
             R"({"Mest": [{"ne_raschet": true, "ne_raschet": false}], "Foo": [}")",
             R"({"Mest": [{"ne_raschet": null}]})",
             R"({"Etaz": [{"h_etaz": 2}], "Shem": 1})",
             R"({"Shem": [{"Mater": "Жжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжж"}]})",
             R"({"Shem": [{"N_pred": "1,2", "N_uch": 3}], "Param": {"tip_z": 2}})",
             R"({"Shem": [], "Mest": [], "Etaz": [], "Param": null} x)",
             R"({"Shem": [{"Konfig": "\u0000\ud83d\ude00"}]})",
             R"({"Shem": [{"N_uch": 1}], "Shem": []})",
             R"({"a": {"b": 1, "b": 2}})",
         })
        texts.push_back({text, text});
    for (const auto& [what, text] : texts) ExpectSameAsTree(text, what);
}

// A text longer than its field is cut to the field's width, as the table file would keep it,
// and said once per field, twenty at most.
TEST(SchemeJson, TextLongerThanItsFieldIsCutWithANote) {
    // Mater gets 30 two-byte letters, then 30 records get 300-character n_etaz values, and a last
    // record gets 200 spaces in N_pred: 32 cut fields in all.
    std::string json = R"({"Shem": [{"Mater": ")" + RepeatText("ж", 30) + R"(", "N_pred": "1"}, )";
    for (int i = 0; i < 30; ++i) json += R"({"n_etaz": ")" + std::string(300, 'x') + R"("}, )";
    json += R"({"N_pred": ")" + std::string(200, ' ') + R"("}]})";
    Scheme s;
    std::vector<std::string> notes;
    ASSERT_TRUE(SchemeFromJson(json, s, &notes));
    ASSERT_EQ(s.Shem.Size(), 32u);
    // The width counts characters, not bytes: 25 two-byte letters stay.
    EXPECT_EQ(s.Shem.rows[0].Mater, RepeatText("ж", 25));
    EXPECT_EQ(s.Shem.rows[0].N_pred, "1");
    // Twenty notes each name one field, and the twenty-first counts the other 12 of the 32.
    ASSERT_EQ(notes.size(), 21u);
    EXPECT_EQ(notes[0], "Shem, запись 1, поле \"Mater\": текст длиннее 25 знаков обрезан");
    EXPECT_EQ(notes[1], "Shem, запись 2, поле \"n_etaz\": текст длиннее 6 знаков обрезан");
    EXPECT_EQ(notes[20], "и еще 12 полей обрезано");
    // A refusal leaves no notes of what was read before it.
    EXPECT_FALSE(SchemeFromJson(json + "x", s, &notes));
    // A failed read empties notes rather than leaving the notes gathered before the failure.
    EXPECT_TRUE(notes.empty());
}

TEST(SchemeJson, RefusalsNameTableRecordAndField) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"Shem": [{}, {"N_uch": 1.5}]})",
         "Shem, запись 2, поле \"N_uch\": ожидается целое число"},
        {R"({"Shem": [{"n_uch": 1}]})", "Shem, запись 1, поле \"n_uch\": неизвестное поле"},
        {R"({"Mest": [{"ne_raschet": 1}]})",
         "Mest, запись 1, поле \"ne_raschet\": ожидается true или false"},
        {R"({"Etaz": [{"h_etaz": "2.8"}]})", "Etaz, запись 1, поле \"h_etaz\": ожидается число"},
        {R"({"Param": {"tip_z": 3000000000}})",
         "Param, запись 1, поле \"tip_z\": ожидается целое число от -2147483648 до 2147483647"},
        {R"({"Shem": [{"Mater": 5}]})", "Shem, запись 1, поле \"Mater\": ожидается строка"},
        {R"({"Shem": [5]})", "Shem, запись 1: ожидается объект"},
        {R"({"Shem": {}})", "Shem: ожидается массив записей"},
        {R"({"Floors": []})", "неизвестная таблица \"Floors\""},
        {R"([1, 2])", "ожидается объект с таблицами Param, Shem, Mest, Etaz"},
        {R"({"Param": {"t": 20}, "Param": {"P": 1.2}})", "поле \"Param\" задано дважды"},
        {R"({"Shem": [{"L_uch": 1, "L_uch": 2}]})", "поле \"L_uch\" задано дважды"},
        // A name from the file cannot break the message's line.
        {R"({"Shem": [{"Mat\r": 1}]})", "Shem, запись 1, поле \"Mat?\": неизвестное поле"},
        {R"({"Shem\n|": []})", "неизвестная таблица \"Shem??\""},
        // A shape the calculation does not know would be cut to "квадр" and taken as
        // rectangular.
        {R"({"Shem": [{"Konfig": "круг."}, {"Konfig": "квадрат"}]})",
         "Shem, запись 2, поле \"Konfig\": ожидается \"круг.\" или \"прям.\""},
        {R"({"Shem": [{"Konfig": "круг"}]})",
         "Shem, запись 1, поле \"Konfig\": ожидается \"круг.\" или \"прям.\""},
    };
    for (const auto& c : cases) {
        Scheme s;
        // Three pre-existing rows show that a refusal clears the table rather than keeping old
        // rows.
        s.Shem.rows.resize(3);
        const Status read = SchemeFromJson(c.json, s);
        EXPECT_FALSE(read) << c.json;
        EXPECT_EQ(read.Reason(), c.message);
        EXPECT_TRUE(s.Shem.Empty());  // nothing half-imported
    }
    Scheme s;
    // The two known shapes and an empty Konfig are accepted.
    ASSERT_TRUE(SchemeFromJson(R"({"Shem": [{"Konfig": "круг."}, {"Konfig": "прям."}, {}]})", s));
    EXPECT_EQ(s.Shem.Size(), 3u);
    const Status read = SchemeFromJson("{\"Shem\": [", s);
    EXPECT_FALSE(read);
    // A syntax error's reason begins with the JSON error prefix and stays on one line.
    EXPECT_EQ(read.Reason().rfind("JSON с ошибкой", 0), 0u);
    EXPECT_EQ(read.Reason().find('\n'), std::string::npos);
}

}  // namespace
}  // namespace kvilon

namespace kvilon {
namespace {

// The extras travel as the member "side", the side file's own document; without them the
// text is what it always was.
TEST(SchemeJson, SideMemberCarriesTheExtras) {
    // One section and Params(4) give a minimal scheme to carry the extras.
    const Scheme s = SchemeOf({Section(1)}, {}, {}, Params(4));
    SchemeExtras extras;
    extras.fanName = "ВР-80";
    // Curve points with and without the optional third value must both round-trip.
    extras.fanCurve = {{0, 900, std::nullopt}, {3000, 800, std::nullopt}, {6000, 100, 3.5}};
    extras.closed = {1};
    // An otherParts entry holds raw JSON text, which must come back unchanged.
    extras.otherParts["later"] = R"([1,{"x":null}])";

    const SchemeExtras none;
    // Empty extras write exactly the same text as no extras at all.
    EXPECT_EQ(SchemeToJson(s, &none), SchemeToJson(s));
    EXPECT_EQ(SchemeToJson(s).find("\"side\""), std::string::npos);

    const std::string json = SchemeToJson(s, &extras);
    // side is written after Etaz and opens with kvilon_side 1 as its first member.
    EXPECT_LT(json.find("\"Etaz\""), json.find("\"side\": {\n    \"kvilon_side\": 1,"));
    Scheme back;
    SchemeExtras backExtras;
    // A leftover closed entry checks that reading replaces the extras instead of adding to them.
    backExtras.closed = {99};  // emptied first
    ASSERT_TRUE(SchemeFromJson(json, back, nullptr, &backExtras));
    EXPECT_EQ(backExtras, extras);
    // Writing with the read extras reproduces the text exactly.
    EXPECT_EQ(SchemeToJson(back, &backExtras), json);
    // From a stream, as a file is read.
    std::istringstream in(json);
    SchemeExtras fromStream;
    ASSERT_TRUE(SchemeFromJson(in, back, nullptr, &fromStream));
    EXPECT_EQ(fromStream, extras);

    for (const char* noSide : {R"({"Shem": []})", R"({"Shem": [], "side": null})"}) {
        ASSERT_TRUE(SchemeFromJson(noSide, back, nullptr, &backExtras)) << noSide;
        // An absent or null side empties the extras.
        EXPECT_TRUE(backExtras.Empty()) << noSide;
    }
}

TEST(SchemeJson, SideThatCannotBeReadRefusesTheText) {
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"side": {"kvilon_side": 1, "closed": ["a"]}, "Shem": [{}]})",
         "side: Закрытые участки не загружены: ожидается массив номеров участков."},
        {R"({"side": {"kvilon_side": 1, "fan": {"points": [[1, 2]]}}})",
         "side: Характеристика вентилятора должна иметь не менее трех точек (задано 1). "
         "Характеристика не загружена."},
        {R"({"side": [1]})",
         "side: Дополнительные данные не прочитаны: это не файл дополнительных данных схемы."},
        {R"({"side": {"kvilon_side": 1, "closed": [1], "closed": [2]}})",
         "поле \"closed\" задано дважды"},
        {R"({"side": {"kvilon_side": 1}, "side": null})", "поле \"side\" задано дважды"},
    };
    // Errors inside side carry the prefix "side: " and the side reader's own sentence. Duplicate
    // keys, found anywhere in the text, keep the plain duplicate message.
    for (const auto& c : cases) {
        Scheme s;
        SchemeExtras extras;
        const Status read = SchemeFromJson(c.json, s, nullptr, &extras);
        EXPECT_FALSE(read) << c.json;
        EXPECT_EQ(read.Reason(), c.message);
        // Neither the tables nor the extras keep anything from a refused text.
        EXPECT_TRUE(s.Shem.Empty());
        EXPECT_TRUE(extras.Empty());
    }
}

}  // namespace
}  // namespace kvilon
