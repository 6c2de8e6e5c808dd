/*
 * Tests the materials catalogue kept in the program folder. A missing or empty file, or one whose
 * first record is damaged, gets the 16 defaults written in its place. A later damaged record keeps
 * the records before it. A damaged or oversized file is reported once, and its bytes are saved
 * beside the new file. The editor deletes only on confirmation and writes on Close. The file sizes
 * checked show 30 bytes before the records and 36 per record: 30 bytes when empty, 606 with 16
 * materials.
 */
#include "workspace/materials.hpp"

#include <gtest/gtest.h>

#include "fake_ui.hpp"
#include "test_support.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

namespace fs = std::filesystem;

using Materials = testing::InTempFolder;

TEST_F(Materials, MissingCatalogueGetsTheDefaultsAndIsWritten) {
    FakeUserInterface ui;
    auto sher = LoadMaterials(folder, ui);
    ASSERT_EQ(sher.Size(), 16u);
    EXPECT_EQ(sher.rows[0].Mater, "cталь новые");
    EXPECT_EQ(sher.rows[0].Mater.substr(0, 1), "c");  // Latin c
    EXPECT_EQ(sher.rows[13].Mater, "кирпич");
    EXPECT_EQ(sher.rows[13].ke, 4);
    // Names longer than the field are stored cut to 20 characters.
    EXPECT_EQ(sher.rows[14].Mater, "каналы с цемент.штук");
    EXPECT_EQ(sher.rows[15].Mater, "штукатурка по мет.се");
    EXPECT_EQ(sher.rows[15].ke, 10);
    EXPECT_EQ(fs::file_size(MaterialsPath(folder)), 30u + 16u * 36u);
}

TEST_F(Materials, EmptiedCatalogueIsRestoredOnNextOpening) {
    FakeUserInterface ui;
    Table<SherRecord> empty;
    ASSERT_TRUE(WriteMaterials(folder, empty));
    // An empty table is still a 30-byte file, yet loading treats it as missing and writes the 16
    // defaults back.
    EXPECT_EQ(fs::file_size(MaterialsPath(folder)), 30u);
    EXPECT_EQ(LoadMaterials(folder, ui).Size(), 16u);
    EXPECT_EQ(fs::file_size(MaterialsPath(folder)), 30u + 16u * 36u);
}

TEST_F(Materials, UserCatalogueIsKeptAndDamagedFirstRecordMeansDefaults) {
    FakeUserInterface ui;
    Table<SherRecord> own;
    own.rows = {{"медь", 0.01}, {"пластик", 0.05}};
    ASSERT_TRUE(WriteMaterials(folder, own));
    auto sher = LoadMaterials(folder, ui);
    ASSERT_EQ(sher.Size(), 2u);
    EXPECT_EQ(sher.rows[1].Mater, "пластик");
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_FALSE(fs::exists(DamagedMaterialsPath(folder)));

    // The second record damaged: the first stays.
    std::string bytes = SerializeTableSet(std::vector<const TableBase*>{&own});
    // Offset 30 + 36 + 25 = 91 falls inside the second record, so the one record before it is
    // kept.
    bytes[30 + 36 + 25] = 'x';
    testing::WriteFile(MaterialsPath(folder), bytes);
    EXPECT_EQ(LoadMaterials(folder, ui).Size(), 1u);
    // The first damaged: defaults.
    bytes[30 + 25] = 'x';
    testing::WriteFile(MaterialsPath(folder), bytes);
    EXPECT_EQ(LoadMaterials(folder, ui).Size(), 16u);
}

