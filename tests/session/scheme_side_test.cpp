// The side file through the document commands: read on load, written on every save, carried by
// "Сохранить как", never in the way of the scheme.

#include <gtest/gtest.h>

#include "fake_ui.hpp"
#include "session/session.hpp"
#include "session_access.hpp"
#include "test_support.hpp"
#include "workspace/predecessors.hpp"
#include "workspace/sections.hpp"
#include "workspace/side_file.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

namespace fs = std::filesystem;

SchemeExtras Extras() {
    SchemeExtras e;
    e.fanName = "ВЦ 14-46";
    e.fanCurve = {{500, 900, 0.5}, {2000, 700, 0.9}, {4000, 150, 1.2}};
    e.closed = {2};
    e.otherParts["rooms"] = R"({"noise":[35,40]})";
    return e;
}

class SchemeSide : public ::testing::Test {
  protected:
    testing::ProgramFolder folder;
    FakeUserInterface ui;
    Session session{ui, folder};

    std::string Example(const fs::path& example, const std::string& name) {
        const fs::path path = folder / name;
        fs::copy_file(example, path, fs::copy_options::overwrite_existing);
        return path.string();
    }
    std::string Office(const std::string& name) {
        return Example(fs::path(KVILON_EXAMPLES) / "office-supply.sxm", name);
    }
    SchemeExtras& extras() { return MutableWorkspace(session).extras; }
};

// The .sxm of every example is written byte for byte as without extras; the extras go beside.
TEST_F(SchemeSide, SaveWithExtrasLeavesEveryExampleBytesAlone) {
    ASSERT_TRUE(session.Start());
    int examples = 0;
    for (const auto& entry : fs::directory_iterator(KVILON_EXAMPLES)) {
        if (entry.path().extension() != ".sxm") continue;
        ++examples;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string plain = Example(entry.path(), "plain.sxm");
        const std::string with = Example(entry.path(), "with.sxm");
        fs::remove(folder / "with.kvx");  // it belongs to the example before
        ASSERT_TRUE(session.Files().LoadSheme(plain, true));
        session.Files().Save();
        ASSERT_TRUE(session.Files().LoadSheme(with, true));
        extras() = Extras();
        session.Files().Save();
        EXPECT_EQ(testing::FileBytes(with), testing::FileBytes(plain));
        EXPECT_EQ(testing::FileBytes(with), testing::FileBytes(entry.path()));
        EXPECT_FALSE(fs::exists(folder / "plain.kvx"));
        EXPECT_EQ(testing::FileBytes(folder / "with.kvx"),
                  SideJson(Extras(), *FileDigest(folder / "with.sxm")));
        ASSERT_TRUE(session.Files().LoadSheme(with, true));
        EXPECT_EQ(extras(), Extras());
    }
    EXPECT_GE(examples, 7);
    for (const auto& box : ui.boxes) ADD_FAILURE() << box.text;  // saves are said in the status bar
}

TEST_F(SchemeSide, SaveAsCarriesTheExtrasAndStaleOnesGo) {
    const std::string from = Office("from.sxm");
    ASSERT_TRUE(session.Start(from));
    extras() = Extras();
    session.Files().Save();
    ASSERT_TRUE(fs::exists(folder / "from.kvx"));

    ui.files.push_back((folder / "to.sxm").string());
    session.Files().SaveAs();
    // Both schemes have the same bytes, so their side files are the same.
    const std::string digest = *FileDigest(from);
    EXPECT_EQ(testing::FileBytes(folder / "to.kvx"), SideJson(Extras(), digest));
    EXPECT_EQ(testing::FileBytes(folder / "from.kvx"), SideJson(Extras(), digest));

    // Without extras the scheme has no side file: the one from before is removed, at the
    // same name and at a name saved over.
    extras() = {};
    session.Files().Save();
    EXPECT_FALSE(fs::exists(folder / "to.kvx"));
    ui.files.push_back(from);
    session.Files().SaveAs();  // "Перезаписать" is the first button
    EXPECT_FALSE(fs::exists(folder / "from.kvx"));

    // A new scheme starts with none, and a side file left where it is made goes.
    testing::WriteFile(folder / "new.kvx", SideJson(Extras()));
    extras() = Extras();
    ui.files.push_back((folder / "new.sxm").string());
    session.Files().NewSheme();
    EXPECT_TRUE(extras().Empty());
    EXPECT_FALSE(fs::exists(folder / "new.kvx"));
}

