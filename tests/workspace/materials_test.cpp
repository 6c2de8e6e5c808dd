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
    auto sher = LoadMaterials(folder);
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
    Table<SherRecord> empty;
    ASSERT_TRUE(WriteMaterials(folder, empty));
    EXPECT_EQ(fs::file_size(MaterialsPath(folder)), 30u);
    EXPECT_EQ(LoadMaterials(folder).Size(), 16u);
    EXPECT_EQ(fs::file_size(MaterialsPath(folder)), 30u + 16u * 36u);
}

TEST_F(Materials, UserCatalogueIsKeptAndDamagedFirstRecordMeansDefaults) {
    Table<SherRecord> own;
    own.rows = {{"медь", 0.01}, {"пластик", 0.05}};
    ASSERT_TRUE(WriteMaterials(folder, own));
    auto sher = LoadMaterials(folder);
    ASSERT_EQ(sher.Size(), 2u);
    EXPECT_EQ(sher.rows[1].Mater, "пластик");

    // The second record damaged: the first stays.
    std::string bytes = SerializeTableSet(std::vector<const TableBase*>{&own});
    bytes[30 + 36 + 25] = 'x';
    testing::WriteFile(MaterialsPath(folder), bytes);
    EXPECT_EQ(LoadMaterials(folder).Size(), 1u);
    // The first damaged: defaults.
    bytes[30 + 25] = 'x';
    testing::WriteFile(MaterialsPath(folder), bytes);
    EXPECT_EQ(LoadMaterials(folder).Size(), 16u);
}

TEST_F(Materials, EditorDeletesOnlyWhenConfirmedAndWritesOnClose) {
    FakeUserInterface ui;
    MaterialsEditor editor(folder);
    ASSERT_EQ(editor.sher.Size(), 16u);
    ui.answers = {2, 1};
    EXPECT_FALSE(editor.Delete(0, ui));
    EXPECT_TRUE(editor.Delete(0, ui));
    EXPECT_EQ(ui.boxes[0].text, "|    Удалить материал из справочника? |");
    EXPECT_EQ(ui.boxes[0].buttons, (Buttons{"   Удалить   ", "   Отмена   "}));
    EXPECT_EQ(ui.boxes[0].caption, "Удаление");
    editor.Add("медь", 0.01);
    editor.Change(0, "сталь оцинкованная тонкая", 0.15);
    editor.Close();
    auto back = LoadMaterials(folder);
    ASSERT_EQ(back.Size(), 16u);
    EXPECT_EQ(back.rows[0].Mater, "сталь оцинкованная т");
    EXPECT_EQ(back.rows[15].Mater, "медь");

    // Emptied and closed: the next opening restores the defaults.
    while (!editor.sher.Empty()) editor.sher.rows.pop_back();
    editor.Close();
    EXPECT_EQ(fs::file_size(MaterialsPath(folder)), 30u);
    EXPECT_EQ(MaterialsEditor(folder).sher.Size(), 16u);
}

TEST(MaterialEntry, WarningsKeepTheDialogOpen) {
    FakeUserInterface ui;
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
    EXPECT_EQ(CheckMaterialEntry("медь", -1).value_or(""), "Вы забыли ввести шероховатость ! ");
    EXPECT_FALSE(CheckMaterialEntry(" медь", 0.01));
    auto e = MaterialEntry(" оцинкованная сталь, новые листы", 0.15);
    EXPECT_EQ(e.Mater, " оцинкованная сталь,");  // as typed, first 20 characters
    EXPECT_EQ(e.ke, 0.15);
}

}  // namespace
}  // namespace kvilon
