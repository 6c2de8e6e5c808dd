// The side file: its text, what a damaged or foreign one gives, and the file beside a scheme.

#include "workspace/side_file.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "test_support.hpp"
#include "workspace/noise_part.hpp"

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
        // A file that is not one is not read at all; a part that is not one is kept aside.
        EXPECT_EQ(read.notRead.empty(), c.fanKept || c.closedKept) << c.text;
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
    EXPECT_EQ(WriteSideFile(Scheme(), {}).Reason(),
              "файл " + Side().string() + " не прочитан: это не файл; схема не записана");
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

// A part that did not read is written back as it was, until the user sets that part anew;
// the parts the user changed are written as they are now.
TEST(SideFile, APartThatDidNotReadIsKeptAsItWas) {
    const std::string badFan = R"({"name":"ВЦ","points":[[2,9],[1,8],[3,7]]})";
    SideReading read =
        SideFromJson(R"({"kvilon_side": 1, "fan": )" + badFan + R"(, "closed": [1], "x": 2})");
    ASSERT_EQ(read.ignored.size(), 1u);
    EXPECT_TRUE(read.notRead.empty());
    EXPECT_TRUE(read.extras.fanCurve.empty());
    read.extras.closed = {11};
    const std::string kept = SideJson(read.extras);
    const SideReading back = SideFromJson(kept);
    EXPECT_EQ(back.extras.unread.at(kFanPartName), read.extras.unread.at(kFanPartName));
    EXPECT_EQ(back.extras.closed, (std::set<std::int32_t>{11}));
    EXPECT_EQ(back.extras.otherParts.at("x"), "2");
    EXPECT_NE(kept.find("\"ВЦ\""), std::string::npos) << kept;
    // A new curve replaces what did not read.
    read.extras.fanCurve = {{1, 9, std::nullopt}, {2, 8, std::nullopt}, {3, 7, std::nullopt}};
    read.extras.Replace(kFanPartName);
    EXPECT_EQ(SideFromJson(SideJson(read.extras)).extras, read.extras);
    EXPECT_TRUE(read.extras.unread.empty());
}

// The sound data are a part like the others: read once into their types, written from them
// in the layout they always had, and kept as they were when they do not read.
TEST(SideFile, TheSoundDataAreATypedPart) {
    SchemeExtras e;
    NoiseInputs noise;
    noise.fan = FanSoundInput{.fanClass = FanClass::AxialDiffuser, .rpm = 2900, .blades = 9};
    noise.rooms = {{.N_uch = 4,
                    .volume = 60,
                    .reverberationTime = 0.6,
                    .mount = TerminalMount::Free,
                    .outlets = 2,
                    .use = "Кабинет"}};
    noise.uses = {{"Кабинет", {NoiseLimit::Kind::DbA, 37.5}}};
    e.noise = noise;
    const std::string text = SideJson(e);
    EXPECT_EQ(
        text,
        "{\n  \"kvilon_side\": 1,\n  \"noise\": {\n    \"fan\": {\n      \"class\": \"AM\",\n"
        "      \"rpm\": 2900.0,\n      \"blades\": 9\n    },\n    \"rooms\": [\n      {\n"
        "        \"N_uch\": 4,\n        \"volume\": 60.0,\n        \"reverberation\": 0.6,\n"
        "        \"distance\": 1.5,\n        \"terminal\": \"free\",\n        \"outlets\": 2,\n"
        "        \"limit\": \"NR35\",\n        \"use\": \"Кабинет\"\n      }\n    ],\n"
        "    \"uses\": [\n      {\n        \"name\": \"Кабинет\",\n"
        "        \"limit\": \"37.5 dBA\"\n      }\n    ]\n  }\n}\n");
    const SideReading back = SideFromJson(text);
    EXPECT_TRUE(back.ignored.empty());
    EXPECT_EQ(back.extras, e);
    EXPECT_TRUE(back.extras.otherParts.empty());
    EXPECT_EQ(SideJson(back.extras), text);

    // One value out of its range: the part is said, kept verbatim and written back as it was,
    // with the parts that did read.
    const std::string bad = R"({"fan":{"rpm":1e9},"rooms":[]})";
    const SideReading held =
        SideFromJson(R"({"kvilon_side": 1, "closed": [2], "noise": )" + bad + "}");
    ASSERT_EQ(held.ignored.size(), 1u);
    EXPECT_EQ(held.ignored[0],
              "Данные по шуму не загружены: вентилятор: \"rpm\" должно быть "
              "числом не больше 100000.");
    EXPECT_FALSE(held.extras.noise);
    EXPECT_EQ(held.extras.closed, (std::set<std::int32_t>{2}));
    EXPECT_EQ(SideFromJson(SideJson(held.extras)).extras.unread.at(kNoisePartName),
              R"({"fan":{"rpm":1000000000.0},"rooms":[]})");
    // The user's new data replace it.
    SchemeExtras mended = held.extras;
    KeepNoiseInputs(mended, noise);
    EXPECT_TRUE(mended.unread.empty());
    EXPECT_EQ(SideFromJson(SideJson(mended)).extras, mended);
}

