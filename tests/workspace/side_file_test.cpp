// The side file: its text, what a damaged or foreign one gives, and the file beside a scheme.

#include "workspace/side_file.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace kvilon {
namespace {

namespace fs = std::filesystem;

SchemeExtras Full() {
    SchemeExtras e;
    e.fanName = "ВЦ 4-75 №5";
    e.fanCurve = {{1000, 820, 1.1}, {2500.5, 700, std::nullopt}, {4000, 0.1 + 0.2, 2.25}};
    e.closed = {-3, 7, 12};
    e.otherParts["rooms"] = R"({"b":[1,2.5,null,"ш"],"a":{"x":true}})";
    return e;
}

TEST(SideFile, TextIsPinnedAndReadsBackWhole) {
    SchemeExtras small;
    small.fanCurve = {{0, 500, std::nullopt}, {1000, 400, std::nullopt}, {2000, 0, 1.5}};
    small.closed = {4};
    EXPECT_EQ(SideJson(small),
              "{\n  \"kvilon_side\": 1,\n  \"fan\": {\n    \"name\": \"\",\n    \"points\": [\n"
              "      [\n        0.0,\n        500.0,\n        null\n      ],\n"
              "      [\n        1000.0,\n        400.0,\n        null\n      ],\n"
              "      [\n        2000.0,\n        0.0,\n        1.5\n      ]\n    ]\n  },\n"
              "  \"closed\": [\n    4\n  ]\n}\n");

    SchemeExtras nameOnly;
    nameOnly.fanName = "без точек";
    SchemeExtras closedOnly;
    closedOnly.closed = {1};
    for (const SchemeExtras& e : {Full(), small, nameOnly, closedOnly, SchemeExtras{}}) {
        const SideReading back = SideFromJson(SideJson(e));
        EXPECT_TRUE(back.ignored.empty()) << back.ignored.front();
        EXPECT_EQ(back.extras, e) << SideJson(e);
        EXPECT_EQ(SideJson(back.extras), SideJson(e));  // a part of a later build unchanged
    }
}

// A part that cannot be read is dropped alone, with its reason; a file that is not one gives
// nothing.
TEST(SideFile, WhatCannotBeReadIsLeftOutWithItsReason) {
    struct Case {
        const char* text;
        const char* says;  // the one line left out
        bool fanKept, closedKept;
    };
    const Case cases[] = {
        {"", "Дополнительные данные не прочитаны: JSON с ошибкой: ", false, false},
        {R"({"kvilon_side": 1, "closed": [1,)", "JSON с ошибкой", false, false},
        {"[1, 2]", "Дополнительные данные не прочитаны: это не файл дополнительных данных схемы.",
         false, false},
        {R"({"closed": [5]})", "это не файл дополнительных данных схемы", false, false},
        {R"({"kvilon_side": "1", "closed": [5]})", "это не файл", false, false},
        {R"({"kvilon_side": 0, "closed": [5]})", "это не файл", false, false},
        {R"({"kvilon_side": 2, "closed": [5]})",
         "Дополнительные данные не прочитаны: его версия 2 новее той, что читает программа (1).",
         false, false},
        {R"({"kvilon_side": 1, "closed": [5],
             "fan": {"points": [[1000, 500], [2000, 400]]}})",
         "Характеристика вентилятора должна иметь не менее трех точек (задано 2). Характеристика "
         "не загружена.",
         false, true},
        {R"({"kvilon_side": 1, "closed": [5],
             "fan": {"points": [[1000, 500], [900, 400], [2000, 0]]}})",
         "Точка 2 характеристики вентилятора: расход 900 м3/ч не больше", false, true},
        {R"({"kvilon_side": 1, "closed": [5],
             "fan": {"points": [[1000, 500], [1500, -4], [2000, 0]]}})",
         "Точка 2 характеристики вентилятора: отрицательное значение.", false, true},
        {R"({"kvilon_side": 1, "closed": [5],
             "fan": {"points": [[1000, 500], [1500, "4"], [2000, 0]]}})",
         "Характеристика вентилятора не загружена: точка 2: ожидается [расход, давление, "
         "мощность или null].",
         false, true},
        {R"({"kvilon_side": 1, "closed": [5], "fan": {"points": [[1, 2, 3, 4]]}})",
         "точка 1: ожидается", false, true},
        {R"({"kvilon_side": 1, "closed": [5], "fan": {"name": 7}})", "name: ожидается строка.",
         false, true},
        {R"({"kvilon_side": 1, "closed": [5], "fan": {"speed": 900}})",
         "неизвестное поле \"speed\".", false, true},
        {R"({"kvilon_side": 1, "closed": [5], "fan": [1]})", "ожидается объект", false, true},
        {R"({"kvilon_side": 1, "fan": {"points": [[1,9],[2,8],[3,7]]}, "closed": [1.5]})",
         "Закрытые участки не загружены: ожидается массив номеров участков.", true, false},
        {R"({"kvilon_side": 1, "fan": {"points": [[1,9],[2,8],[3,7]]}, "closed": "5"})",
         "Закрытые участки не загружены", true, false},
        {R"({"kvilon_side": 1, "fan": {"points": [[1,9],[2,8],[3,7]]}, "closed": [3000000000]})",
         "Закрытые участки не загружены", true, false},
    };
    for (const auto& c : cases) {
        const SideReading read = SideFromJson(c.text);
        ASSERT_EQ(read.ignored.size(), 1u) << c.text;
        EXPECT_NE(read.ignored[0].find(c.says), std::string::npos) << read.ignored[0];
        EXPECT_EQ(!read.extras.fanCurve.empty(), c.fanKept) << c.text;
        EXPECT_EQ(!read.extras.closed.empty(), c.closedKept) << c.text;
        EXPECT_TRUE(read.extras.otherParts.empty()) << c.text;
    }
    // The lowest and highest section numbers are numbers.
    const SideReading edges =
        SideFromJson(R"({"kvilon_side": 1, "closed": [-2147483648, 2147483647]})");
    EXPECT_TRUE(edges.ignored.empty());
    EXPECT_EQ(edges.extras.closed, (std::set<std::int32_t>{INT32_MIN, INT32_MAX}));
}

