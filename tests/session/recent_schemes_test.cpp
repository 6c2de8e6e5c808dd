/*
 * Covers the window title and the list of recent schemes. The list is built newest first without
 * repeats and up to kRecentSchemesLimit. It is stored in the config folder and read back with bad
 * lines dropped. It also covers menu texts and choosing a file from a drop, and opening through
 * Session, which asks before dropping changes.
 */
#include "session/recent_schemes.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "fake_ui.hpp"
#include "session/session.hpp"
#include "session_access.hpp"
#include "test_support.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

namespace fs = std::filesystem;

TEST(WindowTitle, NameWithTheChangeMarkOrTheProgramAlone) {
    // The title carries the file name alone, not its folder.
    EXPECT_EQ(WindowTitle("/home/a/Объект 1/office.sxm"), "office.sxm[*] — Квилон");
    EXPECT_EQ(WindowTitle(""), "Квилон");
}

TEST(RecentSchemes, LatestFirstOnceAndAtMostTen) {
    std::vector<std::string> recent;
    // After twelve additions only the last ten remain, so 0 and 1 are dropped.
    for (int i = 0; i < 12; ++i) recent = RecentWith(recent, "/s/" + std::to_string(i) + ".sxm");
    ASSERT_EQ(recent.size(), kRecentSchemesLimit);
    EXPECT_EQ(recent.front(), "/s/11.sxm");
    EXPECT_EQ(recent.back(), "/s/2.sxm");
    // Adding a path already listed moves it to the front. The size stays at the limit.
    recent = RecentWith(recent, "/s/5.sxm");  // again: moves up, not twice
    EXPECT_EQ(recent.front(), "/s/5.sxm");
    EXPECT_EQ(std::count(recent.begin(), recent.end(), "/s/5.sxm"), 1);
    EXPECT_EQ(recent.size(), kRecentSchemesLimit);
    recent = RecentWithout(recent, "/s/5.sxm");
    EXPECT_EQ(std::count(recent.begin(), recent.end(), "/s/5.sxm"), 0);
}

TEST(RecentSchemes, KeptInTheConfigFolderAndReadWarily) {
    testing::TempFolder folder;
    EXPECT_TRUE(ReadRecentSchemes(folder.Path()).empty());  // none yet
    ASSERT_TRUE(WriteRecentSchemes(folder.Path(), {"/a/Схема 1.sxm", "/b/c.sxm"}));
    EXPECT_EQ(ReadRecentSchemes(folder.Path()),
              (std::vector<std::string>{"/a/Схема 1.sxm", "/b/c.sxm"}));
    // A damaged file: empty lines, control characters, repeats and more than ten lines.
    {
        std::ofstream out(folder.Path() / "recent-schemes", std::ios::binary);
        // The empty line, the line with a control character and the repeat of /x.sxm are all
        // dropped. So /n0.sxm comes second and the thirty lines are cut to the limit.
        out << "\n/x.sxm\n/bad\x01.sxm\n/x.sxm\n";
        for (int i = 0; i < 30; ++i) out << "/n" << i << ".sxm\n";
    }
    const auto read = ReadRecentSchemes(folder.Path());
    ASSERT_EQ(read.size(), kRecentSchemesLimit);
    EXPECT_EQ(read[0], "/x.sxm");
    EXPECT_EQ(read[1], "/n0.sxm");
}

TEST(RecentSchemes, MenuTextsAndDroppedFiles) {
    EXPECT_EQ(RecentMenuText(0, "/a/office.sxm"), "&1 office.sxm");
    // Index 9 becomes "1&0", marking the last digit. An ampersand in the name is doubled so it
    // shows as itself.
    EXPECT_EQ(RecentMenuText(9, "/a/R&D.sxm"), "1&0 R&&D.sxm");
    // The first file whose extension is sxm in any case is taken. Without one the result is
    // nullopt.
    EXPECT_EQ(DroppedScheme({"/a/notes.txt", "/a/B.SXM", "/a/c.sxm"}), "/a/B.SXM");
    EXPECT_EQ(DroppedScheme({"/a/notes.txt", ""}), std::nullopt);
}

// Opening from the list, a drop or a second start: as Загрузить, with its save prompt.
TEST(RecentSchemes, OpenAsksToSaveAChangedSchemeAndFillsTheList) {
    testing::ProgramFolder folder;
    FakeUserInterface ui;
    Session session(ui, folder);
    ASSERT_TRUE(session.Start());
    const auto write = [&](const std::string& name) {
        Scheme s = testing::SchemeOf({}, {}, {}, testing::Params(3));
        s.Shem.rows.push_back(testing::Section(1));
        const std::string path = (folder / name).string();
        EXPECT_TRUE(WriteTableSet(path, s.Tables()));
        return path;
    };
    const std::string a = write("a.sxm"), b = write("b.sxm");
    ASSERT_TRUE(session.Files().Open(a));
    EXPECT_EQ(session.Files().Title(), "a.sxm[*] — Квилон");
    MutableWorkspace(session).state.schemeModified = true;
    // Answer 0 stands for Escape.
    ui.answers = {0};  // Escape at the save prompt: a stays open
    EXPECT_FALSE(session.Files().Open(b));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, "Внимание");
    EXPECT_EQ(session.workspace().state.currentSchemeFile, a);
    // Answer 2 stands for "Нет".
    ui.answers = {2};  // "Нет": b opens, a's changes dropped
    EXPECT_TRUE(session.Files().Open(b));
    EXPECT_EQ(session.workspace().state.currentSchemeFile, b);
    EXPECT_EQ(session.Files().RecentSchemes(), (std::vector<std::string>{b, a}));
    EXPECT_TRUE(ui.fileDialogs.empty());  // no dialog asked for the file

    // A scheme gone since leaves the list when chosen; the list survives a restart.
    fs::remove(a);
    // A vanished file fails to open and is taken off the list.
    EXPECT_FALSE(session.Files().Open(a));
    EXPECT_EQ(session.Files().RecentSchemes(), (std::vector<std::string>{b}));
    // A second session in the same folder reads the saved list back.
    Session again(ui, folder);
    ASSERT_TRUE(again.Start());
    EXPECT_EQ(again.Files().RecentSchemes(), (std::vector<std::string>{b}));
}

}  // namespace
}  // namespace kvilon