// The rooms follow a renumbering through the part's own row.
TEST(SideFile, TheRoomsFollowARenumbering) {
    SchemeExtras e;
    e.noise = NoiseInputs{};
    for (std::int32_t n : {4, 7, 99})
        e.noise->rooms.push_back({.N_uch = n, .absorptionArea = 1.0 * n});
    e.closed = {4};
    ASSERT_TRUE(NumberedSidePart(kNoisePartName));
    const SectionRenumbering change{[](std::int32_t n) { return n == 4   ? 7
                                                                : n == 7 ? 4
                                                                         : n; },
                                    [](std::int32_t n) { return n != 99; }};
    for (const SidePartKind& kind : SidePartKinds())
        if (kind.renumber) kind.renumber(e, change);
    std::map<std::int32_t, double> areas;
    for (const RoomInput& r : e.noise->rooms) areas[r.N_uch] = r.absorptionArea;
    EXPECT_EQ(areas, (std::map<std::int32_t, double>{{7, 4}, {4, 7}, {99, 99}}));
    EXPECT_EQ(e.closed, (std::set<std::int32_t>{7}));
}

TEST(SideFile, DeepNestingIsRefusedNotRecursed) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const SideReading read = SideFromJson(R"({"kvilon_side": 1, "x": )" + deep + "}");
    EXPECT_EQ(read.notRead, "вложенность JSON глубже 100 уровней");
    EXPECT_TRUE(read.extras.Empty());
    // At the bound it is read and written back.
    const std::string most = std::string(99, '[') + std::string(99, ']');
    const SideReading fits = SideFromJson(R"({"kvilon_side": 1, "x": )" + most + "}");
    EXPECT_TRUE(fits.notRead.empty());
    EXPECT_EQ(SideFromJson(SideJson(fits.extras)).extras, fits.extras);
}