// A folder where the side file goes: nothing is written, and the user may write elsewhere.
TEST_F(SchemeSide, ASideFileThatCannotBeWrittenStopsTheSave) {
    const std::string path = Office("a.sxm");
    ASSERT_TRUE(session.Start(path));
    fs::create_directory(folder / "a.kvx");
    extras() = Extras();
    MutableWorkspace(session).state.schemeModified = true;
    ui.answers = {2};
    session.Files().Save();
    EXPECT_EQ(ui.OnlyText(), "|Файл " + (folder / "a.kvx").string() +
                                 " не прочитан: это не файл.|Схема не записана, чтобы не потерять "
                                 "данные этого файла.|Запишите ее под другим именем.|");
    EXPECT_EQ(ui.boxes[0].buttons, button::kSaveAsOrCancel);
    EXPECT_TRUE(session.workspace().state.schemeModified);
    EXPECT_EQ(testing::FileBytes(path),
              testing::FileBytes(fs::path(KVILON_EXAMPLES) / "office-supply.sxm"));
}

// Another program wrote the scheme after it was opened: the save asks before writing over it.
TEST_F(SchemeSide, AFileChangedOnDiskIsWrittenOverOnlyWhenTheUserAgrees) {
    const std::string path = Office("a.sxm");
    ASSERT_TRUE(session.Start(path));
    session.Files().Save();  // unchanged on disk: no question
    ASSERT_TRUE(ui.boxes.empty());
    ui.boxes.clear();
    const std::string other = testing::FileBytes(fs::path(KVILON_EXAMPLES) / "supply-unit.sxm");
    testing::WriteFile(path, other);
    ui.answers = {2};
    session.Files().Save();
    EXPECT_EQ(ui.OnlyText(), "|Файл " + path +
                                 " изменен на диске после того,|как схема была открыта или "
                                 "записана (другой программой).|Записать схему поверх него ?|");
    EXPECT_EQ(ui.boxes[0].buttons, button::kWriteOrCancel);
    EXPECT_EQ(testing::FileBytes(path), other);
    ui.boxes.clear();
    session.Files().Save();  // "Записать"
    EXPECT_NE(testing::FileBytes(path), other);
    ASSERT_EQ(ui.boxes.size(), 1u);  // the question alone; the save is said in the status bar
    EXPECT_NE(session.Files().TakeStatus().find("успешно записана"), std::string::npos);
}

// The scheme opens whatever the side file holds; the user is told once what was left out.
TEST_F(SchemeSide, WhatTheSideFileCannotGiveIsSaidOnceAndKept) {
    const std::string path = Office("a.sxm");
    const fs::path side = folder / "a.kvx";
    const std::string damaged = "{\"kvilon_side\": 1, \"closed\": [2,";
    testing::WriteFile(side, damaged);
    ASSERT_TRUE(session.Start(path));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text.rfind("|Файл " + side.string() +
                                         " прочитан не полностью:|Дополнительные данные не "
                                         "прочитаны: JSON с ошибкой: ",
                                     0),
              0u)
        << ui.boxes[0].text;
    EXPECT_TRUE(ui.boxes[0].text.ends_with("|Схема открыта без этих данных.|"));
    EXPECT_EQ(ui.boxes[0].caption, "Внимание");
    EXPECT_EQ(ui.boxes[0].picture, Picture::Warning);
    EXPECT_FALSE(session.workspace().scheme.Shem.Empty());
    EXPECT_TRUE(extras().Empty());

    // A file not read whole is never written over: the save offers another name.
    const std::string scheme = testing::FileBytes(path);
    extras().closed = {3};
    ui.boxes.clear();
    ui.answers = {2};
    session.Files().Save();
    EXPECT_EQ(ui.OnlyText().rfind("|Файл " + side.string() + " не прочитан: JSON с ошибкой", 0), 0u)
        << ui.OnlyText();
    EXPECT_EQ(testing::FileBytes(side), damaged);
    EXPECT_EQ(testing::FileBytes(path), scheme);
    ui.boxes.clear();
    ui.answers = {1};
    ui.files.push_back((folder / "other.sxm").string());
    session.Files().Save();
    EXPECT_EQ(testing::FileBytes(side), damaged);
    EXPECT_EQ(session.workspace().state.currentSchemeFile, (folder / "other.sxm").string());
    EXPECT_EQ(ReadSideFile(folder / "other.sxm").extras.closed, (std::set<std::int32_t>{3}));
    EXPECT_NE(session.Files().TakeStatus().find("успешно записана"), std::string::npos);

    // A part that cannot be read is left out alone, and kept in the file by a save.
    ui.boxes.clear();
    testing::WriteFile(side, R"({"kvilon_side": 1, "closed": [3], "fan": {"points": [[1, 2]]}})");
    ASSERT_TRUE(session.Files().LoadSheme(path, true));
    EXPECT_EQ(ui.OnlyText(), "|Файл " + side.string() +
                                 " прочитан не полностью:|Характеристика вентилятора должна "
                                 "иметь не менее трех точек (задано 1). Характеристика не "
                                 "загружена.|Схема открыта без этих данных.|");
    EXPECT_EQ(extras().closed, (std::set<std::int32_t>{3}));
    EXPECT_TRUE(extras().fanCurve.empty());
    extras().closed = {4};
    session.Files().Save();
    const SideReading saved = ReadSideFile(path);
    EXPECT_EQ(saved.extras.unread.at(kFanPartName), R"({"points":[[1,2]]})");
    EXPECT_EQ(saved.extras.closed, (std::set<std::int32_t>{4}));

    // Another scheme without one: none.
    ui.boxes.clear();
    ASSERT_TRUE(session.Files().LoadSheme(Office("b.sxm"), true));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(extras().Empty());
}