// A damaged or oversized catalogue is replaced as before, but the user hears of it once, and
// the file is kept beside the new one.
TEST_F(Materials, DamagedOrHugeCatalogueIsToldOnceAndKeptAsBad) {
    Table<SherRecord> own;
    own.rows = {{"медь", 0.01}, {"пластик", 0.05}};
    const std::string whole = SerializeTableSet(std::vector<const TableBase*>{&own});
    std::string secondDamaged = whole, firstDamaged = whole;
    secondDamaged[30 + 36 + 25] = 'x';
    firstDamaged[30 + 25] = 'x';
    std::string huge = whole;
    // One byte over kMaxMaterialsFileSize, padded with spaces; the message gives the limit as 1
    // MB.
    huge.resize(kMaxMaterialsFileSize + 1, ' ');
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t kept;    // materials afterwards
        const char* reason;  // in the message
    };
    const Case cases[] = {
        {"second record damaged", secondDamaged, 1,
         "Оставлены материалы до поврежденной записи: 1."},
        {"first record damaged", firstDamaged, 16, "Взяты материалы по умолчанию."},
        {"larger than a catalogue can be", huge, 16, "не прочитан целиком: больше 1 МБ."},
    };
    for (const auto& c : cases) {
        // The old copy is removed first, so each case checks the copy its own load wrote.
        fs::remove(DamagedMaterialsPath(folder));
        testing::WriteFile(MaterialsPath(folder), c.bytes);
        FakeUserInterface ui;
        // The first load rewrites the catalogue with what it kept, as the final size check shows.
        // So the second load and the editor find a whole file and add no message box.
        for (int opening = 0; opening < 2; ++opening)
            EXPECT_EQ(LoadMaterials(folder, ui).Size(), c.kept) << c.what;
        MaterialsEditor editor(folder, ui);
        EXPECT_EQ(editor.sher.Size(), c.kept) << c.what;
        ASSERT_EQ(ui.boxes.size(), 1u) << c.what;
        const std::string& text = ui.boxes[0].text;
        EXPECT_EQ(text.rfind("|Справочник материалов " + MaterialsPath(folder).string() +
                                 " не прочитан целиком: ",
                             0),
                  0u)
            << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(
            text.find("|Прежний файл сохранен как " + DamagedMaterialsPath(folder).string() + ".|"),
            std::string::npos)
            << text;
        // The saved copy holds exactly the bytes that were read, even the oversized file.
        EXPECT_EQ(testing::FileBytes(DamagedMaterialsPath(folder)), c.bytes) << c.what;
        EXPECT_EQ(fs::file_size(MaterialsPath(folder)), 30u + c.kept * 36u) << c.what;
    }
}

TEST_F(Materials, EditorDeletesOnlyWhenConfirmedAndWritesOnClose) {
    FakeUserInterface ui;
    MaterialsEditor editor(folder, ui);
    ASSERT_EQ(editor.sher.Size(), 16u);
    // Answers are button numbers from 1, in the order checked below. The first Delete gets 2
    // ("Отмена") and returns false; the second gets 1 ("Удалить") and deletes row 0.
    ui.answers = {2, 1};
    EXPECT_FALSE(editor.Delete(0, ui));
    EXPECT_TRUE(editor.Delete(0, ui));
    EXPECT_EQ(ui.boxes[0].text, "|    Удалить материал из справочника? |");
    EXPECT_EQ(ui.boxes[0].buttons, (Buttons{"   Удалить   ", "   Отмена   "}));
    EXPECT_EQ(ui.boxes[0].caption, "Удаление");
    editor.Add("медь", 0.01);
    // Add appends at the end, so one deletion and one addition leave 16 rows with "медь" last.
    // Change cuts the name to 20 characters, as the reload shows.
    editor.Change(0, "сталь оцинкованная тонкая", 0.15);
    editor.Close();
    auto back = LoadMaterials(folder, ui);
    ASSERT_EQ(back.Size(), 16u);
    EXPECT_EQ(back.rows[0].Mater, "сталь оцинкованная т");
    EXPECT_EQ(back.rows[15].Mater, "медь");

    // Emptied and closed: the next opening restores the defaults.
    while (!editor.sher.Empty()) editor.sher.rows.pop_back();
    editor.Close();
    EXPECT_EQ(fs::file_size(MaterialsPath(folder)), 30u);
    EXPECT_EQ(MaterialsEditor(folder, ui).sher.Size(), 16u);
}

TEST(MaterialEntry, WarningsKeepTheDialogOpen) {
    FakeUserInterface ui;
    // A name of spaces only counts as missing, and zero roughness is refused. Each refusal shows
    // one box, so three calls leave two.
    EXPECT_FALSE(AcceptMaterialEntry(ui, "  ", 1));
    EXPECT_FALSE(AcceptMaterialEntry(ui, "медь", 0));
    EXPECT_TRUE(AcceptMaterialEntry(ui, "медь", 0.01));
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, "|Вы забыли ввести наименование|материала ! |");
    EXPECT_EQ(ui.boxes[1].text, "|Вы забыли ввести шероховатость ! |");
    EXPECT_EQ(ui.boxes[1].caption, "Внимание");
}

TEST(MaterialEntry, ChecksAndCut) {
    EXPECT_EQ(CheckMaterialEntry("   ", 1).value_or(""),
              "Вы забыли ввести наименование|материала ! ");
    EXPECT_EQ(CheckMaterialEntry("медь", 0).value_or(""), "Вы забыли ввести шероховатость ! ");
    // Negative roughness gets the same message as zero. A name with a leading space is accepted.
    EXPECT_EQ(CheckMaterialEntry("медь", -1).value_or(""), "Вы забыли ввести шероховатость ! ");
    EXPECT_FALSE(CheckMaterialEntry(" медь", 0.01));
    auto e = MaterialEntry(" оцинкованная сталь, новые листы", 0.15);
    EXPECT_EQ(e.Mater, " оцинкованная сталь,");  // as typed, first 20 characters
    EXPECT_EQ(e.ke, 0.15);
}

}  // namespace
}  // namespace kvilon
