/*
 * Tests the fan catalogue, a named list of fan curves kept as a JSON file in a given folder. Put
 * and Delete change the list and write the file, so a second FanCatalogue opened on the same
 * folder reads what the first wrote. ParseFanCatalogue turns text into fans or a reason. A damaged
 * file is kept aside with a .bad suffix and the catalogue starts empty, while refusals, cancelled
 * questions and failed writes leave the file and the list as they were. FakeUserInterface records
 * each box and feeds queued answers.
 */
#include "session/fan_catalogue.hpp"

#include <gtest/gtest.h>

#include "fake_ui.hpp"
#include "test_support.hpp"

namespace kvilon {
namespace {

using testing::FileBytes;
using testing::InTempFolder;
using testing::WriteFile;

const std::vector<FanPoint> kCurve{{1000, 800, 0.5}, {2000, 700, 0.7}, {3000, 450, 0.8}};
// These points have no power, and one has a fractional flow, to check that both survive a write
// and a read.
const std::vector<FanPoint> kNoPower{{500, 300, {}}, {900, 250, {}}, {1200.5, 120, {}}};

using FanCatalogueFile = InTempFolder;

TEST_F(FanCatalogueFile, FansPutAreReadBackByTheNextOpening) {
    FakeUserInterface ui;
    {
        // The folder does not exist yet, and opening on it shows no box, as checked below.
        FanCatalogue catalogue(folder / "new", ui);  // the folder is made on the first write
        EXPECT_TRUE(catalogue.Fans().empty());
        // Surrounding spaces are trimmed from the name before it is stored.
        EXPECT_TRUE(catalogue.Put("  ВР-80-75 №4 ", kCurve, ui));
        EXPECT_TRUE(catalogue.Put("Осевой", kNoPower, ui));
    }
    // This is opened after the first catalogue is gone, so its fans can only come from the file.
    FanCatalogue again(folder / "new", ui);
    ASSERT_EQ(again.Fans().size(), 2u);
    EXPECT_EQ(again.Fans()[0], (CatalogueFan{"ВР-80-75 №4", kCurve}));
    EXPECT_EQ(again.Fans()[1], (CatalogueFan{"Осевой", kNoPower}));
    EXPECT_TRUE(ui.boxes.empty());
    // A missing power is written as null, not left out or made 0.
    EXPECT_NE(FileBytes(again.Path()).find("\"power\": null"), std::string::npos);
}

TEST(FanCatalogueText, DamageIsNamed) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"{\"fans\": [", "это не текст JSON"},
        {"[]", "нет списка \"fans\""},
        {"{\"fans\": {}}", "нет списка \"fans\""},
        {"{\"fans\": [{\"points\": []}]}", "вентилятор 1: нужны \"name\" и \"points\""},
        {"{\"fans\": [{\"name\": \" \", \"points\": []}]}", "вентилятор 1: пустое название"},
        {"{\"fans\": [{\"name\": \"A\", \"points\": [{\"flow\": 1}]}]}",
         "\"A\": точка 1 без чисел \"flow\" и \"pressure\""},
        {"{\"fans\": [{\"name\": \"A\", \"points\": [{\"flow\": 1, \"pressure\": 2, \"power\": "
         "\"x\"}]}]}",
         "\"A\": точка 1 без чисел \"flow\" и \"pressure\""},
        {"{\"fans\": [{\"name\": \"A\", \"points\": [{\"flow\": 1, \"pressure\": 2}]}]}",
         "\"A\": Характеристика вентилятора должна иметь не менее трех точек (задано 1)."},
    };
    for (const auto& c : cases) {
        // Fans and points are counted from 1 in the reasons. A power that is not a number is
        // reported with the same words as a missing flow or pressure.
        const auto fans = ParseFanCatalogue(c.text);
        EXPECT_FALSE(fans) << c.text;
        EXPECT_EQ(fans.error(), c.why) << c.text;
    }
    // The same name twice would make a pick ambiguous.
    const auto twice = ParseFanCatalogue(FanCatalogueText({{"A", kCurve}, {"A", kNoPower}}));
    EXPECT_FALSE(twice);
    EXPECT_EQ(twice.error(), "название \"A\" дважды");
}