class SideFileBeside : public testing::InTempFolder {
  protected:
    fs::path Scheme() const { return folder / "office.sxm"; }
    fs::path Side() const { return folder / "office.kvx"; }
};

TEST_F(SideFileBeside, NamedAfterTheSchemeMissingMeansNone) {
    EXPECT_EQ(SideFilePath("/a/b/office.sxm"), fs::path("/a/b/office.kvx"));
    EXPECT_EQ(SideFilePath("/a/b.c/office"), fs::path("/a/b.c/office.kvx"));
    const SideReading none = ReadSideFile(Scheme());
    EXPECT_TRUE(none.ignored.empty());
    EXPECT_TRUE(none.extras.Empty());
    // Nothing to keep: no file is made.
    ASSERT_TRUE(WriteSideFile(Scheme(), {}));
    EXPECT_FALSE(fs::exists(Side()));
}

TEST_F(SideFileBeside, WrittenReadAndRemovedWhenEmpty) {
    ASSERT_TRUE(WriteSideFile(Scheme(), Full()));
    EXPECT_EQ(testing::FileBytes(Side()), SideJson(Full()));
    EXPECT_EQ(ReadSideFile(Scheme()).extras, Full());
    ASSERT_TRUE(WriteSideFile(Scheme(), {}));
    EXPECT_FALSE(fs::exists(Side()));
    // A folder of that name is not ours to remove.
    fs::create_directory(Side());
    EXPECT_EQ(WriteSideFile(Scheme(), {}).Reason(), "это не файл");
    EXPECT_TRUE(fs::is_directory(Side()));
    const SideReading folderRead = ReadSideFile(Scheme());
    ASSERT_EQ(folderRead.ignored.size(), 1u);
    EXPECT_EQ(folderRead.ignored[0], "Дополнительные данные не прочитаны: это не файл.");
}

TEST_F(SideFileBeside, TooLargeIsNotRead) {
    // A valid document padded past the limit: refused by its size, before its text.
    std::string text = SideJson(Full());
    text.insert(1, kSideFileMostBytes, ' ');
    testing::WriteFile(Side(), text);
    const SideReading read = ReadSideFile(Scheme());
    ASSERT_EQ(read.ignored.size(), 1u);
    EXPECT_EQ(read.ignored[0], "Дополнительные данные не прочитаны: он больше 1 МБ.");
    EXPECT_TRUE(read.extras.Empty());
    // Exactly at the limit it is read.
    text.erase(1, text.size() - kSideFileMostBytes);
    testing::WriteFile(Side(), text);
    EXPECT_EQ(ReadSideFile(Scheme()).extras, Full());
}

}  // namespace
}  // namespace kvilon
