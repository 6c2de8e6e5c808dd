#include "session/file_dialogs.hpp"

#include <gtest/gtest.h>

#include "fake_ui.hpp"
#include "session/session.hpp"
#include "test_support.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

namespace fs = std::filesystem;

// The dialogs start beside the open scheme; with none, where the user chose a file last;
// before either, in the documents folder. Never in the program folder while there is a
// better place.
class FileDialogsTest : public ::testing::Test {
  protected:
    testing::ProgramFolder folder;
    FakeUserInterface ui;
    std::unique_ptr<Session> session = std::make_unique<Session>(ui, folder);

    fs::path SchemeIn(const char* sub) {
        fs::create_directories(folder / sub);
        const fs::path path = folder / sub / "a.sxm";
        EXPECT_TRUE(WriteTableSet(path.string(), Scheme{}.Tables()));
        return path;
    }
};

TEST_F(FileDialogsTest, EveryDialogStartsBesideTheOpenScheme) {
    const fs::path scheme = SchemeIn("projects");
    session->UseUserFolders({folder / "d", folder / "c", folder / "r", folder / "docs"});
    ASSERT_TRUE(session->Start(scheme.string()));
    session->Files().Load();
    session->Files().SaveAs();
    session->Files().NewSheme();
    session->Calc().ExportCalcTable();
    session->Calc().SaveShortReportAs();
    session->Calc().SaveFullReportAs();
    const fs::path beside = scheme.parent_path();
    const std::vector<std::string> expected{beside.string(),
                                            beside.string(),
                                            beside.string(),
                                            (beside / "a.csv").string(),
                                            (beside / "a_кратко.rtf").string(),
                                            (beside / "a.rtf").string()};
    EXPECT_EQ(ui.dialogFolders, expected);
}

TEST_F(FileDialogsTest, WithoutASchemeTheLastFolderChosenThenTheDocuments) {
    session->UseUserFolders({folder / "d", folder / "c", folder / "r", folder / "docs"});
    ASSERT_TRUE(session->Start());
    const WorkspaceState& st = session->workspace().state;
    const WindowState& window = session->Window();
    EXPECT_EQ(DialogFolder(st, window), folder / "docs");

    // A scheme chosen that does not open: its folder is where the next dialog starts.
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directories(elsewhere);
    ui.files = {(elsewhere / "missing.sxm").string()};
    session->Files().Load();
    ASSERT_TRUE(st.currentSchemeFile.empty());
    session->Files().Load();
    EXPECT_EQ(ui.dialogFolders.back(), elsewhere.string());

    // A folder gone since is passed over.
    fs::remove_all(elsewhere);
    EXPECT_EQ(DialogFolder(st, window), folder / "docs");
}

TEST_F(FileDialogsTest, SchemeFolderGoneFallsBack) {
    const fs::path scheme = SchemeIn("old");
    ASSERT_TRUE(session->Start(scheme.string()));
    fs::remove_all(folder / "old");
    EXPECT_EQ(DialogFolder(session->workspace().state, session->Window()),
              folder.Path());  // no user folders: the program folder
}

}  // namespace
}  // namespace kvilon