TEST_F(FanCatalogueFile, ADamagedFileIsKeptAsideAndTheCatalogueStartsEmpty) {
    const auto path = folder / kFanCatalogueFile;
    WriteFile(path, "{\"fans\": [{\"name\": \"A\"");
    FakeUserInterface ui;
    FanCatalogue catalogue(folder, ui);
    EXPECT_TRUE(catalogue.Fans().empty());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "|Справочник вентиляторов " + path.string() +
                                    " не прочитан: это не текст JSON.|Справочник начат пустым.|"
                                    "Прежний файл сохранен как " +
                                    path.string() + ".bad.|");
    // The .bad file keeps the damaged text byte for byte.
    EXPECT_EQ(FileBytes(path.string() + ".bad"), "{\"fans\": [{\"name\": \"A\"");
    EXPECT_TRUE(catalogue.Put("B", kCurve, ui));
    // The next write replaced the damaged file, and no second box was shown for it.
    EXPECT_EQ(FanCatalogue(folder, ui).Fans().size(), 1u);
    EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(FanCatalogueFile, RefusalsAndQuestionsLeaveTheFileAsItWas) {
    FakeUserInterface ui;
    FanCatalogue catalogue(folder, ui);
    EXPECT_FALSE(catalogue.Put("  ", kCurve, ui));
    // Flow 1000 appears twice, so the curve check fails at point 2 before anything is written.
    EXPECT_FALSE(catalogue.Put("A", {kCurve[0], kCurve[0], kCurve[2]}, ui));
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, "|Введите название вентилятора.|");
    EXPECT_EQ(ui.boxes[1].text.rfind("|Характеристика не сохранена в справочнике:|Точка 2", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(catalogue.Path()));

    ASSERT_TRUE(catalogue.Put("A", kCurve, ui));
    const std::string written = FileBytes(catalogue.Path());
    ui.answers = {2, 2};  // "Отмена" to replacing and to deleting
    EXPECT_FALSE(catalogue.Put("A", kNoPower, ui));
    EXPECT_FALSE(catalogue.Delete("A", ui));
    EXPECT_EQ(ui.boxes[2].text,
              "|Вентилятор \"A\" уже есть в справочнике.|"
              "Заменить его характеристику?|");
    EXPECT_EQ(ui.boxes[3].text, "|    Удалить вентилятор \"A\" из справочника? |");
    // Both cancelled questions leave the file byte for byte as written.
    EXPECT_EQ(FileBytes(catalogue.Path()), written);
    EXPECT_EQ(catalogue.Find("A")->points, kCurve);

    ui.answers = {1, 1};
    EXPECT_TRUE(catalogue.Put("A", kNoPower, ui));
    EXPECT_EQ(FanCatalogue(folder, ui).Find("A")->points, kNoPower);
    EXPECT_TRUE(catalogue.Delete("A", ui));
    EXPECT_TRUE(FanCatalogue(folder, ui).Fans().empty());
    EXPECT_FALSE(catalogue.Delete("A", ui));  // no such fan: nothing asked
    // The six boxes are two refusals, two cancelled questions and two accepted ones, and the last
    // Delete asked nothing.
    EXPECT_EQ(ui.boxes.size(), 6u);
}

TEST_F(FanCatalogueFile, AFailedWriteIsToldAndUndoneInMemory) {
    std::filesystem::create_directory(folder / kFanCatalogueFile);  // a folder in its place
    FakeUserInterface ui;
    FanCatalogue catalogue(folder, ui);
    EXPECT_FALSE(catalogue.Put("A", kCurve, ui));
    // The fan added in memory is taken back when its write fails.
    EXPECT_TRUE(catalogue.Fans().empty());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find("не удалось записать справочник вентиляторов"),
              std::string::npos);
}

}  // namespace
}  // namespace kvilon