// Whatever the side file is, the pair is written as one or not at all: a side file not read
// whole, a link, a read-only one or a folder in its place refuse the write before anything is
// written.
TEST_F(SideFileBeside, WhatWasNotReadWholeIsNeverWrittenOver) {
    const std::string scheme = "the scheme";
    testing::WriteFile(Scheme(), scheme);
    const auto make = [](const PieceWriter& put) {
        put("new scheme");
        return true;
    };
    SchemeExtras extras;
    extras.closed = {2};
    struct Case {
        const char* what;
        std::function<void()> put;
        std::string refusal;
    };
    const std::string side = Side().string();
    const Case cases[] = {
        {"newer", [&] { testing::WriteFile(Side(), R"({"kvilon_side": 2})"); },
         "файл " + side +
             " не прочитан: его версия 2 новее той, что читает программа (1); схема не записана"},
        {"damaged", [&] { testing::WriteFile(Side(), R"({"kvilon_side": 1, )"); },
         "файл " + side + " не прочитан: JSON с ошибкой"},
        {"link",
         [&] {
             testing::WriteFile(folder / "user.txt", "text");
             fs::create_symlink(folder / "user.txt", Side());
         },
         "файл " + side + " не прочитан: это символическая ссылка; схема не записана"},
        {"folder", [&] { fs::create_directory(Side()); },
         "файл " + side + " не прочитан: это не файл; схема не записана"},
        {"read-only",
         [&] {
             testing::WriteFile(Side(), R"({"kvilon_side": 1})");
             fs::permissions(
                 Side(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                 fs::perm_options::remove);
         },
         "файл только для чтения: " + side},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.put();
        if (std::string(c.what) == "read-only" && !IsReadOnlyFile(Side())) continue;  // root
        const std::string before = fs::is_regular_file(Side()) ? testing::FileBytes(Side()) : "";
        for (const SchemeExtras& e : {extras, SchemeExtras{}}) {
            const PairWritten written = WriteSchemeAndSide(Scheme(), make, e);
            EXPECT_EQ(written.refusal.rfind(c.refusal, 0), 0u) << written.refusal;
            EXPECT_EQ(testing::FileBytes(Scheme()), scheme);
            EXPECT_TRUE(fs::exists(fs::symlink_status(Side())));
            if (!before.empty()) {
                EXPECT_EQ(testing::FileBytes(Side()), before);
            }
        }
        fs::permissions(Side(), fs::perms::owner_write, fs::perm_options::add);
        fs::remove(Side());
    }
    EXPECT_EQ(testing::FileBytes(folder / "user.txt"), "text");
}

// The side file records the digest of the scheme written with it; after the scheme changed
// without it, its numbered parts are held back, said, and carried by the next write.
TEST_F(SideFileBeside, TheSideFileKnowsItsScheme) {
    SchemeExtras extras;
    extras.fanName = "ВЦ";
    extras.closed = {2};
    const auto make = [](std::string bytes) {
        return [bytes](const PieceWriter& put) {
            put(bytes);
            return true;
        };
    };
    ASSERT_TRUE(WriteSchemeAndSide(Scheme(), make("version one"), extras).Ok());
    Digest one;
    one.Add("version one");
    SideReading read = ReadSideFile(Scheme());
    EXPECT_EQ(read.schemeDigest, one.Hex());
    EXPECT_TRUE(read.ignored.empty());
    EXPECT_EQ(read.extras, extras);

    testing::WriteFile(Scheme(), "version two");  // written by another program
    read = ReadSideFile(Scheme());
    ASSERT_EQ(read.ignored.size(), 1u);
    EXPECT_EQ(read.ignored[0],
              "Закрытые участки не применены: они записаны для другого состояния схемы (файл "
              "схемы изменен без них) и сохранены в файле как были.");
    EXPECT_TRUE(read.extras.closed.empty());
    EXPECT_EQ(read.extras.fanName, "ВЦ");  // no numbers in it
    // Written with the scheme as it is now, the held part stays held.
    ASSERT_TRUE(WriteSchemeAndSide(Scheme(), nullptr, read.extras).Ok());
    const SideReading again = ReadSideFile(Scheme());
    EXPECT_EQ(again.extras, read.extras);
    EXPECT_EQ(again.extras.unmatchedScheme, one.Hex());
    EXPECT_EQ(again.ignored, read.ignored);
    // The user sets the part anew.
    read.extras.closed = {3};
    read.extras.Replace(kClosedPartName);
    ASSERT_TRUE(WriteSchemeAndSide(Scheme(), nullptr, read.extras).Ok());
    EXPECT_TRUE(ReadSideFile(Scheme()).ignored.empty());
    EXPECT_EQ(ReadSideFile(Scheme()).extras.closed, (std::set<std::int32_t>{3}));
}

}  // namespace
}  // namespace kvilon
