#include "workspace/scheme_json.hpp"

#include <gtest/gtest.h>

#include "scheme_json_tree.hpp"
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
    EXPECT_LT(json.find("\"Param\""), json.find("\"Shem\""));
    EXPECT_LT(json.find("\"N_uch\""), json.find("\"N_pred\""));
    EXPECT_LT(json.find("\"napor1\""), json.find("\"grav_p\""));
    EXPECT_NE(json.find("\"tip_z\": 3,"), std::string::npos);
    EXPECT_NE(json.find("\"cherdak\": true"), std::string::npos);
    EXPECT_NE(json.find("\"qi\": 0.30000000000000004"), std::string::npos);
    EXPECT_NE(json.find("\"Mest\": []"), std::string::npos);

    Scheme back;
    const Status read = SchemeFromJson(json, back);
    ASSERT_TRUE(read) << read.Reason();
    EXPECT_EQ(read.Reason(), "");
    EXPECT_EQ(SchemeToJson(back), json);
    EXPECT_EQ(back.Shem.rows[0].qi, 0.1 + 0.2);

    Scheme none;
    EXPECT_NE(SchemeToJson(none).find("\"Param\": null"), std::string::npos);
}

// The text written as it goes is the document tree's text, on every example scheme and on a
// large generated one.
TEST(SchemeJson, WrittenAsItGoesEqualsTheDocumentTree) {
    auto same = [](const Scheme& s, const std::string& what) {
        EXPECT_EQ(SchemeToJson(s), SchemeJsonObject(s).dump(2) + "\n") << what;
    };
    for (const auto& entry : std::filesystem::directory_iterator(KVILON_EXAMPLES)) {
        if (entry.path().extension() != ".sxm") continue;
        Scheme s;
        ASSERT_TRUE(ReadTableSet(entry.path().string(), s.Tables()));
        same(s, entry.path().filename().string());
    }
    Scheme big;
    for (int i = 1; i <= 3000; ++i) {
        big.Shem.rows.push_back(Section(i, i % 10 == 1 ? "" : std::to_string(i - 1).c_str())
                                    .Material("cталь новые", 0.1)
                                    .Set(&ShemRecord::qi, i / 7.0));
        MestRecord m;
        m.N_uch = i;
        m.cod = 1 + i % 81;
        m.eps = i * 0.013;
        m.name = "Отвод \"круглый\"";
        big.Mest.rows.push_back(m);
    }
    same(big, "generated");
}

TEST(SchemeJson, MissingFieldsTakeEmptyValues) {
    Scheme s;
    ASSERT_TRUE(SchemeFromJson(R"({"Shem": [{"N_uch": 4, "L_uch": 2}], "Param": null})", s));
    ASSERT_EQ(s.Shem.Size(), 1u);
    EXPECT_EQ(s.Shem.rows[0].L_uch, 2);
    EXPECT_EQ(s.Shem.rows[0].Konfig, "");
    EXPECT_TRUE(s.Param.Empty());
    EXPECT_TRUE(s.Mest.Empty());
    // A string longer than its field is cut as the table cuts it.
    ASSERT_TRUE(SchemeFromJson(R"({"Shem": [{"N_pred": "1,2,3,4,5,6,7,8,9,10,11"}]})", s));
    EXPECT_EQ(s.Shem.rows[0].N_pred, "1,2,3,4,5,6,7,8,9,10");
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
        s.Shem.rows.resize(3);
        const Status read = SchemeFromJson(c.json, s);
        EXPECT_FALSE(read) << c.json;
        EXPECT_EQ(read.Reason(), c.message);
        EXPECT_TRUE(s.Shem.Empty());  // nothing half-imported
    }
    Scheme s;
    ASSERT_TRUE(SchemeFromJson(R"({"Shem": [{"Konfig": "круг."}, {"Konfig": "прям."}, {}]})", s));
    EXPECT_EQ(s.Shem.Size(), 3u);
    const Status read = SchemeFromJson("{\"Shem\": [", s);
    EXPECT_FALSE(read);
    EXPECT_EQ(read.Reason().rfind("JSON с ошибкой", 0), 0u);
    EXPECT_EQ(read.Reason().find('\n'), std::string::npos);
}

}  // namespace
}  // namespace kvilon