TEST_F(SchemeSide, UndoRestoresTheExtras) {
    std::vector<EditStep> steps;
    session.Edits().SetEditListener({[&](EditStep s) { steps.push_back(std::move(s)); }, [] {}});
    ASSERT_TRUE(session.Start(Office("a.sxm")));
    extras().fanCurve = Extras().fanCurve;
    session.Edits().Checkpoint();
    extras().closed = {2, 5};
    session.Edits().Checkpoint();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].what, "изменение характеристики вентилятора");
    EXPECT_EQ(steps[1].what, "изменение закрытых участков");
    session.Edits().RestoreEdit(*steps[0].before);
    EXPECT_TRUE(extras().Empty());
    session.Edits().RestoreEdit(*steps[1].after);
    EXPECT_EQ(extras().closed, (std::set<std::int32_t>{2, 5}));
    EXPECT_EQ(extras().fanCurve, Extras().fanCurve);
}

// A shut number that no longer names an end section goes with the edit that did it, so the solve
// is not refused afterwards; undoing the edit brings it back.
TEST_F(SchemeSide, AnEditDropsTheShutNumbersItLeavesOnNoEndSection) {
    std::vector<EditStep> steps;
    session.Edits().SetEditListener({[&](EditStep s) { steps.push_back(std::move(s)); }, [] {}});
    ASSERT_TRUE(session.Start(Office("a.sxm")));
    auto& rows = MutableWorkspace(session).scheme.Shem.rows;
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (IsEndSection(rows[i])) ends.push_back(i);
    ASSERT_GE(ends.size(), 3u);
    const std::int32_t gone = rows[ends[0]].N_uch, fed = rows[ends[1]].N_uch,
                       kept = rows[ends[2]].N_uch;
    extras().closed = {gone, fed, kept};
    session.Edits().Checkpoint();

    rows[ends[1]].N_pred = std::to_string(kept);  // an end no more
    session.Edits().Checkpoint();
    EXPECT_EQ(extras().closed, (std::set<std::int32_t>{gone, kept}));
    DeleteSection(MutableWorkspace(session), ends[0]);
    session.Edits().Checkpoint();
    EXPECT_EQ(extras().closed, (std::set<std::int32_t>{kept}));
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[2].what, "удаление участка № " + std::to_string(gone));
    session.Edits().RestoreEdit(*steps[2].before);
    EXPECT_EQ(extras().closed, (std::set<std::int32_t>{gone, kept}));
    // An edit of something else leaves the set alone.
    MutableWorkspace(session).state.fanHead += 10;
    session.Edits().Checkpoint();
    EXPECT_EQ(extras().closed, (std::set<std::int32_t>{gone, kept}));
}

}  // namespace
}  // namespace kvilon
